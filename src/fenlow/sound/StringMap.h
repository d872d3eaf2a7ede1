#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace fenlow::sound {

class audio_Sound;

// An ordered map from text keys to sounds, in the order of string_compare:
// UTF-16 code units compared one by one, a proper prefix first.
class StringMap {
public:
    // Negative when `a` sorts first, 0 for equal keys.
    static int32_t string_compare(const std::string& a, const std::string& b);

    struct Order {
        bool operator()(const std::string& a, const std::string& b) const { return string_compare(a, b) < 0; }
    };

    // False when the key was present (its value is then replaced).
    bool Set(const std::string& key, std::shared_ptr<audio_Sound> value);
    bool Contains(const std::string& key) const;
    // The value under the key, or none.
    std::shared_ptr<audio_Sound> Get(const std::string& key) const;

private:
    std::map<std::string, std::shared_ptr<audio_Sound>, Order> map_;
};

}  // namespace fenlow::sound
