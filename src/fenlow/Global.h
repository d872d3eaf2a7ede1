#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace platform::gpu2d {
class AssetManager;
class Engine;
class Sprite;
}  // namespace platform::gpu2d
namespace platform::runtime {
class Stage;
}
namespace platform::tween {
class DelayedCall;
}
namespace title {
class Credits;
class Game;
class GameScreen;
class LevelNavigator;
class MainMenuScreen;
class Match3MiniGame;
class Match3Navigator;
class MenuNavigator;
}  // namespace title

namespace fenlow {

class SoundAsset;
class gameEngine;
class maxCrypto;
namespace screen {
class dumLoading;
}

// The one object of a title that ties the engine together: layers, stage,
// sound, the two asset managers, folders and scale, the scene now shown and
// one object of every screen.
class Global {
    // Only getInstance can supply the token.
    struct Token {
        explicit Token() = default;
    };

public:
    explicit Global(Token);
    ~Global();
    Global(const Global&) = delete;
    Global& operator=(const Global&) = delete;

    // The one Global, created on first call.
    static Global& getInstance();
    // Drops the instance and all it holds, so that the module's code can be
    // unloaded with nothing of it left on platform objects.
    static void destroyInstance();

    static constexpr int32_t MAINMENU_ID = 1;
    static constexpr int32_t GAMESCREEN_ID = 2;
    static constexpr int32_t MATCH3SCREEN_ID = 3;

    std::shared_ptr<title::Game> _game;
    std::shared_ptr<platform::gpu2d::Sprite> _gameS;
    std::shared_ptr<platform::gpu2d::Sprite> _gameD;
    gameEngine* _gameEngine = nullptr;
    platform::runtime::Stage* _stage = nullptr;
    std::shared_ptr<platform::gpu2d::Engine> _gpuDisplay;
    std::shared_ptr<SoundAsset> _soundAsset;
    maxCrypto* _maxCrypto = nullptr;
    bool _onFade = false;
    bool _isHandlingLostContext = false;
    // True between the host's pause and resume: the fade holds still, so it
    // neither rewrites the silenced volumes nor starts the next screen.
    bool hostPaused = false;

    std::shared_ptr<title::MainMenuScreen> _mainMenuScreen;
    std::shared_ptr<title::GameScreen> gameScreen;
    std::shared_ptr<title::Credits> _creditsScreen;
    std::shared_ptr<title::Match3MiniGame> _match3Screen;
    std::shared_ptr<screen::dumLoading> _dumLoadingScreen;

    // The screens as the window layer reaches them; null while there is none.
    title::LevelNavigator* levelNavigator() const;
    title::MenuNavigator* menuNavigator() const;
    title::Match3Navigator* match3Navigator() const;

    std::shared_ptr<platform::gpu2d::AssetManager> unPurgedAsset;
    std::shared_ptr<platform::gpu2d::AssetManager> assetManager;
    std::string graphicsPath;
    std::string soundsPath;
    float scale = 1.f;
    bool assetHD = false;
    bool embedAsset = false;
    bool assetEncrypt = false;
    int32_t currentSceneID = 0;
    // True once the window layer has finished loading; the title screen
    // builds only after that.
    bool windowLoaded = false;
    bool firstInit = false;

    // One-time set-up; a second call does nothing.
    void init(bool hd = true, bool embed = false, bool encrypt = false);

    // The user's mute choice, kept for the run only.
    bool Mute() const { return mute_; }
    void Mute(bool v) { SetMute(v, true); }
    // Volumes 0 (v) or 1; stores v only when `store` is true.
    void SetMute(bool v, bool store = true);

    std::string addCommas(double n) const;

    // Registers the bitmap font made from fonts/<file>.png and .xml of the
    // data folder under `name`; false (with a log line) when it cannot.
    bool registerBitmapFont(const std::string& file, const std::string& name);
    // Takes the fonts this title registered out of the engine's registry and
    // stops every sound, so that nothing made by the module is left on
    // platform objects when it is unloaded.
    void release();

    // Lost graphics context: one recovery 2 seconds after the last of a burst
    // of context events.
    void startDelayedCall();
    void handleTheContext();

private:
    bool mute_ = false;
    std::set<std::string> fonts_;
    std::shared_ptr<platform::tween::DelayedCall> contextCall_;
};

}  // namespace fenlow
