#pragma once

#include <cctype>
#include <sstream>
#include <string>
#include <type_traits>

// The name of one case of a parameterised test, from a few of its values:
// GoogleTest takes only letters, digits and underscores, so every other run
// of characters becomes one underscore, a decimal point "p", a minus sign
// "minus"; an empty text is "empty". Parts are joined with underscores.
namespace case_name {

inline std::string word(const std::string& text) {
    if (text.empty()) return "empty";
    std::string out;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (std::isalnum(c)) out += ch;
        else if (!out.empty() && out.back() != '_') out += '_';
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out.empty() ? "blank" : out;
}

template <class T>
std::string part(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "yes" : "no";
    } else if constexpr (std::is_arithmetic_v<T>) {
        std::ostringstream s;
        s << (value < 0 ? -value : value);
        std::string digits = s.str();
        for (char& c : digits)
            if (c == '.') c = 'p';
        return (value < 0 ? "minus" : "") + digits;
    } else if constexpr (std::is_enum_v<T>) {
        return part(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_pointer_v<T>) {
        return word(value ? std::string(value) : std::string());
    } else {
        return word(std::string(value));
    }
}

inline std::string part(const std::string& text) { return word(text); }

}  // namespace case_name

template <class... T>
std::string caseName(const T&... parts) {
    std::string out;
    ((out += (out.empty() ? "" : "_") + case_name::part(parts)), ...);
    return out;
}
