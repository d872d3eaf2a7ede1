/*
 * Registers font files under face names for the vector font code and keeps a process-wide set of
 * those names. The set is ordered, so enumerateFonts() needs no sort, and a face registered twice
 * appears once.
 */
#include "platform/runtime/Font.h"

#include <set>

#include <SDL_ttf.h>

#include "platform/gpu2d/VectorFont.h"

namespace platform::runtime {

namespace {
std::set<std::string>& embedded() {
    static std::set<std::string> faces;
    return faces;
}
}  // namespace

bool Font::registerFont(const std::string& face, const std::string& file, std::string* error) {
    // Starts SDL_ttf on first need; the test open below depends on it.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (error) *error = std::string("the font engine cannot start: ") + TTF_GetError();
        return false;
    }
    // Opened here so a bad file is reported now, not as blank text later.
    if (!gpu2d::VectorFont::openFile(file, 12)) {
        if (error) *error = "cannot open the font file " + file + ": " + TTF_GetError();
        return false;
    }
    // Reached only after the file has opened, so a failed call leaves an earlier registration of
    // the face in place.
    gpu2d::VectorFont::registerFace(face, file);
    embedded().insert(face);
    return true;
}

bool Font::isEmbedded(const std::string& face) { return embedded().count(face) > 0; }

std::vector<std::string> Font::enumerateFonts() { return {embedded().begin(), embedded().end()}; }

}  // namespace platform::runtime
