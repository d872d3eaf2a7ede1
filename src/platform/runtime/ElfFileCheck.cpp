/*
 * Checks that an ELF file's header, program header table and loadable segments all lie within its
 * size. The two problemWith overloads differ in how they fetch bytes, and each hands its reader to
 * the check template. That reads and validates the header, then loads the table the header
 * describes and tests the segments, stopping at the first problem. An empty string means no
 * problem at every stage. The order matters, because the table's place and length come from header
 * fields that must be bounded before use.
 */
#include "platform/runtime/ElfFileCheck.h"

#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace platform::runtime {

namespace {

using Header = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);

#if __SIZEOF_POINTER__ == 8
constexpr unsigned char kNativeClass = ELFCLASS64;
#else
constexpr unsigned char kNativeClass = ELFCLASS32;
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kNativeData = ELFDATA2LSB;
#else
constexpr unsigned char kNativeData = ELFDATA2MSB;
#endif

std::string cutShort(const char* what, uint64_t end, uint64_t size) {
    return std::string("it is cut short: ") + what + " ends at byte " + std::to_string(end) + " of a file of " +
           std::to_string(size) + " bytes";
}

// What the header says wrong, or empty.
std::string headerProblem(const Header& h, uint64_t size) {
    if (std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0) return "it is not an ELF file";
    if (h.e_ident[EI_CLASS] != kNativeClass || h.e_ident[EI_DATA] != kNativeData)
        return "it is an ELF file of another kind of machine";
    if (h.e_phnum == 0) return "it has no program headers";
    // The table is read straight into an array of ProgramHeader, so an entry of another size would
    // shift all the fields after the first one.
    if (h.e_phentsize != sizeof(ProgramHeader)) return "its program headers are damaged";
    const uint64_t table = uint64_t(h.e_phnum) * sizeof(ProgramHeader);
    // Comparing the offset first keeps the subtraction from wrapping, and the test avoids the sum,
    // which could overflow. With size 1000, offset 900 and a table of 112 bytes, 112 > 100 fails
    // and the message gives byte 1012.
    if (h.e_phoff > size || table > size - h.e_phoff) return cutShort("its program header table", h.e_phoff + table, size);
    return {};
}

std::string segmentsProblem(const ProgramHeader* headers, size_t count, uint64_t size) {
    for (size_t i = 0; i < count; ++i) {
        const ProgramHeader& p = headers[i];
        if (p.p_type != PT_LOAD) continue;
        // The size in the file counts here, not the size in memory: the extra memory of a segment
        // is zero-filled and needs no bytes in the file.
        if (p.p_offset > size || p.p_filesz > size - p.p_offset)
            return cutShort("a loadable segment", uint64_t(p.p_offset) + p.p_filesz, size);
    }
    return {};
}

std::string tooShort(uint64_t size) {
    return "it is too short for a shared library (" + std::to_string(size) + " bytes)";
}

bool readAt(int fd, void* out, size_t length, uint64_t offset) {
    auto* at = static_cast<char*>(out);
    while (length > 0) {
        // pread may return fewer bytes than asked, so the loop advances all three positions until
        // the length is used up.
        const ssize_t n = ::pread(fd, at, length, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the end of the file, which can happen if the file shrank after its size was
        // taken.
        if (n <= 0) return false;
        at += n;
        length -= size_t(n);
        offset += uint64_t(n);
    }
    return true;
}

// The whole check over a reader of (out, length, offset) within the file's `size` bytes.
template <class Read>
std::string check(uint64_t size, Read read) {
    // This must precede the first read, since the in-memory reader copies without a bounds check
    // of its own.
    if (size < sizeof(Header)) return tooShort(size);
    Header h;
    if (!read(&h, sizeof h, 0)) return "it cannot be read";
    if (auto why = headerProblem(h, size); !why.empty()) return why;
    std::vector<ProgramHeader> table(h.e_phnum);
    if (!read(table.data(), table.size() * sizeof(ProgramHeader), h.e_phoff)) return "it cannot be read";
    return segmentsProblem(table.data(), table.size(), size);
}

}  // namespace

std::string ElfFileCheck::problemWith(const uint8_t* bytes, uint64_t size) {
    // Every read lies inside the bytes: the header check bounds the table.
    return check(size, [bytes](void* out, size_t length, uint64_t offset) {
        std::memcpy(out, bytes + offset, length);
        return true;
    });
}

std::string ElfFileCheck::problemWith(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string("it cannot be opened: ") + std::strerror(errno);
    // Closes the descriptor on each return below, including the early ones.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asking the open descriptor rather than the path ties the size to the same file that is then
    // read.
    if (::fstat(fd, &st) != 0) return std::string("it cannot be read: ") + std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    return check(uint64_t(st.st_size),
                 [fd](void* out, size_t length, uint64_t offset) { return readAt(fd, out, length, offset); });
}

}  // namespace platform::runtime
