// The application folder's code files ship without their debug information,
// which stays in the build folder under a debug link (sanitizer builds keep
// theirs in place for their reports), and the runtime links only what a
// run's first frame needs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Section names of a 64-bit ELF file; empty when the file is not one.
std::set<std::string> sectionNames(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto read = [&](size_t at, size_t n) -> uint64_t {
        uint64_t v = 0;
        if (at + n <= bytes.size()) std::memcpy(&v, bytes.data() + at, n);
        return v;
    };
    std::set<std::string> names;
    if (bytes.size() < 64 || std::memcmp(bytes.data(), "\x7f" "ELF\x02", 5) != 0) return names;
    const uint64_t shoff = read(0x28, 8), shentsize = read(0x3a, 2), shnum = read(0x3c, 2), shstrndx = read(0x3e, 2);
    const uint64_t strtab = read(shoff + shstrndx * shentsize + 0x18, 8);
    for (uint64_t i = 0; i < shnum; ++i) {
        const uint64_t name = read(shoff + i * shentsize, 4);
        if (strtab + name < bytes.size()) names.insert(std::string(bytes.data() + strtab + name));
    }
    return names;
}

TEST(ShippedFiles, CodeInTheApplicationFolderCarriesNoDebugInformationButLinksToIt) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "sanitizer builds keep their debug information";
#endif
    std::vector<fs::path> code;
    for (const auto& e : fs::directory_iterator(QX_APP_DIR)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() == ".so" || name == "qxrun" || name == "qxgamewrapper") code.push_back(e.path());
    }
    ASSERT_GE(code.size(), 7u) << "the modules, the platform library and the two programs";
    for (const auto& file : code) {
        const auto names = sectionNames(file);
        ASSERT_TRUE(names.count(".text")) << file << " is not an ELF file";
        EXPECT_FALSE(names.count(".debug_info")) << file;
        EXPECT_TRUE(names.count(".gnu_debuglink")) << file;
        const fs::path debug = fs::path(QX_BINARY_DIR) / "debug" / (file.filename().string() + ".debug");
        EXPECT_TRUE(sectionNames(debug).count(".debug_info")) << debug;
    }
}

// The libraries a file names to the dynamic loader (readelf's reading).
std::set<std::string> neededLibraries(const fs::path& file) {
    std::set<std::string> out;
    FILE* p = popen(("readelf -d '" + file.string() + "' 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        const std::string l = line;
        const size_t open = l.find("Shared library: ["), close = l.find(']');
        if (l.find("(NEEDED)") != std::string::npos && open != std::string::npos && close != std::string::npos)
            out.insert(l.substr(open + 17, close - open - 17));
    }
    pclose(p);
    return out;
}

TEST(ShippedFiles, TheRuntimeLinksNeitherNotificationsNorAMidiSynthesiser) {
    const auto needed = neededLibraries(fs::path(QX_APP_DIR) / "libqxplatform.so");
    ASSERT_TRUE(needed.count("libSDL2-2.0.so.0")) << "readelf read the runtime";
    EXPECT_FALSE(needed.count("libnotify.so.4")) << "opened when the first notification is shown";
    EXPECT_FALSE(needed.count("libSDL2_mixer-2.0.so.0")) << "it brings a MIDI synthesiser and its sound servers";
}

}  // namespace
