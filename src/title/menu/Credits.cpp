/*
 * Builds, hides and tears down the credits panel, a single container on the game layer that holds
 * a dark backing, a logo and the text fields. init reads the current menu style for fonts,
 * positions and the source of the headings, then leaves the finished panel invisible. Showing it
 * is a matter of making the container visible from outside; a touch that begins on it hides it
 * again without destroying anything. Kill undoes init, and init calls it first when a panel still
 * stands.
 */
#include "title/menu/Credits.h"

#include <string>

#include "fenlow/Global.h"
#include "fenlow/cSprite.h"
#include "platform/gpu2d/AssetManager.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/TextureAtlas.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/runtime/Trace.h"
#include "title/core/Game.h"
#include "title/core/Settings.h"
#include "title/core/TGlobalClass.h"
#include "title/menu/MainMenuScreen.h"
#include "title/core/MenuStyle.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/UIText.h"

namespace title {

namespace {

using platform::gpu2d::HAlign;
using platform::gpu2d::VAlign;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0xFF0000;
constexpr float kBackingAlpha = 0.85f;

// The makers of this build.
constexpr const char* kProducers = "Mara Velden\nJonas Ekholm";
constexpr const char* kCopyright = "Copyright Corvane Media.\nAll rights reserved.";
constexpr const char* kGameConcept = "Ada Lind";
constexpr const char* kLeadArtist = "Ilse Navarro";
constexpr const char* kProgrammers = "Jonas Ekholm\nPetra Lund\nOmar Haddad";
constexpr const char* kGraphicArtistsInRows = "Ida Wren  Kai Lund\nDan Ruiz  Eli Marr";
constexpr const char* kGraphicArtistsInColumn = "Tobias Wren\nKira Solberg\nDani Ruiz";
constexpr const char* kQA = "Lena Hart";
constexpr const char* kMusic =
    "Rafael Costa\n\n\n\"Evening Lanterns\" by Ada Brook\n\n\n\"Tide of Glass\" by Emil Stone";
constexpr const char* kSoundEffects = "Sound effects by Rafael Costa";
constexpr const char* kMusicSource = "(music.example.org)";

}  // namespace

// The listener is made once and kept as a member, so that Kill can hand removeEventListener the
// same one that init registered.
Credits::Credits() : touchListener_([this](platform::runtime::Event& e) { touchCredits(e); }) {}

// The module's code may be unloaded after this: drop the handler's code.
Credits::~Credits() { touchListener_.reset(); }

void Credits::init() {
    // Without a game layer no container is made, so whoever shows the panel has to test
    // creditsContainer for null first.
    if (!_global || !_global->_gameS) return;
    // A second init without a Kill in between would otherwise leave the old container, with its
    // listener, on the game layer.
    if (creditsContainer) Kill();
    const MenuStyle& style = MenuStyle::current();
    if (style.textsFromXml) languageXML = TGlobalClass::LanguageXMLList;
    UIText texts(languageXML);
    // Looks a heading up by key only when the style takes its texts from XML. In the other case
    // languageXML has not been set here, and the built-in literal is used instead.
    auto heading = [&](const char* key, const char* literal) {
        return style.textsFromXml ? texts.get(key) : std::string(literal);
    };

    creditsContainer = std::make_shared<platform::gpu2d::Sprite>();
    creditsContainer->setName("creditsContainer");
    _global->_gameS->addChild(creditsContainer);
    creditsContainer->addEventListener(platform::gpu2d::TouchEvent::kTouch, touchListener_);

    blackQuad = std::make_shared<platform::gpu2d::Quad>(600.f, 1024.f, 0x000000);
    blackQuad->setAlpha(kBackingAlpha);
    creditsContainer->addChild(blackQuad);

    // Makes a white, left-aligned, vertically centred field, adds it to the container and returns
    // it, so that callers can change single properties afterwards. The captures are references, so
    // the lambda may only be used inside init.
    auto text = [&](float w, float h, const std::string& value, const MenuStyle::Text& font, float size, float x,
                    float y, const char* name) {
        auto field = std::make_shared<ExtendTextField>(int32_t(w), int32_t(h), value, font.font, size, kWhite, true);
        field->setName(name);
        field->setHAlign(HAlign::left);
        field->setVAlign(VAlign::center);
        field->setX(x);
        field->setY(y);
        creditsContainer->addChild(field);
        return field;
    };
    auto role = [&](float w, float h, const std::string& value, const MenuStyle::Text& font, float size, float x,
                    float y, const char* name) {
        auto field = text(w, h, value, font, size, x, y, name);
        field->setColor(kRed);
        return field;
    };

    // The box is 400 wide at x 100, which leaves 100 on both sides of the 600 wide backing;
    // centring the text in it therefore centres it on the panel.
    creditsTitle = text(400, 150, heading("C_credits_text", "CREDITS"), style.creditsHeading, 60, 300 - 200, 90 - 75,
                        "creditsTitle");
    creditsTitle->setHAlign(HAlign::center);
    producerTitle = role(320, 100, heading("C_producers_text", "PRODUCERS"), style.roleHeading, 32, 20, 170,
                         "producerTitle");
    producerText = text(320, 100, kProducers, style.names, 28, 20, 170 + 60, "producerText");

    const float logoX = style.logoX, logoY = style.logoY;
    std::shared_ptr<platform::gpu2d::Texture> logo;
    // The logo has two possible sources: the atlas the title screen keeps for itself, or the
    // shared asset manager. With the first, the title screen must have fetched titleAtlas before
    // it calls init, or the panel goes without its logo.
    if (style.keepsTitleAtlas) {
        auto& menu = _global->_mainMenuScreen;
        if (menu && menu->titleAtlas) logo = menu->titleAtlas->getTexture("corvanelogo");
    } else if (_global->assetManager) {
        logo = _global->assetManager->getTexture("corvanelogo");
    }
    if (logo) {
        corvaneLogo = std::make_shared<fenlow::cSprite>(logo);
        corvaneLogo->setName("corvaneLogo");
        corvaneLogo->setX(logoX);
        corvaneLogo->setY(logoY);
        creditsContainer->addChild(corvaneLogo);
    } else {
        platform::runtime::Trace::write("Credits: the title atlas has no frame \"corvanelogo\"; no logo is shown");
    }
    // Placed from the style's logo position and not from the sprite, so the line stands in the
    // same place when no logo was found.
    copyRight = text(400, 100, kCopyright, style.smallLines, 20, logoX, logoY + style.copyrightBelowLogo, "copyRight");
    copyRight->setItalic(true);
    copyRight->setSkewX(0.4f);

    gameConceptTitle = role(320, 100, heading("C_game_concept_text", "GAME CONCEPT"), style.roleHeading, 32, 20, 320,
                            "gameConceptTitle");
    gameConceptText = text(150, 50, kGameConcept, style.names, 28, 20, 320 + 70, "gameConceptText");
    leadArtistTitle = role(320, 100, heading("C_lead_artist_text", "LEAD ARTIST"), style.roleHeading, 32, logoX, 320,
                           "leadArtistTitle");
    // The 5 makes up for the different box heights. The concept field starts at 390 and is 50
    // high, this one starts at 385 and is 60 high, so both centre their text on y 415.
    leadArtistText = text(190, 60, kLeadArtist, style.names, 28, logoX, gameConceptText->y() - 5, "leadArtistText");
    programmersTitle = role(320, 100, heading("C_programmers_text", "PROGRAMMERS"), style.roleHeading, 32, 20, 450,
                            "programmersTitle");
    programmersText = text(320, 150, kProgrammers, style.names, 28, 20, 450 + 80, "programmersText");
    // The list of names starts at the top of its box, so a longer list grows downwards and the
    // first name stays where it is.
    programmersText->setVAlign(VAlign::top);
    graphicArtistTitle = role(350, 100, heading("C_graphic_artist_text", "GRAPHIC ARTIST"), style.roleHeading,
                              style.graphicArtistSize, logoX, 450, "graphicArtistTitle");
    graphicArtisText = text(320, 200, style.graphicArtistsInRows ? kGraphicArtistsInRows : kGraphicArtistsInColumn,
                            style.names, 28, logoX, 450 + 20, "graphicArtisText");
    QATitle = role(100, 100, "QA", style.roleHeading, 32, logoX + 100, 610, "QATitle");
    QAText = text(150, 50, kQA, style.names, 28, logoX + 100, 610 + 70, "QAText");
    const std::string music = style.textsFromXml ? "BGM " + texts.get("C_and_text") + " SFX" : "BGM and SFX";
    BGM_SFXTitle = role(200, 100, music, style.names, 27, 20, 610, "BGM_SFXTitle");
    BGM_SFXText = text(style.musicBoxWidth, 200, kMusic, style.musicEntries, style.musicSize, 20, 610 + 70,
                       "BGM_SFXText");
    BGM_SFXInfo = text(320, 200, kSoundEffects, style.smallLines, 20, 30, 610 + 20, "BGM_SFXInfo");
    BGM_SFXInfo2 = text(320, 200, kMusicSource, style.smallLines, 20, 30, 610 + 100, "BGM_SFXInfo2");
    BGM_SFXInfo3 = text(320, 200, kMusicSource, style.smallLines, 20, 30, 610 + 170, "BGM_SFXInfo3");
    // Info starts at 630, which puts the version line at 930; with its height of 60 it ends at
    // 990, inside the 1024 of the backing.
    versionText = text(600, 60, Settings::versionLine(), style.smallLines, 20, 20, BGM_SFXInfo->y() + 300,
                       "versionText");
    versionText->setTouchable(false);

    creditsContainer->setVisible(false);
}

// Reacts to the beginning of a touch alone, so moving or lifting the finger does nothing more. The
// panel is hidden, not disposed, and can be shown again without another init.
void Credits::touchCredits(platform::runtime::Event& event) {
    auto* touch = dynamic_cast<platform::gpu2d::TouchEvent*>(&event);
    if (!touch || !creditsContainer) return;
    const platform::gpu2d::DisplayObject* root =
        _global && _global->_game ? static_cast<const platform::gpu2d::DisplayObject*>(_global->_game.get())
                                  : nullptr;
    if (touch->getTouch(root, platform::gpu2d::TouchPhase::began)) creditsContainer->setVisible(false);
}

void Credits::Kill() {
    if (!creditsContainer) return;
    // The listener goes first, while the container still exists. The children are then removed
    // before the members that share them are dropped, and the container itself leaves the game
    // layer last.
    creditsContainer->removeEventListener(platform::gpu2d::TouchEvent::kTouch, touchListener_);
    creditsContainer->removeChildren(true);
    blackQuad.reset();
    corvaneLogo.reset();
    // A text field added to the class has to be listed here too, or its pointer keeps the removed
    // field alive until the next init or the destructor.
    for (auto* field : {&creditsTitle, &producerTitle, &producerText, &copyRight, &gameConceptTitle, &gameConceptText,
                        &leadArtistTitle, &leadArtistText, &programmersTitle, &programmersText, &graphicArtistTitle,
                        &graphicArtisText, &QATitle, &QAText, &BGM_SFXTitle, &BGM_SFXText, &BGM_SFXInfo,
                        &BGM_SFXInfo2, &BGM_SFXInfo3, &versionText})
        field->reset();
    languageXML.reset();
    creditsContainer->removeFromParent(true);
    creditsContainer.reset();
}

}  // namespace title
