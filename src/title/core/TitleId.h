#pragma once

namespace title {

enum class TitleId { Selvane, Orrick, Caldrin };

// The one of three per-title values that belongs to `id`.
template <class T>
const T& byTitle(TitleId id, const T& selvane, const T& orrick, const T& caldrin) {
    switch (id) {
    case TitleId::Orrick:
        return orrick;
    case TitleId::Caldrin:
        return caldrin;
    case TitleId::Selvane:
        break;
    }
    return selvane;
}

}  // namespace title
