/*
 * Drives a title's engine by hand: the manual clock moves only when frame() advances it. SetUp
 * installs the main loop and makes the runtime stage; a test then calls startRoot, which puts the
 * game root on a bare canvas, or selects a title and calls startTitle, which lets a 2D engine
 * create the root. RecordingSound and TestScreen keep what they are told, so that a test can read
 * it afterwards. TearDown releases the users of the stage and the loop before these two.
 */
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "TitleName.h"
#include "support/CaseName.h"
#include "fenlow/Global.h"
#include "fenlow/SoundAsset.h"
#include "fenlow/gameEngine.h"
#include "fenlow/screen/Screen.h"
#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/Rectangle.h"
#include "platform/gpu2d/Stage.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Stage.h"
#include "tamrow/QXGameLib.h"
#include "title/ads/AdsClass.h"
#include "title/core/Game.h"
#include "title/core/Settings.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "title/windows/TWindowDisplay.h"

// Records what the engine asks of the sound facade.
class RecordingSound : public fenlow::SoundAsset {
public:
    // The volume set last, or 1 as long as none was set.
    double music = 1, sfx = 1;
    int musicPauses = 0, sfxPauses = 0, musicResumes = 0;
    void firstInit() override {}
    void SetMusicVolume(double v) override { music = v; }
    void SetSFXVolume(double v) override { sfx = v; }
    void PauseMusic() override { ++musicPauses; }
    void PauseSFX() override { ++sfxPauses; }
    void ResumeMusic() override { ++musicResumes; }
};

// A screen whose readiness the test sets.
class TestScreen : public fenlow::screen::Screen {
public:
    int starts = 0, kills = 0, updates = 0;
    std::vector<int32_t> keys;
    void Start() override {
        // Start alone goes on to the base class; Kill and Update only record, and Kill clears
        // ready itself.
        Screen::Start();
        ++starts;
    }
    void Kill() override {
        ++kills;
        ready = false;
    }
    void Update() override { ++updates; }
    void OnKeyDown(int32_t keyCode) override { keys.push_back(keyCode); }
};

inline std::string shippedSettings(title::TitleId id) {
    // An id other than Orrick and Caldrin reads selvane.xml. A file that cannot be opened gives an
    // empty text, not an error.
    const char* file = id == title::TitleId::Orrick ? "orrick" : id == title::TitleId::Caldrin ? "caldrin" : "selvane";
    std::ifstream in(std::string(QX_SOURCE_DIR) + "/modules/settings/" + file + ".xml", std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

// A title engine on a manual clock, without an application: a runtime stage,
// the title global and, for the root alone, a bare canvas.
class TitleEngineFixture : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        platform::runtime::MainLoop::setCurrent(&loop_);
        nativeStage_ = std::make_unique<platform::runtime::Stage>(600, 1024);
        title::AdsClass::onCheckConnection = false;
        tamrow::QXGameLib::reset();
        tamrow::QXGameLib::Publisher = 0;
    }
    void TearDown() override {
        // Null unless startRoot ran, hence the check.
        if (canvas_) canvas_->dispose();
        canvas_.reset();
        game_.reset();
        fenlow::Global::destroyInstance();
        title::TGlobalClass::_windowDisplay.reset();
        tamrow::QXGameLib::reset();
        nativeStage_.reset();
        platform::runtime::MainLoop::setCurrent(nullptr);
        StoreFixture::TearDown();
    }

    // Selects the title and reads its shipped settings (with `edit` applied).
    void selectTitle(title::TitleId id, const std::string& from = "", const std::string& to = "") {
        title::TitleProfile::select(id);
        title::TGlobalClass::initForTitle();
        std::string settings = shippedSettings(id);
        if (!from.empty()) {
            // Only the first occurrence is replaced. If the text is missing, ASSERT_NE marks the
            // test failed and leaves just this method, before the settings are handed over.
            const size_t at = settings.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            settings.replace(at, from.size(), to);
        }
        title::Settings::setEmbeddedFile(settings);
    }

    // The global and the root, with `idle` as the screen shown.
    void startRoot(title::TitleId id) {
        selectTitle(id);
        title::Settings::initSetting();
        fenlow::Global& global = fenlow::Global::getInstance();
        global.init(false);
        global._stage = nativeStage_.get();
        sound_ = std::make_shared<RecordingSound>();
        global._soundAsset = sound_;
        fenlow::gameEngine::getInstance()._currentScreen = &idle_;
        canvas_ = std::make_shared<platform::gpu2d::Stage>(600.f, 1024.f);
        game_ = title::Game::create();
        canvas_->addChild(game_);
    }

    // The global set up with `embed` and the title's root on a running 2D
    // engine over the runtime stage, as the module starts it; `sound` is the
    // facade that records.
    void startTitle(const std::shared_ptr<RecordingSound>& sound, bool embed = false) {
        // Unlike startRoot, this selects no title and reads no settings, so the test does both
        // beforehand.
        fenlow::Global& g = global();
        g.init(false, embed);
        g._stage = nativeStage_.get();
        sound_ = sound;
        g._soundAsset = sound;
        // The engine makes the root through this factory, so game_ and canvas_ stay null on this
        // path.
        auto engine = std::make_shared<platform::gpu2d::Engine>([] { return title::Game::create(); },
                                                                nativeStage_.get(),
                                                                platform::gpu2d::Rectangle{0.f, 0.f, 600.f, 1024.f});
        g._gpuDisplay = engine;
        engine->start();
        loop_.runPending();
    }

    // One runtime frame.
    void frame() {
        // Sixty calls make one second. Pending loop work runs at the new time, before the
        // enter-frame listeners.
        clock_.advance(1.0 / 60.0);
        loop_.runPending();
        platform::runtime::Event e(platform::runtime::events::kEnterFrame);
        platform::runtime::EventDispatcher::broadcast(e);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    fenlow::Global& global() { return fenlow::Global::getInstance(); }

    platform::runtime::ManualClock clock_;
    // Built from clock_, so it must stay declared after it: members are initialised in the order
    // of declaration.
    platform::runtime::MainLoop loop_{clock_};
    // Global holds a raw pointer to this stage, so TearDown destroys Global first.
    std::unique_ptr<platform::runtime::Stage> nativeStage_;
    std::shared_ptr<platform::gpu2d::Stage> canvas_;
    std::shared_ptr<RecordingSound> sound_;
    std::shared_ptr<title::Game> game_;
    TestScreen idle_;
};
