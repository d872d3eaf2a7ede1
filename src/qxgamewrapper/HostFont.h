#pragma once

namespace qxgamewrapper {

// The font the host embeds for its own texts.
class HostFont {
public:
    static constexpr const char* FACE = "Cooper Black";
    // The font file, in the application folder.
    static constexpr const char* FILE = "fonts/CooperBlack.ttf";

    // Registers the face once; a missing file is reported once and the
    // texts fall back to the default face.
    static void ensureRegistered();
};

}  // namespace qxgamewrapper
