/*
 * Builds a playable level in memory and drives it by hand: pictures, atlas and item file come from
 * a list of SceneItem, and time passes when frames or seconds is called. A test may pick a title,
 * then sets the globals and saved lists it needs, calls startLevel, and goes on with taps and
 * time. Much of the state lives in statics and in fenlow::Global, so SetUp and selectTitle put it
 * into a known condition and TearDown takes it down in order. Two small recorders take the place
 * of sound and windows.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "TitleName.h"
#include "support/CaseName.h"

#include "fenlow/Global.h"
#include "fenlow/SoundAsset.h"
#include "platform/codec/Picture.h"
#include "platform/gpu2d/AssetManager.h"
#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/Texture.h"
#include "platform/gpu2d/TextureAtlas.h"
#include "platform/gpu2d/Touch.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MainLoop.h"
#include "title/core/ConstClass.h"
#include "title/core/Random.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "title/level/GameScreen.h"
#include "title/modes/BezierPath.h"
#include "title/modes/HOClass.h"
#include "title/modes/HOObjects.h"
#include "title/modes/PixelPerfectObject.h"
#include "title/save/ScoreManager.h"
#include "title/save/TSaveGame.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/TWindowDisplay.h"
#include "title/windows/TWindowState.h"

// Records the effects a level plays.
class SceneSound : public fenlow::SoundAsset {
public:
    std::vector<std::string> played;
    // Left empty so that no sound files are loaded.
    void firstInit() override {}
    void playSFX(const std::string& name) override { played.push_back(name); }
};

// A window layer that records the windows it is asked to show.
class RecordingWindows : public title::TWindowDisplay {
public:
    // Optional and borrowed. A test sets it to merge the window calls with others in one ordered
    // log; shown is filled either way.
    std::vector<std::string>* log = nullptr;
    std::vector<int32_t> shown;
    // Does not call the base, so the request is noted and no window is opened.
    void showWindow(int32_t windowId) override {
        shown.push_back(windowId);
        if (log) log->push_back("window " + std::to_string(windowId));
    }
};

// One item of a made-up scene: its name value, place and picture size.
struct SceneItem {
    // Used whole, ending included, both as the item name in the scene file and as the frame name
    // in the atlas. The two must match for the item to get its picture.
    std::string name;
    // Position of the top left corner. With the default size an item at (280, 480) has its centre
    // at (300, 500).
    int x = 0, y = 0, w = 40, h = 40;
};

// A scene built in memory: an atlas whose pictures are opaque but for a
// transparent border of four pixels, its scene item file and the level
// display (main layer, zoom container, background) on a manual frame clock.
class SceneFixture : public testing::Test {
protected:
    static constexpr int kBorder = 4;
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        // Comes first, so that whatever the setup below schedules lands on the loop that the test
        // steps.
        platform::runtime::MainLoop::setCurrent(&loop_);
        // Before the screen is created, so that it is built under a chosen title and fresh
        // globals.
        selectTitle(title::TitleId::Selvane);
        fenlow::Global& g = fenlow::Global::getInstance();
        root_ = std::make_shared<platform::gpu2d::Sprite>();
        g._gameS = std::make_shared<platform::gpu2d::Sprite>();
        // The tree runs from root through the game layer and the zoom container to the background;
        // touches are tested from the root, so anything outside it cannot be hit.
        root_->addChild(g._gameS);
        g._gpuDisplay = std::make_shared<platform::gpu2d::Engine>(nullptr, nullptr,
                                                                  platform::gpu2d::Rectangle{0, 0, 600, 1024});
        sound_ = std::make_shared<SceneSound>();
        g._soundAsset = sound_;
        screen_ = std::make_shared<title::GameScreen>();
        screen_->_global = &g;
        g.gameScreen = screen_;
        zoom_ = std::make_shared<platform::gpu2d::Sprite>();
        // 824 high on a canvas of 1024, which leaves the lowest 200 for the list entries at around
        // y 900.
        background_ = std::make_shared<platform::gpu2d::Quad>(600.f, 824.f, 0x808080);
        zoom_->addChild(background_);
        g._gameS->addChild(zoom_);
        screen_->zoomContainer = zoom_;
        // Static values that outlive a test; without this a save or score set by one test would
        // reach the next.
        title::ScoreManager::totalScore = 0;
        title::TSaveGame::currentPlayer = title::TPlayer{};
    }

    void TearDown() override {
        // Kill runs while the global object and its juggler still exist. The references go next,
        // then the global object. The check allows for tests that start no level.
        if (mode_) mode_->Kill();
        screen_->_HOClass.reset();
        mode_.reset();
        title::TGlobalClass::_windowDisplay.reset();
        windows_.reset();
        fenlow::Global::destroyInstance();
        // loop_ is a member of the fixture, so the pointer would dangle once the test object is
        // gone.
        platform::runtime::MainLoop::setCurrent(nullptr);
    }

    // Also sets the play options back to defaults, so call it before changing any of them and
    // before saveLists, whose loadGame it clears.
    void selectTitle(title::TitleId id) {
        title::TitleProfile::select(id);
        title::TGlobalClass::initForTitle();
        // A fixed seed makes the draws repeatable from run to run.
        title::Random::seed(7);
        title::TGlobalClass::arcadeMode = true;
        title::TGlobalClass::gameMode = title::ConstClass::CLASSIC_MODE;
        title::TGlobalClass::HOMode = title::ConstClass::PICTURE_MODE;
        title::TGlobalClass::gameDifficulty = title::ConstClass::NORMAL_DIFFICULTY;
        title::TGlobalClass::difficultyMultiplier = 2;
        title::TGlobalClass::loadGame = false;
    }

    static std::string sceneFile(const std::vector<SceneItem>& items) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<items xmlns=\"http://example.com/scene\">\n";
        for (const SceneItem& it : items) {
            pugi::xml_document one;
            // Written through the library instead of by hand, so that special characters in a name
            // are escaped.
            pugi::xml_node node = one.append_child("item");
            node.append_attribute("name") = it.name.c_str();
            node.append_attribute("locX") = it.x;
            node.append_attribute("locY") = it.y;
            std::ostringstream out;
            one.save(out, "", pugi::format_raw | pugi::format_no_declaration);
            xml += "  " + out.str() + "\n";
        }
        return xml + "</items>\n<!-- -----------------\n  made up -- for tests\n------------------ -->\n";
    }

    static std::shared_ptr<pugi::xml_document> parse(const std::string& xml) {
        auto doc = std::make_shared<pugi::xml_document>();
        // EXPECT and not ASSERT, because ASSERT would need a function that returns void. On
        // failure the text is printed, and the document is still returned.
        EXPECT_TRUE(doc->load_string(xml.c_str())) << xml;
        return doc;
    }

    // The atlas of `items`: side by side on one picture, frames named by
    // their whole name values.
    void buildAtlas(const std::vector<SceneItem>& items) {
        // The pictures stand in one row with gaps of 2: two items of 40 need a width of 84, and
        // the second begins at x 42. The height is that of the tallest item.
        int width = 0, height = 1;
        for (const SceneItem& it : items) width += it.w + 2, height = std::max(height, it.h);
        picture_.width = width;
        picture_.height = height;
        picture_.pixels.assign(size_t(width) * size_t(height), 0u);
        std::string frames = "<TextureAtlas>";
        int x = 0;
        for (const SceneItem& it : items) {
            // Fills the inside of the border: in a picture of 40 by 40 the opaque part runs from 4
            // to 35 both ways. A picture of 8 or less in either direction stays fully transparent.
            for (int py = kBorder; py < it.h - kBorder; ++py)
                for (int px = kBorder; px < it.w - kBorder; ++px)
                    picture_.pixels[size_t(py) * size_t(width) + size_t(x + px)] = 0xff336699u;
            pugi::xml_document one;
            pugi::xml_node node = one.append_child("SubTexture");
            node.append_attribute("name") = it.name.c_str();
            node.append_attribute("x") = x;
            node.append_attribute("y") = 0;
            node.append_attribute("width") = it.w;
            node.append_attribute("height") = it.h;
            std::ostringstream out;
            one.save(out, "", pugi::format_raw | pugi::format_no_declaration);
            frames += out.str();
            // Must advance by the same step as the width sum above, or frames and pixels would
            // drift apart.
            x += it.w + 2;
        }
        frames += "</TextureAtlas>";
        auto texture = platform::gpu2d::Texture::fromPixels(width, height, picture_.pixels);
        atlas_ = std::make_shared<platform::gpu2d::TextureAtlas>(texture, frames);
    }

    // Builds a level of `mode` the way the level screen does.
    void startLevel(const std::vector<SceneItem>& items, int32_t itemCount,
                    std::shared_ptr<title::HOClass> mode = nullptr) {
        // Comes first, because it fills both picture_, from which the hit area is made, and
        // atlas_, from which items and entries get their pictures.
        buildAtlas(items);
        // A caller may pass a mode of its own, for instance a derived one; it is then owned by the
        // fixture and killed in TearDown.
        mode_ = mode ? mode : std::make_shared<title::HOClass>();
        screen_->_HOClass = mode_;
        mode_->buildPixelHitArea(picture_);
        mode_->init(parse(sceneFile(items)));
        mode_->initHOItems(0, itemCount, atlas_);
        // The list family and the game mode are read at this moment, so tests must set them before
        // startLevel.
        mode_->initUIObjects(atlas_, title::TGlobalClass::HOMode, title::TGlobalClass::gameMode);
        mode_->allowedMissClick = 3;
        // Last, once everything is built. A removal that falls due while ready is false is
        // dropped.
        screen_->ready = true;
    }

    // A saved arcade game that lists `listed` and has found `found`.
    void saveLists(std::vector<int32_t> listed, std::vector<int32_t> found = {}) {
        // The numbers are scene items, not list positions. Both lists are replaced together, so
        // leaving out `found` means that nothing was found. The arcade flag is set because these
        // are the arcade lists of the save.
        title::TGlobalClass::loadGame = true;
        title::TGlobalClass::arcadeMode = true;
        title::TSaveGame::currentPlayer.listedItemArArcade = std::make_shared<std::vector<int32_t>>(std::move(listed));
        title::TSaveGame::currentPlayer.itemFoundArArcade = std::make_shared<std::vector<int32_t>>(std::move(found));
    }

    // A touch as the engine delivers it: to the topmost object under the
    // canvas point, bubbling up from there.
    void touch(float x, float y, platform::gpu2d::TouchPhase phase, int id = 0) {
        if (phase == platform::gpu2d::TouchPhase::began) {
            // The object hit at the start is kept for the finger, and later phases go to it even
            // if something else lies under the point by then.
            platform::gpu2d::DisplayObject* hit = root_->hitTest({x, y});
            began_[id] = hit ? hit->weak_from_this() : std::weak_ptr<platform::gpu2d::DisplayObject>();
        }
        auto target = began_[id].lock();
        // Nothing was hit, or the object has been destroyed since; the phase is dropped.
        if (!target) return;
        platform::gpu2d::TouchEvent event({platform::gpu2d::Touch(id, x, y, phase, target)});
        target->dispatchEvent(event);
    }
    void tap(float x, float y) {
        // Both phases come within the same frame, so no animation can move the object in between.
        touch(x, y, platform::gpu2d::TouchPhase::began);
        touch(x, y, platform::gpu2d::TouchPhase::ended);
    }
    // The centre of scene item `idx` on the canvas.
    platform::gpu2d::Point centreOf(int32_t idx) const {
        const auto& s = mode_->itemDisplayAr[size_t(idx)];
        // Maps through the parent, so the point is right for a zoomed or shifted scene too; an
        // item without a parent is taken to be in canvas coordinates already.
        return s->parent() ? s->parent()->getTransformationMatrix(nullptr).map(s->x(), s->y())
                           : platform::gpu2d::Point{s->x(), s->y()};
    }
    void tapItem(int32_t idx) {
        const platform::gpu2d::Point p = centreOf(idx);
        // The tap goes to whatever is topmost at that point, so an item under a cover does not
        // receive it.
        tap(p.x, p.y);
    }

    // The title's window layer. Its files are not in the test folder, so
    // its loading ends without them and leaves the dim layer to the test.
    RecordingWindows* windowLayer() {
        // Created on the first call and reused afterwards; the returned pointer stays valid until
        // TearDown.
        if (!windows_) {
            fenlow::Global& g = fenlow::Global::getInstance();
            for (auto* assets : {&g.unPurgedAsset, &g.assetManager}) {
                // An asset manager that is already there is kept; just a missing one is filled in.
                if (*assets) continue;
                *assets = std::make_shared<platform::gpu2d::AssetManager>();
                (*assets)->setRoot(testing::TempDir() + "no-window-files");
            }
            windows_ = std::make_shared<RecordingWindows>();
            title::TGlobalClass::_windowDisplay = windows_;
        }
        return windows_.get();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The clock moves first, then callbacks that are now due run, and last the animations
            // advance by the same step. Changing this order would shift by a frame the deadlines
            // the tests check.
            clock_.advance(kFrame);
            loop_.runPending();
            fenlow::Global::getInstance()._gpuDisplay->juggler().advanceTime(kFrame);
        }
    }
    // Rounds up to whole frames, so at least the given time passes. The small subtraction keeps
    // rounding noise from adding a frame: 0.4 seconds is 24 frames, not 25.
    void seconds(double s) { frames(int(std::ceil(s / kFrame - 1e-9))); }

    platform::runtime::ManualClock clock_;
    // Takes clock_ in its initialiser, so it must stay declared after it; members are built in
    // order of declaration.
    platform::runtime::MainLoop loop_{clock_};
    std::shared_ptr<platform::gpu2d::Sprite> root_;
    std::shared_ptr<platform::gpu2d::Sprite> zoom_;
    std::shared_ptr<platform::gpu2d::Quad> background_;
    std::shared_ptr<title::GameScreen> screen_;
    std::shared_ptr<SceneSound> sound_;
    // Shared with the screen, so TearDown has to release both references before the mode can go.
    std::shared_ptr<title::HOClass> mode_;
    std::shared_ptr<platform::gpu2d::TextureAtlas> atlas_;
    platform::codec::Picture picture_;
    // Touch id to the object it began on. Weak, so that a finger still down does not keep a
    // removed object alive.
    std::map<int, std::weak_ptr<platform::gpu2d::DisplayObject>> began_;
    std::shared_ptr<RecordingWindows> windows_;
};
