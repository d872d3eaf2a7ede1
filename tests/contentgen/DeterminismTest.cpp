/*
 * Runs the content generator twice over the same manifests, with 8 and then 3 as the argument to
 * run, and requires the two output trees to match byte for byte. Each tree is read into a map from
 * relative path to contents, so the trees can be compared although their roots differ. A second
 * test gives the generator a directory without manifests and expects a failure that names the
 * absent one. Both tests work in temporary directories that carry the process id.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "ContentGenerator.h"
#include "FileIo.h"

namespace fs = std::filesystem;

namespace {
std::map<std::string, std::vector<uint8_t>> readTree(const fs::path& root) {
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::string error;
        // The key is the path below the root, so a file in tree "a" and its twin in tree "b" get
        // the same name.
        contentgen::FileIo::read(e.path().string(), out[fs::relative(e.path(), root).string()], error);
    }
    return out;
}
}  // namespace

TEST(ContentGenerator, SameManifestsGiveTheSameBytesWhateverTheThreads) {
    const fs::path base = fs::temp_directory_path() / ("contentgen-det-" + std::to_string(::getpid()));
    fs::remove_all(base);
    const std::string manifests = std::string(QX_SOURCE_DIR) + "/tools/contentgen/manifests";
    const std::string fonts = "/usr/share/fonts/truetype/dejavu";
    std::vector<std::string> errors;
    ASSERT_TRUE(contentgen::ContentGenerator(manifests, (base / "a").string(), fonts).run(8, errors))
        << (errors.empty() ? "" : errors.front());
    ASSERT_TRUE(contentgen::ContentGenerator(manifests, (base / "b").string(), fonts).run(3, errors))
        << (errors.empty() ? "" : errors.front());
    auto a = readTree(base / "a"), b = readTree(base / "b");
    // The floor keeps two empty or nearly empty trees from passing as equal.
    ASSERT_GT(a.size(), 900u);
    // Equal counts, with each name of a found in b below, also prove that b holds no extra file.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        auto it = b.find(name);
        ASSERT_NE(it, b.end()) << name;
        EXPECT_TRUE(bytes == it->second) << name << " differs between runs";
    }
    fs::remove_all(base);
}

TEST(ContentGenerator, AMissingManifestIsAnErrorNamingIt) {
    const fs::path dir = fs::temp_directory_path() / ("contentgen-empty-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::string> errors;
    EXPECT_FALSE(contentgen::ContentGenerator(dir.string(), (dir / "out").string(), "/usr/share/fonts/truetype/dejavu")
                     .run(2, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("common.json"), std::string::npos) << errors.front();
    fs::remove_all(dir);
}
