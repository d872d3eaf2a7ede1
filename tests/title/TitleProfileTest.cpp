/*
 * Checks the titles' profile tables as plain data, without starting an engine. The parameterised
 * case runs once per id in kTitles and looks at one table by itself: its counts, ranges,
 * positions, fonts, and the texts that become necessary when a flag or key is unset. The last case
 * compares the tables with each other, since a store name shared by two titles would pass the
 * first. EXPECT lets one run report several bad entries, while ASSERT guards lists whose emptiness
 * would leave the checks after it with nothing to look at.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "TitleName.h"
#include "title/core/TitleProfile.h"
#include "title/match3/Match3Hud.h"

using title::TitleId;
using title::TitleProfile;

namespace {

// Both cases draw on this list, so a title is checked only if it stands here. The counts of 3 in
// the last case follow its length.
constexpr TitleId kTitles[] = {TitleId::Selvane, TitleId::Orrick, TitleId::Caldrin};

class TitleProfileTable : public testing::TestWithParam<TitleId> {};

// Every title's table is whole and consistent: counts match their lists,
// indices stay inside what they index, places lie on the 600 x 1024 canvas
// and every font and text a screen asks for is named.
TEST_P(TitleProfileTable, IsWholeAndConsistent) {
    const TitleProfile& p = TitleProfile::of(GetParam());
    // Fails when a table was copied from another title and kept that title's id.
    EXPECT_EQ(p.id, GetParam());
    EXPECT_EQ(p.titleName, titleName(GetParam()));

    // The folder follows from the name: "Selvane" gives "data_selvane". The lambda takes an
    // unsigned char because std::tolower is undefined for negative values.
    std::string lower = p.titleName;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    EXPECT_EQ(p.dataFolder, "data_" + lower);
    EXPECT_FALSE(p.saveStoreName.empty());
    EXPECT_FALSE(p.itemHuntLetter.empty());
    EXPECT_NE(p.ownInstalledFlag, nullptr);

    EXPECT_GT(p.sceneCount, 0);
    EXPECT_EQ(p.sceneNames.size(), size_t(p.sceneCount)) << "one name per scene pack";
    // Equal is allowed: a title with 20 scene packs needs a last arcade level of 20 or more.
    EXPECT_GE(p.lastArcadeLevel, p.sceneCount);

    ASSERT_FALSE(p.match3Kinds.empty());
    EXPECT_NE(std::find(p.match3Kinds.begin(), p.match3Kinds.end(), p.match3Placeholder), p.match3Kinds.end())
        << p.match3Placeholder;
    // A set drops repeats, so the two sizes differ as soon as a kind is listed twice.
    EXPECT_EQ(std::set<std::string>(p.match3Kinds.begin(), p.match3Kinds.end()).size(), p.match3Kinds.size());
    ASSERT_FALSE(p.match3Palette.empty());
    // Each entry is a range that counts kinds from 1 and includes both ends. With 8 kinds, {1, 8}
    // and {3, 3} pass, while {0, 3}, {5, 4} and {6, 9} fail.
    for (const auto& [first, last] : p.match3Palette) {
        EXPECT_GE(first, 1);
        EXPECT_LE(first, last);
        EXPECT_LE(last, int32_t(p.match3Kinds.size())) << "a palette entry names a kind the title has";
    }

    ASSERT_FALSE(p.itemTagTests.empty());
    for (const auto& test : p.itemTagTests) {
        EXPECT_FALSE(test.contains.empty());
        EXPECT_GE(test.type, 1u);
        EXPECT_LE(test.type, 3u);
    }

    // The name is there for the failure message, which would otherwise show bare coordinates.
    struct Place {
        const char* what;
        float x, y;
    };
    const Place places[] = {
        {"level score", float(p.levelScoreX), float(p.levelScoreY)},
        {"match-3 score", float(p.match3ScoreX), float(p.match3ScoreY)},
        {"hint fill", p.hintFillX, p.hintFillY},
        {"hint glass", p.hintGlassX, p.hintGlassY},
        {"hint text", p.hintTextX, p.hintTextY},
        {"timer fill", p.timerFillX, p.timerFillY},
        {"timer glass", p.timerGlassX, p.timerGlassY},
        {"pause button", p.pauseBtnX, p.pauseBtnY},
        {"sound button", p.soundBtnX, p.soundBtnY},
        {"mute icon", p.muteIconX, p.muteIconY},
        {"start text", p.startTextX, p.startTextY},
        {"advert slot", p.levelAdsX, p.levelAdsY},
        {"find list", p.findListX, p.findListY},
        {"first picture place", p.picturePlaceX0, p.findListY},
        {"memory counter", p.memoryCounter.x, p.memoryCounter.y},
        {"item hunt heading", p.itemHuntHeading.x, p.itemHuntHeading.y},
        {"title screen help icon", p.menu.helpX, p.menu.helpY},
        {"title screen sound icon", p.menu.soundX, p.menu.soundY},
        {"credits logo", p.menu.logoX, p.menu.logoY},
    };
    const title::Match3Hud::Layout& m3 = title::Match3Hud::layoutOf(GetParam());
    // The previews stand in a row, previewDX apart. The last of three is two steps from the first,
    // so 100 with a step of 60 gives 220; when both ends lie on the canvas, the middle one does
    // too.
    const Place match3Places[] = {
        {"match-3 first preview", m3.previewX0, m3.previewY0},
        {"match-3 last preview", m3.previewX0 + 2 * m3.previewDX, m3.previewY0},
        {"match-3 first count", m3.previewTextX0, m3.previewTextY},
        {"match-3 collect text", m3.collectX, m3.collectY},
        {"match-3 gauge", m3.gaugeX, m3.gaugeY},
        {"match-3 gauge glass", m3.glassX, m3.glassY},
        {"match-3 pause button", m3.pauseX, m3.pauseY},
        {"match-3 sound button", m3.soundX, m3.soundY},
        {"match-3 mute icon", m3.muteX, m3.muteY},
    };
    // The right and bottom edges are exclusive: x = 599 passes and x = 600 fails.
    for (const Place& place : match3Places) {
        EXPECT_TRUE(place.x >= 0 && place.x < 600 && place.y >= 0 && place.y < 1024)
            << place.what << " at " << place.x << ", " << place.y;
    }
    for (const title::Match3Hud::Font* font : {&m3.scoreText, &m3.previewText, &m3.collect, &m3.plusMove,
                                               &m3.movesLabel, &m3.movesNumber, &m3.banner}) {
        EXPECT_FALSE(font->font.empty()) << "a match-3 font of " << p.titleName << " is not named";
        EXPECT_GT(font->size, 0.f);
    }
    EXPECT_GT(m3.backgroundScale, 0.f);
    EXPECT_GT(m3.previewScale, 0.f);
    EXPECT_TRUE(m3.pauseW > 0 && m3.pauseH > 0);

    for (const Place& place : places) {
        EXPECT_TRUE(place.x >= 0 && place.x < 600 && place.y >= 0 && place.y < 1024)
            << place.what << " at " << place.x << ", " << place.y;
    }
    // The frame's position counts only in a title that draws one. Its y has no lower limit here,
    // so the frame may begin above the canvas.
    if (p.hasTimerFrame) {
        EXPECT_TRUE(p.timerFrameX > 0 && p.timerFrameX < 600 && p.timerFrameY < 1024);
    }
    EXPECT_GT(p.timerWidth, 0.f);
    EXPECT_GT(p.hintHeight, 0.f);
    EXPECT_GT(p.pauseBtnSize, 0.f);
    EXPECT_GT(p.sdScale, 0.f);
    // At most 1, so this scale can shrink but never enlarge.
    EXPECT_LE(p.sdScale, 1.f);
    EXPECT_GT(p.uiHeightScale, 0.f);
    EXPECT_GT(p.match3ColumnDX, 0.f);
    EXPECT_GT(p.match3RowDY, 0.f);

    for (const std::string* font : {&p.scoreFont, &p.vectorFont, &p.loadingTextFont, &p.penaltyFont, &p.hintFont,
                                     &p.promptFont, &p.nameEntryFont, &p.adsCaptionFont, &p.adsReviewFont})
        EXPECT_FALSE(font->empty()) << "a font of " << p.titleName << " is not named";
    const title::FontFace* faces[] = {
        &p.memoryCounter.face, &p.menu.greeting, &p.menu.changePlayer, &p.menu.creditsHeading, &p.menu.roleHeading,
        &p.menu.names, &p.menu.musicEntries, &p.menu.smallLines, &p.window.widgetNotifMenu, &p.window.widgetNotifInfo,
        &p.window.notifMenu, &p.window.notifInfo, &p.window.arcadeText, &p.window.smallWidgetNotifMenu,
        &p.window.smallWidgetNotifInfo, &p.window.playerName, &p.window.word, &p.window.modeText,
        &p.window.difficultyText, &p.window.difficultyInfo, &p.window.redText, &p.window.inputName,
        &p.window.switchLabel,
    };
    for (const title::FontFace* face : faces) {
        EXPECT_FALSE(face->font.empty()) << "a face of " << p.titleName << " is not named";
        EXPECT_GT(face->size, 0.f) << face->font;
    }
    for (const title::FontFace& face : p.menu.labelText) EXPECT_FALSE(face.font.empty());
    for (const std::string& frame : p.menu.slotFrames) EXPECT_FALSE(frame.empty());
    EXPECT_FALSE(p.itemHuntHeading.font.empty());
    EXPECT_FALSE(p.menu.helpFrame.empty());
    EXPECT_FALSE(p.menu.soundFrame.empty());
    EXPECT_FALSE(p.window.atlasName.empty());
    EXPECT_FALSE(p.window.buttonImage.empty());
    EXPECT_FALSE(p.window.buttonFont.empty());
    EXPECT_TRUE(p.anagramVariants >= 3 && p.anagramVariants <= 4) << "the scramble has rules 1 to 4";
    ASSERT_FALSE(p.music.empty());
    for (const TitleProfile::Tune& tune : p.music) {
        EXPECT_FALSE(tune.name.empty());
        // The extension alone has four characters, so the size check refuses a bare ".mp3".
        EXPECT_TRUE(tune.file.size() > 4 && tune.file.ends_with(".mp3")) << tune.file;
    }
    EXPECT_FALSE(p.calmTune.empty());
    EXPECT_FALSE(p.livelyTune.empty());
    EXPECT_FALSE(p.titleBackground.empty());
    // The label comes from a text key or from a fixed text; without a key, the fixed text has to
    // be there.
    if (p.scoreLabelTextKey.empty()) {
        EXPECT_FALSE(p.scoreLabelText.empty());
    }
    if (!p.hasLanguageXml) {
        // Without a UI text file the fixed texts are all the title has.
        EXPECT_FALSE(p.penaltyText.empty());
        EXPECT_FALSE(p.hintLabelText.empty());
        EXPECT_FALSE(p.promptText.empty());
        EXPECT_FALSE(p.memorizeCountText.empty());
    }
    if (p.interstitialThroughAdsClass) {
        EXPECT_FALSE(p.interstitialPlacement.empty());
    }
}

// The generated name ends each case's name, as in IsWholeAndConsistent/Orrick, so a test filter
// can pick one title.
INSTANTIATE_TEST_SUITE_P(Titles, TitleProfileTable, testing::ValuesIn(kTitles),
                         [](const testing::TestParamInfo<TitleId>& info) { return std::string(titleName(info.param)); });

TEST(TitleProfileTables, EachTitleKeepsItsOwnStoreAndDataFolder) {
    // A value that two titles share is stored once, which leaves its set with 2 entries in place
    // of 3.
    std::set<std::string> stores, folders, names;
    for (TitleId id : kTitles) {
        stores.insert(TitleProfile::of(id).saveStoreName);
        folders.insert(TitleProfile::of(id).dataFolder);
        names.insert(TitleProfile::of(id).titleName);
    }
    EXPECT_EQ(stores.size(), 3u);
    EXPECT_EQ(folders.size(), 3u);
    EXPECT_EQ(names.size(), 3u);
}

}  // namespace
