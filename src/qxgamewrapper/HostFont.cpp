/*
 * Registers the host's face from the application folder on demand and writes a reported failure to
 * the trace.
 */
#include "qxgamewrapper/HostFont.h"

#include <string>

#include "platform/runtime/FileStorage.h"
#include "platform/runtime/Font.h"
#include "platform/runtime/Trace.h"

namespace qxgamewrapper {

void HostFont::ensureRegistered() {
    static bool tried = false;
    if (tried || platform::runtime::Font::isEmbedded(FACE)) return;
    // Set before the attempt, so a failed registration is neither retried nor traced again.
    tried = true;
    std::string error;
    const std::string file = platform::runtime::FileStorage::applicationDirectory() + "/" + FILE;
    if (!platform::runtime::Font::registerFont(FACE, file, &error)) platform::runtime::Trace::write(error);
}

}  // namespace qxgamewrapper
