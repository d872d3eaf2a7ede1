#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fenlow/screen/Screen.h"
#include "platform/runtime/EventDispatcher.h"
#include "title/core/MenuNavigator.h"

namespace fenlow {
class Global;
class cSprite;
namespace sound {
class SoundLoader;
}
}  // namespace fenlow
namespace platform::gpu2d {
class Quad;
class Texture;
class TextureAtlas;
}  // namespace platform::gpu2d
namespace platform::tween {
class Juggler;
}
namespace pugi {
class xml_document;
}

namespace title {

class ExtendTextField;

// The title screen: loads its art (and, once per run, every sound of the
// title), builds the menu column, side buttons and greeting, and switches
// the column between its main and extras levels. It waits for the window
// layer before it loads anything.
class MainMenuScreen : public fenlow::screen::Screen, public MenuNavigator {
public:
    static constexpr int32_t EXITBUTTON_ID = 1;
    static constexpr int32_t SOUNDBUTTON_ID = 2;
    static constexpr int32_t HELPBUTTON_ID = 20;
    static constexpr int32_t CLASSIC_ID = 6;
    static constexpr int32_t MEMORY_ID = 7;
    static constexpr int32_t SURVIVAL_ID = 8;
    static constexpr int32_t MEMORY_FLASH = 9;
    static constexpr int32_t PLAY_ID = 10;
    static constexpr int32_t EXTRAS_ID = 11;
    static constexpr int32_t CREDITS_ID = 12;
    static constexpr int32_t MOREGAMES_ID = 13;
    static constexpr int32_t QUIT_ID = 14;
    static constexpr int32_t BACK_ID = 15;
    static constexpr int32_t CHANGE_PLAYER = 16;

    // The two levels of the menu column.
    enum class Level { main, extras };

    MainMenuScreen();
    ~MainMenuScreen() override;

    fenlow::Global* _global = nullptr;
    // Set when the title's sounds start loading; they load once per run.
    bool _udaLoad = false;
    // Set once the eleven bitmap fonts have been registered.
    bool loadFont = false;

    // Widgets of one visit: made by the build, released by Kill.
    std::vector<std::shared_ptr<fenlow::cSprite>> allButtonAr;
    std::vector<std::shared_ptr<platform::gpu2d::Quad>> allButtonQuadAr;
    std::vector<std::shared_ptr<fenlow::cSprite>> menuSlotAr;
    std::vector<std::shared_ptr<ExtendTextField>> menuSlotText;
    std::shared_ptr<platform::gpu2d::TextureAtlas> titleAtlas;
    std::shared_ptr<fenlow::cSprite> _background, exitButton, soundButton, helpButton, muteIcon, menuSlot;
    std::array<std::shared_ptr<fenlow::cSprite>, 3> batuAr;
    std::shared_ptr<ExtendTextField> firstText, secondText, thirdText, fourthText, fifthText;
    std::shared_ptr<ExtendTextField> currentPlayerText, changePlayerText;
    std::shared_ptr<platform::gpu2d::Quad> changePlayerQuad;
    std::shared_ptr<platform::gpu2d::Quad> firstQuad, secondQuad, thirdQuad, fourthQuad, fifthQuad;
    std::shared_ptr<pugi::xml_document> languageXML;

    void Start() override;
    void Kill() override;
    // Registers the eleven bitmap fonts; nothing while the graphics context
    // is lost, so that a later call tries again.
    void loadFonts();

    // Slides the slots off to the right; nothing else changes.
    void tweenMenuOut() override;
    // Switches the column to its main level.
    void tweenMenuIn() override;
    // Marks the current mode (or the arcade) as started or ended and writes
    // the started flags without a flush.
    void setStarted(bool started) override;

    fenlow::screen::Screen* screen() override { return this; }
    bool menuBuilt() const override { return firstQuad != nullptr; }
    bool showsMainLevel() const override;
    bool showsSecondRow() const override;
    void setGreeting(const std::string& text) override;
    void setChangePlayerText(const std::string& text) override;

    // The one loader of the title's sounds; others that load sounds from
    // the shared lists join it.
    fenlow::sound::SoundLoader& soundLoader();

    // Window ids a slot id opens are the window layer's; these read the
    // screen's state for the window layer and tests.
    static int32_t quadId(const platform::gpu2d::Quad& quad);

private:
    struct Switch {
        Level target = Level::main;
        int placed = 0;
    };

    // Takes the title art, the level list and, once a run, the sounds from
    // the module itself, then builds at once.
    void startEmbedded();
    void onArtLoaded(uint64_t visit);
    void initialize();
    void buildSideButtons();
    void buildMenu();
    void buildGreeting();
    void openFirstNotice();
    void reportAndAdvertise();
    void layOut(Level level, int slot, int& placed);
    bool shownOn(Level level, int slot) const;
    void writeLabels(Level level);
    void setIds(Level level);
    void switchTo(Level level, bool outOnly, bool resetFourthScale);
    void endOutPhase(int slot, const std::shared_ptr<Switch>& state);
    void followSlot(int slot, bool resetFourthScale);
    void setSlotsTouchable(bool touchable);
    void touchQuad(platform::runtime::Event& event);
    void touchButton(platform::runtime::Event& event);
    void actOnQuad(int32_t id);
    void play();
    void moreGames();
    platform::tween::Juggler* juggler() const;
    std::shared_ptr<platform::gpu2d::Texture> texture(const std::string& name);
    std::shared_ptr<fenlow::cSprite> image(const std::string& frame, float x, float y);
    void killTweens();

    bool initVector = false;
    bool loading_ = false;
    uint64_t visit_ = 0;
    std::unique_ptr<fenlow::sound::SoundLoader> soundLoader_;
    platform::runtime::EventListener quadListener_, buttonListener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace title
