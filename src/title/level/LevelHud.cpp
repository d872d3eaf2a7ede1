/*
 * Creates the level's interface objects, stores them in GameScreen fields and adds them to the
 * game layer from back to front. Positions, fonts and fallback texts come from the current title
 * profile, pictures from the interface atlas, and texts from the language file when the title has
 * one. The two meters are fills seen through a mask; after the build, LevelClock calls drawTimer
 * and drawHint to slide those masks as time passes. A picture missing from the atlas is left out
 * and reported, and the rest of the build goes on.
 */
#include "title/level/LevelHud.h"

#include <string>

#include "fenlow/Global.h"
#include "platform/gpu2d/Image.h"
#include "platform/gpu2d/PixelMask.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/TextureAtlas.h"
#include "platform/runtime/Trace.h"
#include "title/core/ConstClass.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "title/level/GameScreen.h"
#include "title/modes/HOClass.h"
#include "title/save/ScoreManager.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/UIText.h"

namespace title {

namespace {

using platform::gpu2d::Image;
using platform::gpu2d::PixelMask;
using platform::gpu2d::Quad;
using platform::gpu2d::Sprite;

constexpr float kCanvasWidth = 600.f;

void log(const std::string& line) { platform::runtime::Trace::write("GameScreen: " + line); }

// The picture of `frame` in the interface atlas, or null with the frame's
// name added to `missing` for one log line.
std::shared_ptr<Image> picture(const std::shared_ptr<platform::gpu2d::TextureAtlas>& atlas, const std::string& frame,
                               std::string& missing) {
    // A null atlas counts as a missing frame, so the build can go on without pictures.
    auto texture = atlas ? atlas->getTexture(frame) : nullptr;
    if (!texture) {
        if (!missing.empty()) missing += ", ";
        missing += frame;
        return nullptr;
    }
    return std::make_shared<Image>(texture);
}

}  // namespace

// The global object, its game layer and _HOClass are used without a null test, so they must exist
// before this call. The order of the addChild calls is the drawing order: moving a block changes
// what covers what.
void LevelHud::build() {
    const TitleProfile& profile = TitleProfile::current();
    Sprite& layer = *s_._global->_gameS;
    const bool hasTexts = profile.hasLanguageXml;
    const UIText texts(s_.languageXML);
    std::string missing;

    // The penalty veil and its text go in first, so the panels and buttons added later stay in
    // front of them.
    s_.penaltyQuad = std::make_shared<Quad>(kCanvasWidth, 1024.f, 0x000000);
    s_.penaltyQuad->setAlpha(0.8f);
    s_.penaltyQuad->setVisible(false);
    s_.penaltyQuad->setName("penaltyQuad");
    layer.addChild(s_.penaltyQuad);
    s_.penaltyText = std::make_shared<ExtendTextField>(500, 400, "", profile.penaltyFont, 40.f, 0xFFFFFF);
    s_.penaltyText->setTextFirstBreak(hasTexts ? texts.get("G_penalty_text") : profile.penaltyText);
    // Centres the 500 by 400 text box on (300, 450), which puts its corner at (50, 250).
    s_.penaltyText->setX(300.f - 250.f);
    s_.penaltyText->setY(450.f - 200.f);
    s_.penaltyText->setTouchable(false);
    s_.penaltyText->setVisible(false);
    layer.addChild(s_.penaltyText);

    auto addPanel = [&](std::shared_ptr<Image>& image, const std::string& frame) {
        image = picture(s_.gameAtlas, frame, missing);
        if (!image) return;
        // The height is scaled before y is worked out from it, which keeps the panel's lower edge
        // at 1024. A picture 200 high with a scale of 1.5 becomes 300 high and starts at y 724.
        image->setHeight(image->height() * profile.uiHeightScale);
        image->setX(0);
        image->setY(1024.f - image->height());
        image->setTouchable(false);
        image->setName(frame);
        layer.addChild(image);
    };
    // The holder clips the fill to the mask, which starts out the same size as the fill, so moving
    // the mask hides part of the picture. Without the frame an empty mask is still made, and the
    // drawing methods then move something that shows nothing.
    auto meter = [&](std::shared_ptr<Image>& fill, std::shared_ptr<PixelMask>& holder, std::shared_ptr<Quad>& mask,
                     const std::string& frame, float x, float y) {
        fill = picture(s_.gameAtlas, frame, missing);
        holder = std::make_shared<PixelMask>();
        holder->setX(x);
        holder->setY(y);
        holder->setTouchable(false);
        holder->setName(frame);
        if (fill) {
            holder->addChild(fill);
            mask = std::make_shared<Quad>(fill->width(), fill->height());
        } else {
            mask = std::make_shared<Quad>(0.f, 0.f);
        }
        holder->setMask(mask);
        layer.addChild(holder);
    };
    // The "ui" panel goes in behind or in front of other parts depending on the row the profile
    // names. Only rows 1 and 3 to 8 are offered; with another value the panel is not added, and no
    // missing frame is logged.
    auto after = [&](int32_t row) {
        if (profile.uiAfterRow == row) addPanel(s_.UI, "ui");
    };

    addPanel(s_.BG_UI, "ui_bg");  // row 1
    after(1);
    // The play mode sets up its own interface objects at this point, ahead of the meters and
    // buttons, and takes them from the scene's atlas instead of the interface atlas.
    s_._HOClass->initUIObjects(s_.selectedDuzoAtlas, TGlobalClass::HOMode, TGlobalClass::gameMode);  // row 3
    after(3);
    meter(s_.hintFill, s_.hintPixelMask, s_.hintMask, "hint_fill", profile.hintFillX, profile.hintFillY);  // row 4
    after(4);
    s_.hintGlass = picture(s_.gameAtlas, "hint", missing);  // row 5
    if (s_.hintGlass) {
        s_.hintGlass->setX(profile.hintGlassX);
        s_.hintGlass->setY(profile.hintGlassY);
        // The name carries the button id as text, here "1", in the same way as the pause and sound
        // areas below.
        s_.hintGlass->setName(std::to_string(GameScreen::HINTBUTTON_ID));
        layer.addChild(s_.hintGlass);
    }
    // The label takes the size of the hint picture, or zero by zero without one. It is created
    // either way, because the end of the build uses hintText without a null test.
    const float hintW = s_.hintGlass ? s_.hintGlass->width() : 0.f, hintH = s_.hintGlass ? s_.hintGlass->height() : 0.f;
    s_.hintText = std::make_shared<ExtendTextField>(int32_t(hintW), int32_t(hintH), "", profile.hintFont, 22.f, 0xFFFFFF);
    s_.hintText->setText(hasTexts ? texts.get("G_hint_text") : profile.hintLabelText);
    s_.hintText->setX(profile.hintTextX);
    s_.hintText->setY(profile.hintTextY);
    // The label takes no touches, so it cannot catch a tap meant for the hint picture beneath it.
    s_.hintText->setTouchable(false);
    layer.addChild(s_.hintText);
    after(5);
    if (profile.hasTimerFrame) {  // row 6
        s_.bingkaiTimer = picture(s_.gameAtlas, "bingkai", missing);
        if (s_.bingkaiTimer) {
            // With the pivot in the middle, the profile's frame position is the centre of the
            // picture and not its corner.
            s_.bingkaiTimer->setPivotX(s_.bingkaiTimer->width() / 2);
            s_.bingkaiTimer->setPivotY(s_.bingkaiTimer->height() / 2);
            s_.bingkaiTimer->setX(profile.timerFrameX);
            s_.bingkaiTimer->setY(profile.timerFrameY);
            s_.bingkaiTimer->setTouchable(false);
            layer.addChild(s_.bingkaiTimer);
        }
    }
    after(6);
    meter(s_.timerFill, s_.timerPixelMask, s_.timerMask, "time_fill", profile.timerFillX, profile.timerFillY);  // row 7
    after(7);
    s_.timerGlass = picture(s_.gameAtlas, "time", missing);  // row 8
    if (s_.timerGlass) {
        s_.timerGlass->setX(profile.timerGlassX);
        s_.timerGlass->setY(profile.timerGlassY);
        s_.timerGlass->setTouchable(false);
        layer.addChild(s_.timerGlass);
    }
    after(8);
    ScoreManager::initScore(profile.levelScoreX, profile.levelScoreY);  // row 9
    s_.pauseBtnQuad = std::make_shared<Quad>(profile.pauseBtnSize, profile.pauseBtnSize);  // row 10
    // Alpha 0 makes the quad a touch area that draws nothing; the sound button below works the
    // same way.
    s_.pauseBtnQuad->setAlpha(0.f);
    s_.pauseBtnQuad->setX(profile.pauseBtnX);
    s_.pauseBtnQuad->setY(profile.pauseBtnY);
    s_.pauseBtnQuad->setName(std::to_string(GameScreen::PAUSEBUTTON_ID));
    layer.addChild(s_.pauseBtnQuad);
    s_.soundBtnQuad = std::make_shared<Quad>(50.f, 50.f);  // row 11
    s_.soundBtnQuad->setAlpha(0.f);
    s_.soundBtnQuad->setX(profile.soundBtnX);
    s_.soundBtnQuad->setY(profile.soundBtnY);
    s_.soundBtnQuad->setName(std::to_string(GameScreen::MUTEBUTTON_ID));
    layer.addChild(s_.soundBtnQuad);
    s_.muteIcon = picture(s_.gameAtlas, "mute_icon", missing);  // row 12
    if (s_.muteIcon) {
        s_.muteIcon->setX(profile.muteIconX);
        s_.muteIcon->setY(profile.muteIconY);
        s_.muteIcon->setTouchable(false);
        // Takes the current mute state, so a level begun with the sound off shows the icon from
        // the start.
        s_.muteIcon->setVisible(s_._global->Mute());
        layer.addChild(s_.muteIcon);
    }
    // Covers the top 824 of the 1024 units of height and leaves the lowest 200 free. It starts
    // both hidden and fully transparent, so showing it takes a change to each.
    s_.whiteQuad = std::make_shared<Quad>(kCanvasWidth, 824.f, 0xFFFFFF);  // row 13
    s_.whiteQuad->setAlpha(0.f);
    s_.whiteQuad->setVisible(false);
    layer.addChild(s_.whiteQuad);
    s_.startText = std::make_shared<ExtendTextField>(400, 100, "", profile.promptFont, 30.f, 0xFFFFFF);
    s_.startText->setTextFirstBreak(hasTexts ? texts.get("G_start_memorize_text") : profile.promptText);
    s_.startText->setX(profile.startTextX);
    s_.startText->setY(profile.startTextY);
    // Shown at the start only in memory flash. While it is visible, LevelClock::step holds back
    // both the play clock and the hint recharge.
    s_.startText->setVisible(TGlobalClass::gameMode == ConstClass::MEMORYFLASH_MODE);
    layer.addChild(s_.startText);
    // Added last, so it lies in front of the other objects added here. It spans x 120 to 470 and
    // runs from y 980 past the lower edge at 1024.
    s_.cheatQuad = std::make_shared<Quad>(350.f, 50.f);
    s_.cheatQuad->setAlpha(0.f);
    s_.cheatQuad->setX(120.f);
    s_.cheatQuad->setY(980.f);
    layer.addChild(s_.cheatQuad);

    // The screen is reused for each level, so the previous level's buttons are dropped first.
    // Without a hint picture the pause area moves to index 0, so a button is told by its name and
    // not by its place.
    s_.allButtonAr.clear();
    if (s_.hintGlass) s_.allButtonAr.push_back(s_.hintGlass);
    s_.allButtonAr.push_back(s_.pauseBtnQuad);
    s_.allButtonAr.push_back(s_.soundBtnQuad);

    // Places both masks before the first frame. This matters when clockRuns stays false, as in
    // casual difficulty: step then never calls drawTimer, and the timer keeps the position set
    // here.
    if (s_.hintMask && s_.recoverTime > 0) s_.hintMask->setY(float(s_.HINT_HEIGHT - s_.hintTimer / s_.recoverTime * s_.HINT_HEIGHT));
    if (s_.timerMask && s_.totalTime > 0) s_.timerMask->setX(float(s_.gameDuration / s_.totalTime * s_.TIMER_WIDTH - s_.TIMER_WIDTH));
    // Hidden until the hint is ready; LevelClock::step shows the label once the recharge is
    // complete.
    s_.hintText->setVisible(s_.hasHint);

    // Content the HUD asks for must exist; say which frame is missing.
    if (!missing.empty()) log("the interface atlas \"game\" lacks " + missing);
}

void LevelHud::drawTimer() const {
    // The mask slides left as time runs out: x is 0 with all the time left, -221 at half and -442
    // at zero. The shift uses TIMER_WIDTH and not the picture's own width, so the two must match.
    // The totalTime test prevents a division by zero.
    if (s_.timerMask && s_.totalTime > 0) s_.timerMask->setX(float(s_.gameDuration / s_.totalTime * s_.TIMER_WIDTH - s_.TIMER_WIDTH));
}

void LevelHud::drawHint() const {
    // The mask rises as the hint recharges: y is 123 when empty, 61.5 at half and 0 when full. The
    // last frame may pass recoverTime slightly, which gives a y just below zero.
    if (s_.hintMask && s_.recoverTime > 0) s_.hintMask->setY(float(s_.HINT_HEIGHT - s_.hintTimer / s_.recoverTime * s_.HINT_HEIGHT));
}

}  // namespace title
