/*
 * Feeds settings XML into the static Settings class and checks the values it takes out. The text
 * is handed over first and then parsed, and each section's child elements are read by position and
 * not by name. Values that cannot be read become empty strings, and the tests then check what the
 * derived switches make of an empty string. The shipped files are compared value by value, while
 * small texts built here cover odd layouts and damaged input. Each read replaces the values of the
 * one before, as they are shared by all tests.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/runtime/Trace.h"
#include "title/core/Settings.h"
#include "support/CaseName.h"

using title::Settings;

namespace {

// A file that cannot be opened gives an empty string and no error here, so a wrong path shows up
// as failed value checks in the caller.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

std::string shipped(const std::string& title) {
    return readFile(std::string(QX_SOURCE_DIR) + "/modules/settings/" + title + ".xml");
}

// The two calls belong in this order, since initSetting parses the text that was set last.
void readSettings(const std::string& text) {
    Settings::setEmbeddedFile(text);
    Settings::initSetting();
}

// A settings file with the shipped layout; `product` replaces the Product
// section's children.
std::string fileWith(const std::string& product, const std::string& debug = "<ShowStats>false</ShowStats>"
                                                                            "<TrainingMode>false</TrainingMode>") {
    // Both arguments are pasted in as raw XML, so they must be well formed unless a test wants
    // damage. The values in the other sections are fixed, which lets a test check that a change in
    // one section does not reach the next.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<Settings xmlns=\"http://example.org/\">\n"
           "  <Product>" + product + "</Product>\n"
           "  <Publishing><Platform>desktop</Platform><Publisher>QXF_ADS</Publisher>"
           "<NetworkAds>NONE</NetworkAds><ExternalAds>NONE</ExternalAds></Publishing>\n"
           "  <Debug>" + debug + "</Debug>\n"
           "  <Support><DevName>D</DevName><DevWebsite>W</DevWebsite><DevSupport>S</DevSupport></Support>\n"
           "</Settings>\n";
}

// Seven children in the order in which they are read. The values hd and true differ from the sd
// and false of the shipped files, so a value left over from one of those would be noticed.
const std::string kProduct =
    "<Name>N</Name><Version>V</Version><PackageName>P</PackageName><TextureSize>hd</TextureSize>"
    "<EmbedAssets>true</EmbedAssets><EncryptAssets>true</EncryptAssets>"
    "<handleDeactivateEvent>true</handleDeactivateEvent>";

struct ShippedCase {
    const char* file;
    const char* name;
    const char* version;
    // Only looked for inside the package name, so the full name is not pinned down here.
    const char* packageWord;
};

class ShippedSettings : public testing::TestWithParam<ShippedCase> {};

}  // namespace

TEST_P(ShippedSettings, EveryValueIsTheShippedOne) {
    const ShippedCase& c = GetParam();
    readSettings(shipped(c.file));
    EXPECT_EQ(Settings::Name, c.name);
    EXPECT_EQ(Settings::Version, c.version);
    EXPECT_NE(Settings::packageName.find(c.packageWord), std::string::npos) << Settings::packageName;
    EXPECT_EQ(Settings::textureSize, "sd");
    EXPECT_EQ(Settings::embedAssets, "false");
    EXPECT_EQ(Settings::encryptAssets, "false");
    EXPECT_EQ(Settings::handleDeactivate, "false");
    EXPECT_FALSE(Settings::platform.empty());
    EXPECT_EQ(Settings::publisher, "QXF_ADS");
    EXPECT_EQ(Settings::networkAds, "NONE");
    EXPECT_EQ(Settings::externalAds, "NONE");
    EXPECT_EQ(Settings::showStats, "false");
    EXPECT_EQ(Settings::trainingMode, "false");
    EXPECT_EQ(Settings::devName, "Corvane Media");
    EXPECT_FALSE(Settings::devWeb.empty());
    EXPECT_NE(Settings::devSupport.find('@'), std::string::npos);
    // Follows from the publisher word checked above, as the mode is derived from it and not stored
    // in the file.
    EXPECT_EQ(Settings::publisherMode(), 3);
    EXPECT_FALSE(Settings::trainingModeOn());
    EXPECT_TRUE(Settings::settingXML.document_element());
}

INSTANTIATE_TEST_SUITE_P(
    Titles, ShippedSettings,
    testing::Values(ShippedCase{"selvane", "Zoveve Zazaved Selvane Tovrels", "1.0.2 DadarGame", "selvane"},
                    ShippedCase{"orrick", "Zoveve Zazaved Orrick Tovrels", "1.0.7 DadarGame", "orrick"},
                    ShippedCase{"caldrin", "Zoveve Zazaved Caldrin Tovrels", "1.1.4 DadarGame", "caldrin"}),
    [](const ::testing::TestParamInfo<ShippedCase>& info) {
        const auto& c = info.param;
        return caseName(c.file);
    });

TEST(Settings, CaldrinCreditsLineJoinsNameAndVersionWithTwoBlanks) {
    readSettings(shipped("caldrin"));
    // The two blanks come before the "v.", with a single one after it.
    EXPECT_EQ(Settings::versionLine(), "Zoveve Zazaved Caldrin Tovrels  v. 1.1.4 DadarGame");
}

// The fourth child is called d here and still becomes the texture size, because only its place
// counts.
TEST(Settings, ReadsByPositionWhateverTheElementsAreCalled) {
    readSettings(fileWith("<a>N</a><b>V</b><c>P</c><d>hd</d><e>true</e><f>true</f><g>true</g>"));
    EXPECT_EQ(Settings::Name, "N");
    EXPECT_EQ(Settings::textureSize, "hd");
    EXPECT_EQ(Settings::handleDeactivate, "true");
    EXPECT_EQ(Settings::devSupport, "S");
}

// The comment and the instruction stand between the second and third elements. If they were
// counted, the package name would no longer be P and the values after it would move as well.
TEST(Settings, CommentsAndProcessingInstructionsAreNotCounted) {
    readSettings(fileWith("<Name>N</Name><Version>V</Version><!-- a note --><?tool x?>"
                          "<PackageName>P</PackageName><TextureSize>hd</TextureSize>"
                          "<EmbedAssets>true</EmbedAssets><EncryptAssets>true</EncryptAssets>"
                          "<handleDeactivateEvent>true</handleDeactivateEvent>"));
    EXPECT_EQ(Settings::packageName, "P");
    EXPECT_EQ(Settings::textureSize, "hd");
    EXPECT_EQ(Settings::handleDeactivate, "true");
}

// The extra element takes the fourth place, so X becomes the texture size and hd moves on to
// embedAssets. The last two still read true because their neighbours hold the same word, so the
// shift shows only in the first two checks.
TEST(Settings, AnExtraElementShiftsTheLaterValuesOfItsSection) {
    readSettings(fileWith("<Name>N</Name><Version>V</Version><PackageName>P</PackageName><Extra>X</Extra>"
                          "<TextureSize>hd</TextureSize><EmbedAssets>true</EmbedAssets>"
                          "<EncryptAssets>true</EncryptAssets><handleDeactivateEvent>true</handleDeactivateEvent>"));
    EXPECT_EQ(Settings::textureSize, "X");
    EXPECT_EQ(Settings::embedAssets, "hd");
    EXPECT_EQ(Settings::encryptAssets, "true");
    EXPECT_EQ(Settings::handleDeactivate, "true");
    // The next section is not shifted.
    EXPECT_EQ(Settings::platform, "desktop");
}

// With one element left out of the middle, hd moves up to third place and becomes the package
// name. The places after it have no element and stay empty.
TEST(Settings, AShortSectionLeavesItsLastValuesEmpty) {
    readSettings(fileWith("<Name>N</Name><Version>V</Version><TextureSize>hd</TextureSize>",
                          "<ShowStats>true</ShowStats>"));
    EXPECT_EQ(Settings::packageName, "hd");
    EXPECT_EQ(Settings::textureSize, "");
    EXPECT_EQ(Settings::handleDeactivate, "");
    EXPECT_EQ(Settings::showStats, "true");
    EXPECT_EQ(Settings::trainingMode, "");
    EXPECT_TRUE(Settings::trainingModeOn()) << "an absent TrainingMode gives the debug-mode entry";
}

TEST(Settings, AMissingSectionLeavesItsValuesEmpty) {
    readSettings("<Settings><Product>" + kProduct + "</Product></Settings>");
    EXPECT_EQ(Settings::Name, "N");
    EXPECT_EQ(Settings::publisher, "");
    // An empty publisher matches no known word, which gives mode 0.
    EXPECT_EQ(Settings::publisherMode(), 0);
    EXPECT_EQ(Settings::devName, "");
}

TEST(Settings, ADamagedFileGivesEveryFallbackAndOneLogLine) {
    readSettings(shipped("selvane"));
    // Makes sure there are old values to lose, otherwise the empty strings below would prove
    // nothing.
    ASSERT_EQ(Settings::publisher, "QXF_ADS");
    // Created after the good read, so only log lines of the damaged one are counted.
    platform::runtime::Trace::Capture capture;
    readSettings("<Settings><Product><Name>N</Name></Product");
    EXPECT_EQ(capture.count("Settings:"), 1u);
    // Name is complete in the text before the break, yet it is empty too: a damaged file is
    // dropped as a whole.
    EXPECT_EQ(Settings::Name, "") << "values of an earlier read must not survive";
    EXPECT_EQ(Settings::publisher, "");
    EXPECT_EQ(Settings::textureSize, "");
    EXPECT_EQ(Settings::publisherMode(), 0);
    EXPECT_TRUE(Settings::trainingModeOn());
}

// The comparison is exact, with no trimming and no folding of case, so "True" and "true " both
// mean off.
TEST(Settings, ASwitchIsOnOnlyForExactlyTrue) {
    const struct {
        const char* text;
        bool on;
    } cases[] = {{"true", true}, {"True", false}, {"TRUE", false}, {" true", false},
                 {"true ", false}, {"1", false}, {"yes", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(Settings::isOn(c.text), c.on) << '"' << c.text << '"';
}

// The default is the reverse of isOn: anything but the exact word false, including an empty or
// absent element, turns training on.
TEST(Settings, TrainingIsOffOnlyForExactlyFalse) {
    const struct {
        const char* element;
        bool on;
    } cases[] = {{"<TrainingMode>false</TrainingMode>", false}, {"<TrainingMode>False</TrainingMode>", true},
                 {"<TrainingMode> false</TrainingMode>", true}, {"<TrainingMode>true</TrainingMode>", true},
                 {"<TrainingMode></TrainingMode>", true},       {"", true}};
    for (const auto& c : cases) {
        // ShowStats has to come first so that TrainingMode is the second child, the place it is
        // read from.
        readSettings(fileWith(kProduct, std::string("<ShowStats>false</ShowStats>") + c.element));
        EXPECT_EQ(Settings::trainingModeOn(), c.on) << c.element;
    }
}

TEST(Settings, PublisherWordsSelectTheMode) {
    const struct {
        const char* word;
        int mode;
    } cases[] = {{"QXF_ADS", 3}, {"QXF_NOADS", 2}, {"NONE", 0}, {"qxf_ads", 0},
                 {"QXF_ADS ", 0}, {"QXF_HOUSE", 0}, {"", 0}};
    for (const auto& c : cases) {
        // Set directly without reading a file, which works because publisherMode looks at the
        // current value on each call. Unknown words, other letter case and a trailing blank all
        // give 0, the same as NONE.
        Settings::publisher = c.word;
        EXPECT_EQ(Settings::publisherMode(), c.mode) << '"' << c.word << '"';
    }
}
