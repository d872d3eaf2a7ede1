/*
 * Keeps sounds under text keys in a std::map whose order, and so whose idea of equal keys, comes
 * from string_compare. Two ASCII keys are compared as bytes; otherwise both are first turned into
 * UTF-16.
 */
#include "fenlow/sound/StringMap.h"

#include <algorithm>
#include <type_traits>

namespace fenlow::sound {

namespace {

// UTF-8 to UTF-16 code units; a byte that starts no valid sequence stands
// for itself, so every text has one spelling.
std::u16string utf16(const std::string& s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        char32_t cp = b;
        char32_t least = 0;
        if (b >= 0xC2 && b <= 0xDF) extra = 1, cp = b & 0x1F, least = 0x80;
        else if (b >= 0xE0 && b <= 0xEF) extra = 2, cp = b & 0x0F, least = 0x800;
        else if (b >= 0xF0 && b <= 0xF4) extra = 3, cp = b & 0x07, least = 0x10000;
        // The bounds test comes before the loop reads s[i + k]. An ASCII byte has extra 0, so it
        // takes the !ok branch below and is copied as one unit.
        bool ok = extra > 0 && i + extra < s.size();
        for (size_t k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        // `least` turns down overlong forms: E0 80 80 decodes to 0, below 0x800.
        ok = ok && cp >= least && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        if (!ok) {
            out.push_back(char16_t(b));
            ++i;
            continue;
        }
        // U+1F600 leaves 0xF600, giving D83D DE00. It thus sorts before U+FFFD, which byte order
        // would put first.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
        i += extra + 1;
    }
    return out;
}

bool ascii(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

template <class Text>
int32_t compareUnits(const Text& a, const Text& b) {
    using Unit = std::make_unsigned_t<typename Text::value_type>;
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int32_t ua = static_cast<Unit>(a[i]);
        const int32_t ub = static_cast<Unit>(b[i]);
        if (ua != ub) return ua - ub;
    }
    // With no unit different, length decides: "click1" against "click10" gives 6 - 7 = -1.
    return static_cast<int32_t>(a.size()) - static_cast<int32_t>(b.size());
}

}  // namespace

int32_t StringMap::string_compare(const std::string& a, const std::string& b) {
    // Sound names are plain ASCII: one byte, one unit.
    if (ascii(a) && ascii(b)) return compareUnits(a, b);
    return compareUnits(utf16(a), utf16(b));
}

bool StringMap::Set(const std::string& key, std::shared_ptr<audio_Sound> value) {
    // try_emplace gets a copy, so `value` is still whole for the move when the key exists.
    auto [it, inserted] = map_.try_emplace(key, value);
    if (!inserted) it->second = std::move(value);
    return inserted;
}

bool StringMap::Contains(const std::string& key) const { return map_.count(key) != 0; }

std::shared_ptr<audio_Sound> StringMap::Get(const std::string& key) const {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : it->second;
}

}  // namespace fenlow::sound
