/*
 * Builds the overlay of the match-3 screen in one pass, taking positions from the title's layout
 * and leaving each part in a field of the screen for later updates. The order of the add calls is
 * the drawing order, so moving one changes what covers what. The atlases must already be in the
 * screen's fields, and the tiles on the layer, before build runs.
 */
#include "title/match3/Match3Hud.h"

#include "fenlow/Global.h"
#include "fenlow/cSprite.h"
#include "platform/gpu2d/HAlign.h"
#include "platform/gpu2d/PixelMask.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/TextureAtlas.h"
#include "title/match3/Match3LevelRules.h"
#include "title/match3/Match3MiniGame.h"
#include "title/save/ScoreManager.h"
#include "title/windows/ExtendTextField.h"

namespace title {

namespace {

using platform::gpu2d::HAlign;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

}  // namespace

const Match3Hud::Layout& Match3Hud::layoutOf(TitleId id) { return TitleProfile::of(id).match3Hud; }

std::shared_ptr<ExtendTextField> Match3Hud::makeText(float w, float h, const std::string& text, const Font& font,
                                                     uint32_t color) {
    // The field is made in whole units, so a fractional width, as a picture may have, loses its
    // fraction here.
    auto field = std::make_shared<ExtendTextField>(static_cast<int32_t>(w), static_cast<int32_t>(h), text, font.font,
                                                   font.size, color);
    field->setHAlign(HAlign::center);
    return field;
}

void Match3Hud::build() {
    const TitleProfile& profile = TitleProfile::current();
    const Layout& hud = layoutOf(profile.id);
    auto layer = s_._global->_gameS;
    // Without a layer the parts are still made and stored, just not shown, so later code finds its
    // fields filled.
    auto add = [&layer](const std::shared_ptr<platform::gpu2d::DisplayObject>& part) {
        if (layer && part) layer->addChild(part);
    };
    // Without the atlas the sprite is made with a null texture, so the calls below always have an
    // object to work on. The frame name doubles as the sprite's name.
    auto uiPart = [this](const std::string& frame) {
        auto t = s_.UIAtlas ? s_.UIAtlas->getTexture(frame) : nullptr;
        auto sprite = std::make_shared<fenlow::cSprite>(t);
        sprite->setName(frame);
        return sprite;
    };

    s_.BG_UI = uiPart("ui_bg");
    s_.BG_UI->setTouchable(false);
    // Sets the picture's lower edge on y = 1024, the height the dim quad below also covers: a
    // picture 200 high gets y = 824.
    s_.BG_UI->setY(1024.f - s_.BG_UI->height());
    add(s_.BG_UI);
    s_.UI = uiPart("ui");
    s_.UI->setTouchable(false);
    s_.UI->setY(1024.f - s_.UI->height());
    // The flag picks one of two depths for the panel: here, under the previews, or after the gauge
    // texts, over them. One of the two adds runs, never both.
    if (hud.uiUnderPreviews) add(s_.UI);

    // Emptied because the loop appends: index i in both lists must stand for target i.
    s_.targetPreviewAr.clear();
    s_.targetPreviewTextAr.clear();
    auto previewPlaceholder = s_.match3Atlas ? s_.match3Atlas->getTexture(profile.match3Placeholder) : nullptr;
    for (int32_t i = 0; i < Match3LevelRules::kTargets; ++i) {
        auto preview = std::make_shared<fenlow::cSprite>(previewPlaceholder);
        const float w = previewPlaceholder ? previewPlaceholder->width() : 0.f;
        const float h = previewPlaceholder ? previewPlaceholder->height() : 0.f;
        // The pivot is the centre, so that scaling works about the middle of the picture.
        preview->setPivotX(w / 2);
        preview->setPivotY(h / 2);
        preview->setScaleX(hud.previewScale);
        preview->setScaleY(hud.previewScale);
        // The layout gives the left edge of the unscaled picture, so half its width is added for
        // the pivot. With previewX0 = 100, previewDX = 80 and a width of 60, slot 1 gets x = 80 +
        // 100 + 30 = 210.
        preview->setX(hud.previewDX * static_cast<float>(i) + hud.previewX0 + w / 2);
        preview->setY(hud.previewY0 + h / 2);
        preview->setTouchable(false);
        preview->setName("targetPreview" + std::to_string(i));
        add(preview);
        s_.targetPreviewAr.push_back(preview);
        auto count = makeText(100, 40, "0/0", hud.previewText, kWhite);
        count->setX(hud.previewTextDX * static_cast<float>(i) + hud.previewTextX0);
        count->setY(hud.previewTextY);
        count->setTouchable(false);
        add(count);
        s_.targetPreviewTextAr.push_back(count);
    }

    s_.collectText = makeText(400, 50, s_.text("G_match3_collect_text", "Collect these items!"), hud.collect,
                           hud.collectColor);
    s_.collectText->setPivotX(200);
    s_.collectText->setPivotY(25);
    s_.collectText->setX(hud.collectX);
    s_.collectText->setY(hud.collectY);
    s_.collectText->setTouchable(false);
    if (hud.uiUnderPreviews) {
        s_.drawTargetsOfNewLevel();
        add(s_.collectText);
    } else {
        add(s_.collectText);
        s_.drawTargetsOfNewLevel();
    }

    // Move gauge.
    s_.hintFill = uiPart("hint_fill");
    s_.hintPixelMask = std::make_shared<platform::gpu2d::PixelMask>();
    s_.hintPixelMask->setX(hud.gaugeX);
    s_.hintPixelMask->setY(hud.gaugeY);
    s_.hintPixelMask->setTouchable(false);
    s_.hintPixelMask->addChild(s_.hintFill);
    // The mask starts at the full size of the fill picture, so the whole gauge shows until the
    // mask is changed.
    s_.hintMask = std::make_shared<platform::gpu2d::Quad>(s_.hintFill->width(), s_.hintFill->height(), kWhite);
    s_.hintPixelMask->setMask(s_.hintMask);
    add(s_.hintPixelMask);
    s_.hintGlass = uiPart("hint");
    s_.hintGlass->setPivotX(s_.hintGlass->width() / 2);
    s_.hintGlass->setPivotY(s_.hintGlass->height() / 2);
    // Half the size makes up for the centre pivot: glassX and glassY in the layout name the top
    // left corner.
    s_.hintGlass->setX(hud.glassX + s_.hintGlass->width() / 2);
    s_.hintGlass->setY(hud.glassY + s_.hintGlass->height() / 2);
    s_.hintGlass->setTouchable(false);
    add(s_.hintGlass);
    // The centre of the glass anchors the three texts that follow. Each has its pivot in its own
    // middle, so sharing this x lines them up whatever their widths.
    const float glassX = s_.hintGlass->x(), glassY = s_.hintGlass->y();
    s_.plusMoveInfo = makeText(100, 50, "+1", hud.plusMove, kWhite);
    s_.plusMoveInfo->setPivotX(50);
    s_.plusMoveInfo->setPivotY(25);
    s_.plusMoveInfo->setX(glassX);
    s_.plusMoveInfo->setY(glassY + 150);
    s_.plusMoveInfo->setVisible(false);
    s_.plusMoveInfo->setTouchable(false);
    add(s_.plusMoveInfo);
    const float glassW = s_.hintGlass->width();
    s_.moveLeftText = makeText(glassW, 50, s_.text("G_match3_moves_text", "MOVES :"), hud.movesLabel, kBlack);
    s_.moveLeftText->setPivotX(glassW / 2);
    s_.moveLeftText->setPivotY(25);
    s_.moveLeftText->setX(glassX);
    s_.moveLeftText->setY(glassY + hud.movesLabelDY);
    s_.moveLeftText->setTouchable(false);
    add(s_.moveLeftText);
    // Starts empty, as the moves of the level are settled later: Match3Loader::beginLevel calls
    // updateMoveDisplay once a saved level has been read or a new one stored.
    s_.moveLeftInfo = makeText(glassW, 50, "", hud.movesNumber, kBlack);
    s_.moveLeftInfo->setPivotX(glassW / 2);
    s_.moveLeftInfo->setPivotY(25);
    s_.moveLeftInfo->setX(glassX);
    s_.moveLeftInfo->setY(glassY + hud.movesNumberDY);
    s_.moveLeftInfo->setTouchable(false);
    add(s_.moveLeftInfo);
    if (!hud.uiUnderPreviews) add(s_.UI);

    // Buttons and the mute icon.
    s_.allButtonAr.clear();
    // The buttons are quads with alpha 0, so only the art beneath them is seen. The name carries
    // the button's number as text, and the listener is attached later to whatever allButtonAr
    // holds: a button left out of that list gets no touches from it.
    s_.pauseBtnQuad = std::make_shared<platform::gpu2d::Quad>(hud.pauseW, hud.pauseH);
    s_.pauseBtnQuad->setAlpha(0);
    s_.pauseBtnQuad->setName(std::to_string(Match3MiniGame::PAUSEBUTTON_ID));
    s_.pauseBtnQuad->setX(hud.pauseX);
    s_.pauseBtnQuad->setY(hud.pauseY);
    add(s_.pauseBtnQuad);
    s_.allButtonAr.push_back(s_.pauseBtnQuad);
    s_.soundBtnQuad = std::make_shared<platform::gpu2d::Quad>(50.f, 50.f);
    s_.soundBtnQuad->setAlpha(0);
    s_.soundBtnQuad->setName(std::to_string(Match3MiniGame::MUTEBUTTON_ID));
    s_.soundBtnQuad->setX(hud.soundX);
    s_.soundBtnQuad->setY(hud.soundY);
    add(s_.soundBtnQuad);
    s_.allButtonAr.push_back(s_.soundBtnQuad);
    s_.muteIcon = uiPart("mute_icon");
    s_.muteIcon->setX(hud.muteX);
    s_.muteIcon->setY(hud.muteY);
    s_.muteIcon->setTouchable(false);
    // Takes the sound state at build time, so the icon is right from the first frame.
    s_.muteIcon->setVisible(s_._global->Mute());
    add(s_.muteIcon);

    // The score has its turn here so that the dim quad and the banners come over it.
    ScoreManager::initScore(profile.match3ScoreX, profile.match3ScoreY);

    // Added after all parts but the banners, so that when shown it dims the board and HUD while
    // the banners stay bright above it.
    s_._blackScreen = std::make_shared<platform::gpu2d::Quad>(600.f, 1024.f, kBlack);
    s_._blackScreen->setName("match3BlackScreen");
    s_._blackScreen->setAlpha(0.5f);
    s_._blackScreen->setVisible(false);
    add(s_._blackScreen);
    auto banner = [&](float h, const std::string& words) {
        auto b = makeText(500, h, words, hud.banner, kWhite);
        b->setPivotX(250);
        b->setPivotY(100);
        // Parked hidden beyond the left edge: with a width of 500 and the pivot at 250, x = -500
        // makes the banner span -750 to -250.
        b->setX(-500);
        b->setY(450);
        b->setVisible(false);
        b->setTouchable(false);
        add(b);
        return b;
    };
    s_.outOfMovesText = banner(hud.outOfMovesH, s_.text("G_match3_outofmoves_text", "OUT OF MOVES!"));
    s_.noPossibleMovesText = banner(hud.noMovesH, s_.text("G_match3_nopossiblemoves_text", "NO POSSIBLE MOVES!"));
    s_.levelCompleteText = banner(hud.completeH, s_.text("G_match3_levelcomplete_text", "LEVEL COMPLETE!"));
}

}  // namespace title
