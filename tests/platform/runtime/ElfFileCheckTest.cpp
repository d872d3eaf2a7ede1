// Whether a module file is whole before the dynamic loader maps it, on
// copies of a real module cut or damaged at the places that matter.
#include "platform/runtime/ElfFileCheck.h"

#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using platform::runtime::ElfFileCheck;

namespace {

// An unreadable module gives an empty vector, not an error; the size check in SetUp is what
// catches that.
std::vector<uint8_t> moduleBytes() {
    std::ifstream in(std::string(QX_TEST_MODULE_DIR) + "/probe_alpha.so", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies the header out, because a byte buffer promises no alignment for the struct. The caller
// must have at least a full header's worth of bytes.
ElfW(Ehdr) headerOf(const std::vector<uint8_t>& bytes) {
    ElfW(Ehdr) h;
    std::memcpy(&h, bytes.data(), sizeof h);
    return h;
}

// The end of the loadable segment that ends last in the file.
size_t loadableEnd(const std::vector<uint8_t>& bytes) {
    const auto h = headerOf(bytes);
    size_t end = 0;
    for (size_t i = 0; i < h.e_phnum; ++i) {
        ElfW(Phdr) p;
        std::memcpy(&p, bytes.data() + h.e_phoff + i * sizeof p, sizeof p);
        // Counts the bytes stored in the file, not the size in memory, which may be larger for
        // zero-filled data that a file does not hold.
        if (p.p_type == PT_LOAD) end = std::max(end, size_t(p.p_offset + p.p_filesz));
    }
    return end;
}

// One way to spoil a good module, with the text the check should then give. The name becomes part
// of the test's name, so it must be unique and made of letters and digits.
struct Damage {
    const char* name;
    // Works on the bytes in place and may shorten them, even to nothing.
    std::function<void(std::vector<uint8_t>&)> apply;
    const char* problemHas;  // empty: the file is whole
};

// Writes a spoiled copy of the module to a temporary file for each case, keeping the same bytes in
// memory so that both forms of the check can be compared.
class ElfFileCheckCases : public ::testing::TestWithParam<Damage> {
protected:
    void SetUp() override {
        bytes_ = moduleBytes();
        // Has to come before the damage: the functions read headers and index into the buffer
        // without checks of their own.
        ASSERT_GT(bytes_.size(), 4096u);
        GetParam().apply(bytes_);
        file_ = std::filesystem::path(::testing::TempDir()) / ("qx-elf-check-" + std::to_string(::getpid()) + ".so");
        // Opening truncates the file, and the unnamed stream closes at the end of the statement,
        // so the check sees exactly these bytes, down to none in the empty case.
        std::ofstream(file_, std::ios::binary).write(reinterpret_cast<const char*>(bytes_.data()),
                                                     std::streamsize(bytes_.size()));
    }
    void TearDown() override { std::filesystem::remove(file_); }

    std::vector<uint8_t> bytes_;
    std::filesystem::path file_;
};

TEST_P(ElfFileCheckCases, FileAndBytesGiveTheSameAnswer) {
    const std::string fromBytes = ElfFileCheck::problemWith(bytes_.data(), bytes_.size());
    const std::string expected = GetParam().problemHas;
    // The empty text needs its own branch, because searching for "" succeeds in any string and
    // would let a false complaint about a whole file pass.
    if (expected.empty())
        EXPECT_EQ(fromBytes, "");
    else
        EXPECT_NE(fromBytes.find(expected), std::string::npos) << fromBytes;
    // The path version must give the identical text, not just some complaint as well.
    EXPECT_EQ(ElfFileCheck::problemWith(file_.string()), fromBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ElfFileCheckCases,
    ::testing::Values(
        Damage{"Whole", [](std::vector<uint8_t>&) {}, ""},
        Damage{"SectionHeadersCutOff",  // the dynamic loader never reads them
               [](std::vector<uint8_t>& b) { b.resize(loadableEnd(b)); }, ""},
        Damage{"LastSegmentShortByOneByte", [](std::vector<uint8_t>& b) { b.resize(loadableEnd(b) - 1); },
               "it is cut short: a loadable segment ends at byte"},
        Damage{"CutAmidTheSegments", [](std::vector<uint8_t>& b) { b.resize(loadableEnd(b) / 2); }, "it is cut short"},
        Damage{"OnlyTheHeader", [](std::vector<uint8_t>& b) { b.resize(sizeof(ElfW(Ehdr))); },
               "it is cut short: its program header table ends at byte"},
        Damage{"ShorterThanAHeader", [](std::vector<uint8_t>& b) { b.resize(20); },
               "it is too short for a shared library (20 bytes)"},
        Damage{"Empty", [](std::vector<uint8_t>& b) { b.clear(); }, "it is too short for a shared library (0 bytes)"},
        Damage{"NotElf", [](std::vector<uint8_t>& b) { b[0] = 'M'; }, "it is not an ELF file"},
        Damage{"OtherWordSize", [](std::vector<uint8_t>& b) { b[EI_CLASS] = ELFCLASS32; },
               "it is an ELF file of another kind of machine"},
        Damage{"ProgramHeaderTableFarOff",
               [](std::vector<uint8_t>& b) {
                   // The offset is 8 below the largest value, so adding the size of the table
                   // wraps round to a small number. A check that only compares the sum with the
                   // file size would let it through.
                   auto h = headerOf(b);
                   h.e_phoff = ~ElfW(Off)(0) - 8;  // an end past any size, wrapping
                   std::memcpy(b.data(), &h, sizeof h);
               },
               "it is cut short: its program header table"},
        Damage{"SegmentOffsetFarOff",
               [](std::vector<uint8_t>& b) {
                   // Spoils only the first loadable segment and then returns; the others keep
                   // valid offsets, so the check has to look at each one and not just at the last.
                   const auto h = headerOf(b);
                   for (size_t i = 0; i < h.e_phnum; ++i) {
                       ElfW(Phdr) p;
                       uint8_t* at = b.data() + h.e_phoff + i * sizeof p;
                       std::memcpy(&p, at, sizeof p);
                       if (p.p_type != PT_LOAD) continue;
                       // Four below the largest value: adding a stored size of five bytes or more
                       // wraps past zero.
                       p.p_offset = ~ElfW(Off)(0) - 4;
                       std::memcpy(at, &p, sizeof p);
                       return;
                   }
               },
               "it is cut short: a loadable segment"},
        Damage{"NoProgramHeaders",
               [](std::vector<uint8_t>& b) {
                   auto h = headerOf(b);
                   // Leaves the table itself in place and only sets its count to zero, which would
                   // otherwise make a loop over the segments pass with nothing looked at.
                   h.e_phnum = 0;
                   std::memcpy(b.data(), &h, sizeof h);
               },
               "it has no program headers"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST(ElfFileCheck, NamesAFileItCannotTakeInHand) {
    EXPECT_EQ(ElfFileCheck::problemWith(::testing::TempDir()), "it is not a regular file");
    const std::string missing = ElfFileCheck::problemWith(::testing::TempDir() + "/qx-no-such-module.so");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the reason after it open.
    EXPECT_EQ(missing.rfind("it cannot be opened: ", 0), 0u) << missing;
}

}  // namespace
