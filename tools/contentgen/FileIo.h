#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace contentgen {

// Whole-file reads and writes; a write creates missing folders and goes
// through a temporary file so a failed run never leaves a half file behind.
class FileIo {
public:
    static bool read(const std::string& path, std::vector<uint8_t>& out, std::string& error);
    static bool readText(const std::string& path, std::string& out, std::string& error);
    static bool write(const std::string& path, const void* data, size_t size, std::string& error);
    static bool write(const std::string& path, const std::vector<uint8_t>& data, std::string& error) {
        return write(path, data.data(), data.size(), error);
    }
    static bool write(const std::string& path, const std::string& text, std::string& error) {
        return write(path, text.data(), text.size(), error);
    }
};

}  // namespace contentgen
