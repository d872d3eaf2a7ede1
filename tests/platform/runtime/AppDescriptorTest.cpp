/*
 * Checks how an application descriptor is parsed from text and loaded from disk. One sample
 * document packs the awkward XML cases together, and its parsed values are compared one by one.
 * The failure tests expect an empty result and a single-line message that names the file. Tests
 * that need files each make their own temporary folder and remove it at the end.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/runtime/AppDescriptor.h"

using namespace platform::runtime;
namespace fs = std::filesystem;

namespace {
// The id inside initialWindow must be ignored, as it is not a direct child of the root. There are
// nine text elements: two repeat an earlier key (dbg, and ctx from the second description) and one
// has no lang, which leaves six keys.
const char* kDescriptor = R"(<?xml version="1.0" encoding="utf-8"?>
<application xmlns="http://example.org/app/3.1">
  <id>com.tallowick.first</id>
  <versionNumber>1.0.0</versionNumber>
  <initialWindow><id>not.this.one</id></initialWindow>
  <description>
    <text lang="ctx">desktop</text>
    <text lang="dbg">true</text>
    <text lang="spl"> keep  blanks </text>
    <text lang="dbg">logcat</text>
    <text lang="var"><![CDATA[a,1|b,2]]></text>
    <text lang="empty"></text>
    <text>no key</text>
    <text lang="amp">a &amp; b</text>
  </description>
  <id>com.tallowick.second</id>
  <description>
    <text lang="ctx">googleplay</text>
  </description>
</application>
)";
}  // namespace

TEST(AppDescriptor, ReadsIdVersionAndTextsWithLaterDuplicatesWinning) {
    std::string error;
    auto d = AppDescriptor::parse(kDescriptor, "app.xml", &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->id(), "com.tallowick.second");
    EXPECT_EQ(d->versionNumber(), "1.0.0");
    EXPECT_EQ(d->descriptionText("ctx"), "googleplay");
    EXPECT_EQ(d->descriptionText("dbg"), "logcat");
    EXPECT_EQ(d->descriptionText("spl"), " keep  blanks ");  // exactly as written
    EXPECT_EQ(d->descriptionText("var"), "a,1|b,2");
    EXPECT_EQ(d->descriptionText("empty"), "");  // present, empty
    EXPECT_EQ(d->descriptionText("amp"), "a & b");
    // A missing key gives no value at all, which callers can tell apart from the present but empty
    // text above.
    EXPECT_FALSE(d->descriptionText("missing"));
    EXPECT_EQ(d->descriptionTexts().count(""), 0u);
    EXPECT_EQ(d->descriptionTexts().size(), 6u);
    EXPECT_EQ(d->xml(), kDescriptor);
}

TEST(AppDescriptor, MissingElementsGiveEmptyTexts) {
    // The error argument is left out here, so parse must work without one. Missing elements are
    // not an error: the result exists and its texts are empty.
    auto d = AppDescriptor::parse("<application/>", "x");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->id(), "");
    EXPECT_EQ(d->versionNumber(), "");
    EXPECT_TRUE(d->descriptionTexts().empty());
}

TEST(AppDescriptor, BadInputGivesOneMessageNamingTheFile) {
    std::string templ = (fs::temp_directory_path() / "qx-desc-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place with the name it made, so it needs a writable buffer,
    // and templ holds the real path only after this call.
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    const fs::path dir = templ;
    struct Case {
        const char* label;
        const char* content;  // null: no file at all
        const char* mentions;
    };
    const Case cases[] = {
        {"missing", nullptr, "cannot read"},
        {"unclosed", "<application><id>x</id>", "damaged"},
        {"mismatched", "<application><id>x</versionNumber></application>", "damaged"},
        {"empty", "", "damaged"},
        {"not xml", "id=com.x", "damaged"},
    };
    for (const auto& c : cases) {
        const fs::path file = dir / (std::string(c.label) + ".xml");
        // A null content skips the write and leaves no file, while an empty string creates a file
        // of zero bytes. The temporary stream closes at the end of the statement, so load sees the
        // complete content.
        if (c.content) std::ofstream(file) << c.content;
        std::string error;
        auto d = AppDescriptor::load(file.string(), &error);
        EXPECT_FALSE(d) << c.label;
        EXPECT_NE(error.find(file.string()), std::string::npos) << c.label << ": " << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.label << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.label;  // one line
    }
    fs::remove_all(dir);
}

TEST(AppDescriptor, AFolderInPlaceOfTheFileIsReportedAsAFolder) {
    std::string templ = (fs::temp_directory_path() / "qx-desc-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    const fs::path folder = fs::path(templ) / "app.xml";
    // The folder carries the name the file should have, so the path exists but cannot be read as a
    // document. The whole message is compared, which fixes its wording.
    fs::create_directory(folder);
    std::string error;
    EXPECT_FALSE(AppDescriptor::load(folder.string(), &error));
    EXPECT_EQ(error, "cannot read application descriptor \"" + folder.string() + "\": it is a folder, not a file");
    fs::remove_all(templ);
}

TEST(AppDescriptor, LoadsAFile) {
    std::string templ = (fs::temp_directory_path() / "qx-desc-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    const fs::path file = fs::path(templ) / "app.xml";
    std::ofstream(file) << kDescriptor;
    auto d = AppDescriptor::load(file.string());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->source(), file.string());
    EXPECT_EQ(d->descriptionText("ctx"), "googleplay");
    fs::remove_all(templ);
}
