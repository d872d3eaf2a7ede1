#pragma once

#include <memory>

#include "platform/runtime/EventDispatcher.h"

namespace fenlow {
class Global;
class cSprite;
}  // namespace fenlow
namespace platform::gpu2d {
class Quad;
class Sprite;
}  // namespace platform::gpu2d
namespace pugi {
class xml_document;
}

namespace title {

class ExtendTextField;

// The credits panel over the title screen: built hidden with every build of
// the title screen, shown by its CREDITS item, hidden by any touch on it and
// disposed by the title screen's Kill.
class Credits {
public:
    Credits();
    ~Credits();
    Credits(const Credits&) = delete;
    Credits& operator=(const Credits&) = delete;

    fenlow::Global* _global = nullptr;
    // Every element of the panel; its visibility is the panel's state.
    std::shared_ptr<platform::gpu2d::Sprite> creditsContainer;

    // Builds the panel, hidden, on top of the game layer.
    void init();
    // Takes the panel off the game layer and disposes it.
    void Kill();

private:
    void touchCredits(platform::runtime::Event& event);

    std::shared_ptr<platform::gpu2d::Quad> blackQuad;
    std::shared_ptr<fenlow::cSprite> corvaneLogo;
    std::shared_ptr<ExtendTextField> creditsTitle, producerTitle, producerText, copyRight, gameConceptTitle,
        gameConceptText, leadArtistTitle, leadArtistText, programmersTitle, programmersText, graphicArtistTitle,
        graphicArtisText, QATitle, QAText, BGM_SFXTitle, BGM_SFXText, BGM_SFXInfo, BGM_SFXInfo2, BGM_SFXInfo3,
        versionText;
    std::shared_ptr<pugi::xml_document> languageXML;
    platform::runtime::EventListener touchListener_;
};

}  // namespace title
