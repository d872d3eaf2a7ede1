/*
 * Builds small WAV files in memory and writes them to disk, so that the audio tests need no sample
 * files.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace audiotest {

// A 16-bit stereo PCM WAV file of `frames` frames with every sample `level`.
inline std::vector<uint8_t> wav(size_t frames, int16_t level, int rate = 44100) {
    std::vector<uint8_t> b;
    // WAV fields are little-endian, so the lowest byte goes first.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) b.push_back(uint8_t(v >> (8 * i))); };
    // Four bytes per frame: two channels of two bytes. 22050 frames make 88200.
    const uint32_t data = uint32_t(frames * 4);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // Counts everything after this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the
    // data header, then the samples.
    u32(36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(2);
    u32(uint32_t(rate));
    u32(uint32_t(rate * 4));
    u16(4);
    u16(16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(data);
    for (size_t i = 0; i < frames * 2; ++i) u16(uint16_t(level));
    return b;
}

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace audiotest
