// The credits panel: built hidden above the menu and beneath the windows at
// every visit, shown by CREDITS, hidden by any touch on it, gone after Kill.
#include "MainMenuFixture.h"
#include "TextFit.h"

#include <filesystem>

#include <pugixml.hpp>

#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/TextField.h"
#include "title/core/Settings.h"

using title::TitleId;

namespace {

// Runs each TEST_P below once per title; the fixture's start() builds the menu, and the panel is
// then reached through credits().
class CreditsPanel : public MainMenuFixture, public testing::WithParamInterface<TitleId> {
protected:
    // Gives null in three cases: no panel is built, no child has that name, or the child is not a
    // TextField. Tests that dereference the result at once rely on the panel having been asserted
    // first, and a misspelt name would crash there, not fail.
    std::shared_ptr<platform::gpu2d::TextField> field(const std::string& name) {
        auto& c = credits().creditsContainer;
        return c ? std::dynamic_pointer_cast<platform::gpu2d::TextField>(c->getChildByName(name)) : nullptr;
    }
};

TEST_P(CreditsPanel, IsBuiltHiddenBetweenTheMenuAndTheWindows) {
    start(GetParam());
    auto& panel = credits().creditsContainer;
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->visible());
    auto& layer = *global()._gameS;
    // A higher child index draws later and so lies on top. The panel must come after the menu's
    // quad and before the windows' dim layer, or it would either be covered by the menu or cover
    // an open window.
    EXPECT_GT(layer.getChildIndex(panel.get()), layer.getChildIndex(menu().changePlayerQuad.get()));
    ASSERT_TRUE(windows_->_blackScreen);
    EXPECT_LT(layer.getChildIndex(panel.get()), layer.getChildIndex(windows_->_blackScreen.get()));
    EXPECT_EQ(panel->numChildren(), 22) << "backing, logo and twenty texts";
    EXPECT_TRUE(panel->getChildByName("corvaneLogo"));
    auto version = field("versionText");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->text(), title::Settings::Name + "  v. " + title::Settings::Version);
    EXPECT_FALSE(version->touchable());
    EXPECT_EQ(field("QATitle")->text(), "QA");
    EXPECT_EQ(field("producerTitle")->color(), 0xFF0000u);
    EXPECT_EQ(field("producerTitle")->text(), "PRODUCERS");
    EXPECT_EQ(field("BGM_SFXTitle")->text(), GetParam() == TitleId::Caldrin ? "BGM and SFX" : "BGM and SFX");
    EXPECT_EQ(field("creditsTitle")->fontName(), GetParam() == TitleId::Selvane ? "Merriweather" : "mulan 60");
}

TEST_P(CreditsPanel, EveryTextShowsWholeOnTheCanvasWithoutDrawingOverAnother) {
    start(GetParam());
    // The fixture's engine has no graphics context, so the title registers no
    // bitmap font: every generated face is registered here under its name.
    const std::filesystem::path fonts =
        std::filesystem::path(QX_APP_DIR) / title::TitleProfile::current().dataFolder / "fonts";
    for (const auto& entry : std::filesystem::directory_iterator(fonts)) {
        // The folder also holds files other than the font descriptions; only an .xml has the info
        // element that names the face.
        if (entry.path().extension() != ".xml") continue;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(entry.path().c_str())) << entry.path();
        const std::string face = doc.child("font").child("info").attribute("face").as_string();
        // The file's stem is the name that text fields ask for, while the face attribute says
        // which font draws it. Without this registration the measurements below would be taken
        // with the wrong glyphs.
        ASSERT_TRUE(global().registerBitmapFont(entry.path().stem().string(), face)) << entry.path();
    }
    auto& panel = credits().creditsContainer;
    ASSERT_TRUE(panel);
    std::vector<std::pair<std::string, platform::gpu2d::Rectangle>> inks;
    for (const auto& child : panel->children()) {
        auto* t = dynamic_cast<const platform::gpu2d::TextField*>(child.get());
        // The backing and the logo fail the cast and are passed over. An empty text is passed over
        // too, but not forgiven: the count of 20 after the loop then comes up short.
        if (!t || t->text().empty()) continue;
        EXPECT_EQ(textfit::droppedText(*t), "");
        EXPECT_EQ(textfit::overflowingText(*t), "");
        EXPECT_EQ(textfit::strayGlyphs(*t), "");
        const auto ink = textfit::inkOf(*t, *canvas_);
        ASSERT_GT(ink.width, 0) << t->name() << " draws nothing";
        // The canvas is 600 by 1024. Ink that starts at x 560 and is 50 wide ends at 610, so it
        // fails even though its left edge is inside.
        EXPECT_TRUE(ink.x >= 0 && ink.y >= 0 && ink.x + ink.width <= 600 && ink.y + ink.height <= 1024)
            << t->name() << " \"" << t->text() << "\" draws off the canvas";
        inks.emplace_back(t->name(), ink);
    }
    EXPECT_EQ(inks.size(), 20u);
    // The sound-effects credit and the source lines stand between the music
    // entries' lines, inside that text's box, by the panel's own layout.
    auto interleaved = [](const std::string& a, const std::string& b) {
        // rfind with position 0 is a starts-with test, so each name beginning with BGM_SFXInfo is
        // exempt. The first argument is the earlier child, so the exemption holds only while
        // BGM_SFXText is added to the panel before those lines.
        return a == "BGM_SFXText" && b.rfind("BGM_SFXInfo", 0) == 0;
    };
    // Starting b at a + 1 compares each pair once and no text with itself: 20 texts give 190
    // pairs.
    for (size_t a = 0; a < inks.size(); ++a)
        for (size_t b = a + 1; b < inks.size(); ++b) {
            if (!interleaved(inks[a].first, inks[b].first)) {
                EXPECT_FALSE(textfit::overlap(inks[a].second, inks[b].second))
                    << inks[a].first << " draws over " << inks[b].first;
            }
        }
    // The copyright notice reads under the developer's logo, not over it.
    const auto logoImage = panel->getChildByName("corvaneLogo");
    ASSERT_TRUE(logoImage);
    // The bounds are taken in the canvas's space, the one the inks are measured against, so the
    // two rectangles can be compared directly.
    const auto logo = logoImage->getBounds(canvas_.get());
    for (const auto& [name, ink] : inks) EXPECT_FALSE(textfit::overlap(ink, logo)) << name << " draws over the logo";
}

