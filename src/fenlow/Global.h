#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
}
namespace platform::audio {
class Sound;
}
namespace platform::codec {
struct Picture;
}
namespace platform::gpu2d {
class AssetManager;
class Engine;
class Sprite;
class Texture;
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

    // True when this title's screens take their files from the module
    // (EmbedAssets on, in a title that has the branch).
    bool takesEmbeddedAssets() const;
    // Assets the module carries inside itself (embedded mode), by data path.
    // A path the module carries nothing for, or whose bytes cannot be read,
    // gives null and one log line naming the path.
    // A texture at `scale`, with mipmaps: a picture, or a packed image.
    std::shared_ptr<platform::gpu2d::Texture> getAssets(const std::string& path) const;
    std::shared_ptr<const platform::codec::Picture> getBitmap(const std::string& path) const;
    std::shared_ptr<pugi::xml_document> getXml(const std::string& path) const;
    std::shared_ptr<platform::audio::Sound> getSounds(const std::string& path) const;
    // The bytes the module carries under the key of `path`.
    std::shared_ptr<const std::vector<uint8_t>> create(const std::string& path) const;
    // "data_caldringraphicsdgameAsset" for "data_caldrin/graphic/sd/game.ean".
    static std::string embeddedKey(const std::string& path);
    // Registers embedded files on `assets` under the names its queue would
    // give them: an image with its frame list as an atlas (a packed image's
    // pixels kept too), an ".xml" as a tree, a picture as a texture. False
    // when a file is missing or unreadable.
    bool addEmbedded(platform::gpu2d::AssetManager& assets, const std::string& path,
                     const std::string& frameListPath = "") const;

    // The packed-image reader: `bytes` hold one whole ".ean" file and are
    // worked on in place. Null, with a log line, when they cannot be read.
    std::shared_ptr<const platform::codec::Picture> readByteArrayToBitmap(std::vector<uint8_t>& bytes) const;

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
