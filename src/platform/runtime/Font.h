#pragma once

#include <string>
#include <vector>

namespace platform::runtime {

// The outline fonts an application embeds: a face name and the font file
// of the application that draws it. Text fields that embed fonts use only
// these faces.
class Font {
public:
    // Registers (or replaces) a face; false with a message naming the file
    // when it cannot be opened as a font.
    static bool registerFont(const std::string& face, const std::string& file, std::string* error = nullptr);
    static bool isEmbedded(const std::string& face);
    // The embedded face names, sorted.
    static std::vector<std::string> enumerateFonts();
};

}  // namespace platform::runtime