TEST_P(CreditsPanel, ShowsOnCreditsAndAnyTouchHidesItAndDoesNothingElse) {
    start(GetParam());
    auto& panel = credits().creditsContainer;
    tapOn(menu().thirdQuad);  // CREDITS
    ASSERT_TRUE(panel->visible()) << "the touch that shows the panel does not hide it";
    // Clearing the calls and copying the sound list after the panel opens leaves only the effects
    // of the next tap to be judged, not those of the CREDITS tap.
    launcher_->calls.clear();
    const std::vector<std::string> played = sounds_->played;
    // The tap lands where PLAY is, but the panel lies above it and must take the touch. If it
    // leaked through, a window, a host call or a click sound would show in the checks that follow.
    tapOn(menu().firstQuad);  // PLAY lies beneath
    EXPECT_FALSE(panel->visible());
    EXPECT_TRUE(windows_->shown.empty());
    EXPECT_TRUE(launcher_->hostCalls().empty());
    EXPECT_EQ(sounds_->played, played);
    // The version line takes no touch: the panel beneath still hides.
    tapOn(menu().thirdQuad);
    ASSERT_TRUE(panel->visible());
    // Aims at the version line, 30 below the field's y. The field is not touchable, so the touch
    // has to reach the panel behind it.
    tap(300, field("versionText")->y() + 30);
    EXPECT_FALSE(panel->visible());
}

TEST_P(CreditsPanel, KillDisposesItShownOrHidden) {
    start(GetParam());
    tapOn(menu().thirdQuad);
    // A copy of the pointer, not a reference as in the other tests: it keeps the panel alive after
    // Kill clears the member, so its parent, disposal and listener can still be examined.
    auto panel = credits().creditsContainer;
    ASSERT_TRUE(panel && panel->visible());
    menu().Kill();
    EXPECT_FALSE(credits().creditsContainer);
    EXPECT_FALSE(panel->parent());
    EXPECT_TRUE(panel->isDisposed());
    EXPECT_FALSE(panel->hasEventListener(platform::gpu2d::TouchEvent::kTouch));
    // The panel was visible when Kill ran, so finding it hidden after a second Start shows that
    // visibility does not carry over between visits.
    menu().Start();
    ASSERT_TRUE(waitReady(120));
    ASSERT_TRUE(credits().creditsContainer);
    EXPECT_FALSE(credits().creditsContainer->visible()) << "each visit starts hidden";
}

INSTANTIATE_TEST_SUITE_P(Titles, CreditsPanel, testing::Values(TitleId::Selvane, TitleId::Orrick, TitleId::Caldrin),
                         [](const testing::TestParamInfo<TitleId>& info) { return titleName(info.param); });

// A plain TEST_F has no parameter, so the title is named here and GetParam() must not be called.
TEST_F(CreditsPanel, AMissingHeadingKeyLeavesItEmpty) {
    start(TitleId::Selvane);
    auto texts = std::make_shared<pugi::xml_document>();
    texts->append_child("data").append_child("C_credits_text").text().set("CREDITS");
    // The list is swapped after start() and before rebuild(), so the panel is made again from a
    // list that holds a single key.
    title::TGlobalClass::LanguageXMLList = texts;
    rebuild();
    EXPECT_EQ(field("creditsTitle")->text(), "CREDITS");
    EXPECT_EQ(field("producerTitle")->text(), "");
    // Only the joining word comes from the list. With it the heading reads "BGM and SFX"; without
    // it the two spaces around it remain.
    EXPECT_EQ(field("BGM_SFXTitle")->text(), "BGM  SFX");
}

}  // namespace
