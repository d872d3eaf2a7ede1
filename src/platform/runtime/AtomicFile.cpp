/*
 * Content goes through two stages: write() fills a file named after the target plus ".tmp", then
 * hands it to moveInto(), which also serves callers that bring a finished file of their own. Until
 * the rename succeeds the target keeps its old content, and a failed write or rename removes the
 * temporary file. The temporary name depends on the target alone, so two writes to one path must
 * not overlap.
 */
#include "platform/runtime/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace platform::runtime {

namespace {
std::string errnoText() { return std::strerror(errno); }

// A single write may take fewer bytes than asked: if 4 of 10 go out, the next call sends the
// remaining 6 from p + 4. A signal (EINTR) just retries. On false, errno still holds the cause for
// the caller's message.
bool writeAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

bool AtomicFile::write(const std::string& path, const std::string& bytes, const std::string& kind,
                       std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    const std::string folder = std::filesystem::path(path).parent_path().string();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    // A folder that already exists is no error, and with no folder in the path `ec` stays clear.
    if (ec) return fail("cannot create folder \"" + folder + "\" for " + kind + " \"" + path + "\": " + ec.message());

    const std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot write " + kind + " \"" + tmp + "\": " + errnoText());
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // Read before close() and unlink(), either of which may overwrite errno.
    std::string why = ok ? "" : errnoText();
    // Closing can report a late write error; an earlier cause keeps its message.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = errnoText();
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return fail("cannot write " + kind + " \"" + tmp + "\": " + why);
    }
    return moveInto(tmp, path, kind, error);
}

bool AtomicFile::moveInto(const std::string& from, const std::string& path, const std::string& kind,
                          std::string* error) {
    if (::rename(from.c_str(), path.c_str()) != 0) {
        const std::string why = errnoText();
        ::unlink(from.c_str());
        if (error) *error = "cannot replace " + kind + " \"" + path + "\": " + why;
        return false;
    }
    // The rename itself must survive a power cut.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace platform::runtime
