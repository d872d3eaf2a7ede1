#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fenlow/Global.h"
#include "platform/gpu2d/Quad.h"
#include "title/core/TGlobalClass.h"
#include "title/level/GameScreen.h"
#include "title/match3/Match3MiniGame.h"
#include "title/windows/TWindowDisplay.h"

// Stand-ins for the level screen, the match-3 screen and the window layer
// that record what the host's pause, resume and quit ask of them.
class HostRecorders {
public:
    class Level : public title::GameScreen {
    public:
        int pauses = 0, resumes = 0, saves = 0;
        void pauseGame() override { ++pauses; }
        void resumeGame() override { ++resumes; }
        void saveOnExit() override { ++saves; }
    };
    class Match3 : public title::Match3MiniGame {
    public:
        int saves = 0;
        void saveGame() override { ++saves; }
    };
    class Windows : public title::TWindowDisplay {
    public:
        std::vector<int32_t> shown;
        void showWindow(int32_t id) override { shown.push_back(id); }
    };

    // Puts the three in place of the title's own.
    void install(fenlow::Global& global) {
        level = std::make_shared<Level>();
        global.gameScreen = level;
        match3 = std::make_shared<Match3>();
        global._match3Screen = match3;
        windows = std::make_shared<Windows>();
        windows->_blackScreen = std::make_shared<platform::gpu2d::Quad>(600.f, 1024.f, 0);
        windows->_blackScreen->setVisible(false);
        title::TGlobalClass::_windowDisplay = windows;
    }

    std::shared_ptr<Level> level;
    std::shared_ptr<Match3> match3;
    std::shared_ptr<Windows> windows;
};
