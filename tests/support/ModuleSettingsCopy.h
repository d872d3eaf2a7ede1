#pragma once

#include <string>

// A copy of a title module file whose embedded settings give one element
// another text: the settings are data the module carries, so a test can
// have the shipped module with, say, its connectivity address on a loopback
// server. The element's text may not grow; the bytes it frees become blanks
// after the element, which the settings reader skips, so every other byte
// of the module stays as built.
class ModuleSettingsCopy {
public:
    // Writes `to` from `from` with "<element>old</element>" (found exactly
    // once) changed to `text`. False with `error` naming what failed.
    static bool write(const std::string& from, const std::string& to, const std::string& element,
                      const std::string& text, std::string* error);

    ModuleSettingsCopy() = delete;
};
