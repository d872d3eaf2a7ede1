#pragma once

#include "title/core/TitleProfile.h"

// A title's name as the parameterised tests are named after it.
inline const char* titleName(title::TitleId id) {
    switch (id) {
    case title::TitleId::Orrick:
        return "Orrick";
    case title::TitleId::Caldrin:
        return "Caldrin";
    case title::TitleId::Selvane:
        break;
    }
    return "Selvane";
}
