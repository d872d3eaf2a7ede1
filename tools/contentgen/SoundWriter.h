#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace contentgen {

// Short real MP3s (mono, 44.1 kHz, constant bit rate, no ID3 tags):
// "tune" loops a note sequence a few times, "click" is one short tone,
// "phrase" plays its notes once, "buzz" is a low rough tone.
class SoundWriter {
public:
    static constexpr int kRate = 44100;

    static std::vector<int16_t> synthesize(const nlohmann::json& entry);
    // Empty on failure, with `error` set.
    static std::vector<uint8_t> encodeMp3(const std::vector<int16_t>& samples, std::string& error);
};

}  // namespace contentgen
