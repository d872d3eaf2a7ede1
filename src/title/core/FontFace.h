#pragma once

#include <string>

namespace title {

// A registered font face and the size a text is drawn at.
struct FontFace {
    std::string font;
    float size = 12;
};

}  // namespace title
