#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "TitleEngineFixture.h"
#include "platform/runtime/FileStorage.h"
#include "title/ads/AdsClass.h"
#include "title/core/ConstClass.h"
#include "title/level/GameScreen.h"
#include "title/save/TSaveGame.h"
#include "title/windows/TWindowState.h"

using title::ConstClass;
using title::TGlobalClass;
using title::TitleId;
using title::TWindowState;

using Files = std::vector<std::pair<std::string, std::string>>;

// A title with its window layer loaded from the generated data, ready to
// set levels up on its level screen.
class LevelFixture : public TitleEngineFixture {
protected:
    void TearDown() override {
        // The advert slot and the placeholder interstitial are kept across
        // levels; they must leave the game layer before it goes.
        if (global().gameScreen) global().gameScreen->Kill();
        title::AdsClass::killInterstitialAds();
        title::AdsClass::kill();
        TitleEngineFixture::TearDown();
        platform::runtime::FileStorage::reset();
    }
    // False when the data set has not been generated.
    bool open(TitleId id) {
        const std::string folder = title::TitleProfile::of(id).dataFolder;
        if (!std::filesystem::exists(std::string(QX_APP_DIR) + "/" + folder + "/graphic/sd")) return false;
        platform::runtime::FileStorage::setApplicationDirectory(QX_APP_DIR);
        startRoot(id);
        frames(10);
        if (!level().arcadeXML) {  // Caldrin's title screen loads it
            auto doc = std::make_shared<pugi::xml_document>();
            doc->load_file((std::string(QX_APP_DIR) + "/" + folder + "/arcade.xml").c_str());
            level().arcadeXML = doc;
        }
        title::TSaveGame::usedSlot[0] = true;
        title::TSaveGame::loadPlayer(0);
        return true;
    }
    title::GameScreen& level() { return *global().gameScreen; }
    title::TPlayer& player() { return title::TSaveGame::currentPlayer; }

    void arcade(int32_t levelNumber, bool newGame = false) {
        TGlobalClass::arcadeMode = true;
        TGlobalClass::newGame = newGame;
        TGlobalClass::loadGame = false;
        level().currentLevelArcade = levelNumber;
    }
    void extras(int32_t mode, int32_t difficulty, int32_t scene, int32_t hoMode = ConstClass::PICTURE_MODE) {
        TGlobalClass::arcadeMode = false;
        TGlobalClass::newGame = false;
        TGlobalClass::loadGame = false;
        TGlobalClass::gameMode = mode;
        TGlobalClass::gameDifficulty = difficulty;
        TGlobalClass::HOMode = hoMode;
        level().selectedDuzo = scene;
        level().gameDuration = 100;
    }
    // Starts the level and lets its files load.
    void play() {
        level().Start();
        for (int i = 0; i < 60 && !level().ready; ++i) frame();
    }
    int32_t openWindow() { return TGlobalClass::_windowDisplay->openWindow; }
};

