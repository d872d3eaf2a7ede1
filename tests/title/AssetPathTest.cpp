/*
 * Checks two helpers of the fenlow library. The asset-path tests fill static lists, then call
 * getters that hand out one entry per call and move a counter, until the list runs out and an
 * empty string comes back. Lists, counters and folders are static and outlive a test, so the
 * fixture clears them around each one. The maxCrypto tests work on its single shared instance:
 * path splitting runs through a table, and the random ranges draw from title::Random, which must
 * be seeded first for a repeatable run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "fenlow/Global.h"
#include "fenlow/assetPath.h"
#include "fenlow/maxCrypto.h"
#include "title/core/Random.h"

using fenlow::assetPath;
using fenlow::maxCrypto;

namespace {

class AssetPathTest : public testing::Test {
protected:
    void SetUp() override {
        // reset empties the lists and counters but leaves the folders alone, so start has to set
        // those.
        assetPath::reset();
        assetPath::start("data_selvane/graphic/sd/", "data_selvane/sounds/");
    }
    void TearDown() override {
        assetPath::reset();
        // Dropping the instance keeps the assetEncrypt flag that one test switches on from
        // reaching the next.
        fenlow::Global::destroyInstance();
    }
    // Takes a plain function pointer, which works because the getters are static. Ask for more
    // calls than there are entries to see what follows the end.
    static std::vector<std::string> drain(std::string (*next)(), int calls) {
        std::vector<std::string> got;
        for (int i = 0; i < calls; ++i) got.push_back(next());
        return got;
    }
};

TEST_F(AssetPathTest, SoundsAreHandedOutInOrderThenEmptyUntilReset) {
    assetPath::soundAr = {"Title1.mp3", "HOG1.mp3"};
    EXPECT_EQ(drain(&assetPath::getSounds, 5),
              (std::vector<std::string>{"data_selvane/sounds/Title1.mp3", "data_selvane/sounds/HOG1.mp3", "", "", ""}));
    // Five calls leave the counter at 2: it stops at the list's size and does not count the empty
    // answers.
    EXPECT_EQ(assetPath::soundArCnt, 2);
    assetPath::reset();
    EXPECT_TRUE(assetPath::soundAr.empty());
    EXPECT_EQ(assetPath::soundArCnt, 0);
    EXPECT_EQ(assetPath::graphicsPath, "data_selvane/graphic/sd/") << "the folders stay set";
    EXPECT_EQ(assetPath::soundsPath, "data_selvane/sounds/");
}

TEST_F(AssetPathTest, NamesComeBareAndAnEmptyListYieldsNothing) {
    EXPECT_EQ(assetPath::getSoundsName(), "");
    EXPECT_EQ(assetPath::soundNameArCnt, 0);
    assetPath::soundNameAr = {"hog1", "Minigame1"};
    EXPECT_EQ(drain(&assetPath::getSoundsName, 3), (std::vector<std::string>{"hog1", "Minigame1", ""}));
    EXPECT_EQ(assetPath::soundArCnt, 0) << "the two counters are separate";
}

TEST_F(AssetPathTest, ANewListWithoutResetKeepsTheCounter) {
    assetPath::soundAr = {"a.mp3", "b.mp3"};
    assetPath::getSounds();
    assetPath::getSounds();
    // The counter already stands at 2, so the new list is entered at index 2: z.mp3 comes out,
    // while x.mp3 and y.mp3 are skipped.
    assetPath::soundAr = {"x.mp3", "y.mp3", "z.mp3"};
    EXPECT_EQ(drain(&assetPath::getSounds, 2), (std::vector<std::string>{"data_selvane/sounds/z.mp3", ""}));
}

TEST_F(AssetPathTest, ABadCounterYieldsNothing) {
    assetPath::soundAr = {"a.mp3"};
    // One index below the list and one far beyond its single entry; both must be refused before
    // the list is read.
    assetPath::soundArCnt = -3;
    EXPECT_EQ(assetPath::getSounds(), "");
    assetPath::soundArCnt = INT_MAX;
    EXPECT_EQ(assetPath::getSounds(), "");
}

TEST_F(AssetPathTest, EncryptedAssetsSwapTheSoundExtension) {
    fenlow::Global::getInstance().assetEncrypt = true;
    // One name with an extension to replace and one without, where the new extension is simply
    // added.
    assetPath::soundAr = {"HOG1.mp3", "plain"};
    EXPECT_EQ(assetPath::getSounds(), "data_selvane/sounds/HOG1.CorvaneS");
    EXPECT_EQ(assetPath::getSounds(), "data_selvane/sounds/plain.CorvaneS");
    assetPath::soundNameAr = {"Minigame1"};
    EXPECT_EQ(assetPath::getSoundsName(), "Minigame1");
}

TEST_F(AssetPathTest, ResetGivesNewEmptyLists) {
    assetPath::imageAr = {"HO1_A.ean"};
    assetPath::xmlAr = {"HO1_A.xml"};
    assetPath::soundNameAr = {"a"};
    // Moves the counter to 1 first, since otherwise finding 0 after reset would show nothing.
    assetPath::getSoundsName();
    assetPath::reset();
    EXPECT_TRUE(assetPath::imageAr.empty());
    EXPECT_TRUE(assetPath::xmlAr.empty());
    EXPECT_TRUE(assetPath::soundNameAr.empty());
    EXPECT_EQ(assetPath::soundNameArCnt, 0);
}

TEST(MaxCrypto, PathSplitting) {
    const maxCrypto& m = maxCrypto::getInstance();
    // An extension starts at the last dot, but only if no separator of either kind follows it, so
    // "a.b/c" has none. The folder is cut at the last slash, and a backslash counts only when
    // there is no slash: "a/b\c.xml" gives "b\c.xml", but "a\c.xml" gives "c.xml".
    const struct {
        const char* path;
        const char* noExt;
        const char* ext;
        const char* noDir;
        const char* bare;
    } cases[] = {
        {"data_selvane/sounds/HOG1.mp3", "data_selvane/sounds/HOG1", "mp3", "HOG1.mp3", "HOG1"},
        {"title.ean", "title", "ean", "title.ean", "title"},
        {"a.b/c", "a.b/c", "", "c", "c"},
        {"a.b\\c", "a.b\\c", "", "c", "c"},
        {".mp3", "", "mp3", ".mp3", ""},
        {"noext", "noext", "", "noext", "noext"},
        {"a/b\\c.xml", "a/b\\c", "xml", "b\\c.xml", "b\\c"},
        {"a\\c.xml", "a\\c", "xml", "c.xml", "c"},
        {"x.tar.gz", "x.tar", "gz", "x.tar.gz", "x.tar"},
        {"dir/", "dir/", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m.StripExt(c.path), c.noExt) << c.path;
        EXPECT_EQ(m.ExtractExt(c.path), c.ext) << c.path;
        EXPECT_EQ(m.StripDir(c.path), c.noDir) << c.path;
        EXPECT_EQ(m.StripAll(c.path), c.bare) << c.path;
    }
    EXPECT_EQ(&maxCrypto::getInstance(), &m);
}

TEST(MaxCrypto, RandomRangeStaysInsideItsBounds) {
    title::Random::seed(12345);
    const maxCrypto& m = maxCrypto::getInstance();
    std::set<int32_t> seen;
    for (int i = 0; i < 5000; ++i) {
        // A range whose ends are equal has one possible answer.
        EXPECT_EQ(m.RandomRange(0, 0), 0);
        const int32_t v = m.RandomRange(1, 100);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 100);
        seen.insert(v);
        const int32_t n = m.RandomRange(-3, -1);
        ASSERT_GE(n, -3);
        ASSERT_LE(n, -1);
    }
    EXPECT_EQ(seen.size(), 100u) << "every value from 1 to 100 comes up";
    for (int i = 0; i < 200; ++i) {
        // This range holds 4294967296 values, so a width worked out in 32 bits would wrap to 0.
        const int32_t w = m.RandomRange(INT_MIN, INT_MAX);
        EXPECT_GE(int64_t(w), int64_t(INT_MIN));
        EXPECT_LE(int64_t(w), int64_t(INT_MAX));
    }
}

TEST(MaxCrypto, ASeededSourceRepeatsItsDraws) {
    const maxCrypto& m = maxCrypto::getInstance();
    title::Random::seed(7);
    std::vector<int32_t> a, b;
    for (int i = 0; i < 20; ++i) a.push_back(m.RandomRange(1, 6));
    title::Random::seed(7);
    for (int i = 0; i < 20; ++i) b.push_back(m.RandomRange(1, 6));
    EXPECT_EQ(a, b);
}

}  // namespace
