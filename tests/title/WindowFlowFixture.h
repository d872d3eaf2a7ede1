/*
 * Starts a title's root, puts a recording display in place of the global one and opens the window
 * that belongs to a scene. start() must run before w(), dimShown(), press() or tapSlot(), since
 * these dereference display_, which is null until then. Presses and taps go through touchDown() to
 * the real widgets, so the window layer's own handlers run; a test then reads fades, activeState
 * and the save and global statics. Those statics outlive a test, so start() resets several of
 * them.
 */
#pragma once

// A title's real window layer on the title screen or the level scene, with
// the screen switch and the level advance recorded instead of run.
#include "TitleEngineFixture.h"

#include <filesystem>
#include <string>
#include <vector>

#include "fenlow/cSprite.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Touch.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/runtime/FileStorage.h"
#include "title/core/TGlobalClass.h"
#include "title/level/GameScreen.h"
#include "title/match3/Match3MiniGame.h"
#include "title/menu/MainMenuScreen.h"
#include "title/save/ScoreManager.h"
#include "title/save/TSaveGame.h"
#include "title/windows/TNonStateButton.h"
#include "title/windows/TWindowDisplay.h"
#include "title/windows/TWindowState.h"

class FlowDisplay : public title::TWindowDisplay {
public:
    // Requested screens in call order. The pointers are borrowed and serve for comparison with the
    // root's own screens.
    std::vector<fenlow::screen::Screen*> fades;
    int advances = 0;
    // The base version is not called, so the window layer stays alive for the checks that follow a
    // switch.
    void fadeTo(fenlow::screen::Screen* screen) override { fades.push_back(screen); }
    void advanceLevel() override { ++advances; }
};

class WindowFlowFixture : public TitleEngineFixture {
protected:
    // A second call within one test replaces the display, so fades starts empty again. A failed
    // ASSERT here leaves this function, not the calling test body.
    void start(title::TitleId id, int32_t sceneId) {
        ASSERT_TRUE(std::filesystem::exists(std::string(QX_APP_DIR) + "/data_selvane/English.xml"))
            << "the sample data set is built with the contentgen_data target";
        platform::runtime::FileStorage::setApplicationDirectory(QX_APP_DIR);
        title::TSaveGame::_saveGame.reset();
        startRoot(id);
        // Installed before the frames run, so they run with the recording display in place;
        // dimShown() relies on the black screen asserted after them.
        display_ = std::make_shared<FlowDisplay>();
        title::TGlobalClass::_windowDisplay = display_;
        frames(10);
        ASSERT_TRUE(display_->_blackScreen);
        title::TSaveGame::init();
        title::TGlobalClass::arcadeMode = false;
        title::TGlobalClass::relaxModeOn = false;
        title::ScoreManager::totalScore = title::ScoreManager::score = 0;
        global().currentSceneID = sceneId;
        display_->initializeWindow(sceneId);
    }
    // Releases the display and save object before the base tears down; the storage directory, set
    // first in start(), is reset last.
    void TearDown() override {
        display_.reset();
        title::TSaveGame::_saveGame.reset();
        TitleEngineFixture::TearDown();
        platform::runtime::FileStorage::reset();
    }

    // A stored profile in `slot`, made the current player.
    void profile(int32_t slot, const std::string& name) {
        // The slot is marked used and named before loadPlayer() reads it. It must be a valid
        // index, as the cast turns a negative number into a huge one.
        title::TSaveGame::usedSlot[size_t(slot)] = true;
        title::TSaveGame::playerName[size_t(slot)] = name;
        title::TSaveGame::loadPlayer(slot);
    }

    FlowDisplay& w() { return *display_; }
    bool dimShown() { return w()._blackScreen->visible(); }

    // A finger going down on the object, the way the engine delivers it.
    void touchDown(const std::shared_ptr<platform::gpu2d::DisplayObject>& target) {
        // Sends a began touch with no release, so reactions must come on the press itself. The
        // target is chosen directly, not found by position, hence the visibility checks in the
        // callers.
        platform::gpu2d::TouchEvent event(
            {platform::gpu2d::Touch(0, target->x() + 1, target->y() + 1, platform::gpu2d::TouchPhase::began, target)});
        target->dispatchEvent(event);
    }
    // Presses a button that the open window shows with the expected id.
    void press(const std::shared_ptr<title::TNonStateButton>& button, uint32_t expectedId) {
        // The null check comes first because the later ones dereference the button. Windows share
        // widgets under different ids, so the id shows that the open window set this one up.
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->visible()) << button->name() << " is not shown";
        ASSERT_EQ(button->idx, expectedId) << button->name();
        touchDown(button);
    }
    // Taps the shown slot that carries `value`.
    void tapSlot(int32_t value) {
        // Returns after the first match: a tap can open a window that reuses these slots with new
        // values, and going on could tap twice.
        for (auto& slot : w().chooseSlotAr)
            if (slot->visible() && slot->idx == value) {
                touchDown(slot);
                return;
            }
        ADD_FAILURE() << "no shown slot carries " << value;
    }
    std::string textOf(const std::shared_ptr<title::ExtendTextField>& field) { return field ? field->text() : ""; }

    std::shared_ptr<FlowDisplay> display_;
};
