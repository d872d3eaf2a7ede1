/*
 * Moves whole files between disk and memory and reports a failure as false plus a message in the
 * caller's error string. Text reading goes through the byte reader and copies its result. Writing
 * fills path plus ".tmp" first and renames that over the target as the last step, so the old
 * content stays in place until then.
 */
#include "FileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace contentgen {

bool FileIo::read(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

bool FileIo::readText(const std::string& path, std::string& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!read(path, bytes, error)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool FileIo::write(const std::string& path, const void* data, size_t size, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    // A bare file name has no parent, so nothing is created and ec stays clear.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (ec) {
        error = "cannot create the folder of " + path + ": " + ec.message();
        return false;
    }
    std::string temp = path + ".tmp";
    {
        // The inner scope closes the stream before the rename; Windows refuses to rename a file
        // that is still open.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + temp + ": " + std::strerror(errno);
            return false;
        }
        out.write(static_cast<const char*>(data), std::streamsize(size));
        if (!out) {
            error = "cannot write " + temp;
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        error = "cannot move " + temp + " to " + path + ": " + ec.message();
        // The message is built before this cleanup because remove overwrites ec.
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace contentgen
