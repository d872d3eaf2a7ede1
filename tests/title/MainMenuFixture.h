#pragma once

#include "TitleEngineFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "fenlow/cSprite.h"
#include "platform/gpu2d/Engine.h"
#include "platform/runtime/DynamicSprite.h"
#include "platform/runtime/FileStorage.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/TouchEvent.h"
#include "fenlow/sound/SoundTable.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Sprite.h"
#include "tamrow/QXGameLib.h"
#include "title/menu/Credits.h"
#include "title/menu/MainMenuScreen.h"
#include "title/save/TSaveGame.h"
#include "title/windows/ExtendTextField.h"

// The launcher seen by the title: records every relay call in order.
class MenuLauncher : public platform::runtime::DynamicSprite {
public:
    std::vector<std::string> calls;
    MenuLauncher() {
        for (const char* name : {"ReportGameState", "ShowMoreGames", "Show3rdPartyAd", "RequestQuit", "log"}) {
            method(name, [this, name](const std::vector<platform::runtime::Value>& args) {
                std::string call = name;
                for (const auto& a : args) call += " [" + a.toText() + "]";
                calls.push_back(call);
                return platform::runtime::Value();
            });
        }
    }
    static std::shared_ptr<MenuLauncher> make() {
        std::shared_ptr<platform::runtime::DisplayObject> base(
            static_cast<platform::runtime::DisplayObject*>(new MenuLauncher));
        return std::static_pointer_cast<MenuLauncher>(base);
    }
    // The relay calls but the log lines.
    std::vector<std::string> hostCalls() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind("log ", 0) != 0) out.push_back(c);
        return out;
    }
};

// Records the windows asked for; shows none of them.
class MenuWindows : public title::TWindowDisplay {
public:
    std::vector<int32_t> shown;
    void showWindow(int32_t id) override {
        shown.push_back(id);
        activeState = uint32_t(id);
    }
};

// Records what is registered and played.
class MenuSound : public RecordingSound {
public:
    std::vector<std::string> registered, played;
    void addSound(const std::string& name, std::shared_ptr<platform::audio::Sound>) override {
        registered.push_back(name);
    }
    void playMusic(const std::string& name) override { played.push_back(name); }
};

// A title started as a module starts it, under a launcher, with its title
// screen rebuilt over a window layer that records the windows it is asked for.
class MainMenuFixture : public TitleEngineFixture {
protected:
    void SetUp() override {
        TitleEngineFixture::SetUp();
        platform::runtime::FileStorage::setApplicationDirectory(QX_APP_DIR);
        // The save store object is kept for the run; each test has its own folder.
        title::TSaveGame::_saveGame.reset();
    }
    void start(title::TitleId id, const std::string& from = "", const std::string& to = "") {
        selectTitle(id, from, to);
        title::Settings::initSetting();
        // The document under a launcher, as the host loads a title.
        launcher_ = MenuLauncher::make();
        holder_ = std::make_shared<platform::runtime::Sprite>();
        document_ = std::make_shared<platform::runtime::Sprite>();
        nativeStage_->addChild(launcher_);
        launcher_->addChild(holder_);
        holder_->addChild(document_);
        tamrow::QXGameLib::Publisher = tamrow::QXGameLib::PUBLISHER_QXFHOUSE_FULL_ADS;
        tamrow::QXGameLib::GetMain(document_);
        sounds_ = std::make_shared<MenuSound>();
        startTitle(sounds_);
        ASSERT_TRUE(waitReady(300)) << "the title screen never became ready";
        frames(15);  // the fade-in
        firstCalls_ = launcher_->hostCalls();
        launcher_->calls.clear();
        // The recorder loads like the real layer and then starts the title screen.
        menu().Kill();
        windows_ = std::make_shared<MenuWindows>();
        title::TGlobalClass::_windowDisplay = windows_;
        ASSERT_TRUE(waitReady(120));
        launcher_->calls.clear();
    }
    void TearDown() override {
        if (launcher_ && launcher_->parent()) nativeStage_->removeChild(launcher_);
        document_.reset();
        holder_.reset();
        launcher_.reset();
        windows_.reset();
        TitleEngineFixture::TearDown();
        platform::runtime::FileStorage::reset();
        title::TSaveGame::_saveGame.reset();
    }

    bool waitReady(int limit) {
        for (int i = 0; i < limit; ++i) {
            if (menu().ready) return true;
            frame();
        }
        return menu().ready;
    }
    // A new visit of the title screen with the state as it is now.
    void rebuild() {
        menu().Kill();
        menu().Start();
        ASSERT_TRUE(waitReady(120));
    }
    void signIn(const std::string& name, bool classic = false) {
        title::TSaveGame::usedSlot[0] = true;
        title::TSaveGame::lastPlayer = 1;
        title::TSaveGame::currentPlayer.name = name;
        title::TSaveGame::currentPlayer.playerIdx = 0;
        title::TSaveGame::currentPlayer.classicUnlock = classic;
    }

    // A touch that begins and ends at a canvas point, a frame each.
    void tap(float x, float y) {
        platform::runtime::PointerInput p;
        p.x = x, p.y = y;
        p.phase = platform::runtime::PointerInput::Phase::Down;
        engine().pointer(p);
        frame();
        p.phase = platform::runtime::PointerInput::Phase::Up;
        engine().pointer(p);
        frame();
    }
    template <class T>
    void tapOn(const std::shared_ptr<T>& object) {
        ASSERT_TRUE(object);
        tap(object->x(), object->y());
    }
    std::shared_ptr<platform::gpu2d::Quad> quadNamed(const std::string& name) {
        for (auto& q : menu().allButtonQuadAr)
            if (q->name() == name) return q;
        return nullptr;
    }

    platform::gpu2d::Engine& engine() { return *global()._gpuDisplay; }
    title::MainMenuScreen& menu() { return *global()._mainMenuScreen; }
    title::Credits& credits() { return *global()._creditsScreen; }

    std::shared_ptr<MenuLauncher> launcher_;
    std::shared_ptr<platform::runtime::Sprite> holder_;
    std::shared_ptr<platform::runtime::Sprite> document_;
    std::shared_ptr<MenuSound> sounds_;
    std::shared_ptr<MenuWindows> windows_;
    std::vector<std::string> firstCalls_;
};
