/*
 * Checks where the device id comes from and that it stays the same between calls. The id is a hash
 * of the first source that exists: the native Android id, then the hardware address of a usable
 * network interface, then a text kept in a file in the storage folder. The tests script the native
 * side and the interface list, so each source can be switched off in turn to reach the next one.
 * The last source is also tried with short, unreadable and unwritable files.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brellan/wrappertools/WrapperTools.h"
#include "platform/runtime/NetworkInfo.h"
#include "support/services/ScriptedExtension.h"
#include "support/services/ServiceFixture.h"

using brellan::wrappertools::WrapperTools;
using platform::runtime::NetworkInfo;
using platform::runtime::Value;
using testsupport::ScriptedExtension;

namespace {

using Interfaces = std::optional<std::vector<NetworkInfo::Interface>>;

// The defaults describe a plain interface, neither loopback nor child of another, so a row names
// only what makes it special.
NetworkInfo::Interface iface(std::string name, bool active, std::string address, bool loopback = false,
                             bool parent = false) {
    NetworkInfo::Interface i;
    i.name = std::move(name);
    i.active = active;
    i.hardwareAddress = std::move(address);
    i.loopback = loopback;
    i.hasParent = parent;
    return i;
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DeviceIdTest : public testsupport::ServiceFixture {
protected:
    void interfaces(Interfaces list) {
        // The lambda holds its own copy of the list and can be asked again later. nullopt stands
        // for no list at all, which is different from a list without a usable entry.
        NetworkInfo::setLister([list] { return list; });
    }
    std::filesystem::path uniqid() const { return storageDir / ".uniqid"; }
};

// How the native side answers "getAndroidID": absent, a text, no text, a failure.
enum class Native { None, Text, Number, Fails };

struct SourceCase {
    const char* name;
    Native native;
    std::string androidId;
    Interfaces interfaces;
    std::string expected;  // the hash of this source text
};

class DeviceIdSources : public DeviceIdTest, public ::testing::WithParamInterface<SourceCase> {};

// Each entry before eth0 fails for one reason: lo is a loopback, eth0:1 has a parent and wlan0 is
// not active. eth0 is therefore the first that counts, and eth1 shows that the search stops there.
const Interfaces kLan = std::vector<NetworkInfo::Interface>{
    iface("lo", true, "00:00:00:00:00:00", true), iface("eth0:1", true, "AA:AA:AA:AA:AA:AA", false, true),
    iface("wlan0", false, "BB:BB:BB:BB:BB:BB"), iface("eth0", true, "00:1A:2B:3C:4D:5E"),
    iface("eth1", true, "CC:CC:CC:CC:CC:CC")};

}  // namespace

TEST_P(DeviceIdSources, HashTheFirstSourceThereIs) {
    const auto& c = GetParam();
    interfaces(c.interfaces);
    // Stays empty for Native::None, so no extension is created and the call finds no context.
    // Otherwise it must live until the id has been read below.
    std::optional<ScriptedExtension> ext;
    if (c.native != Native::None) {
        ext.emplace(WrapperTools::kExtensionId, WrapperTools::kContextType);
        if (c.native == Native::Text) ext->answer("getAndroidID", Value(c.androidId));
        if (c.native == Native::Number) ext->answer("getAndroidID", Value(42));
        if (c.native == Native::Fails) ext->fail("getAndroidID");
    }
    EXPECT_EQ(WrapperTools::getDeviceID(), WrapperTools::hash(c.expected));
    // Holds for the Android id rows too: the file may appear only when both earlier sources give
    // nothing.
    EXPECT_FALSE(std::filesystem::exists(uniqid())) << "a network address needs no file";
}

// An empty text is still an answer. An empty Android id ends the search before the interfaces, and
// the empty address of tun0 is hashed although eth0 has a longer one. Only a number or a failing
// call moves on to the next source.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceIdSources,
    ::testing::Values(
        SourceCase{"AndroidIdFirst", Native::Text, "abc", kLan, "abc"},
        SourceCase{"EmptyAndroidIdIsAnId", Native::Text, "", kLan, ""},
        SourceCase{"AndroidIdThatIsNoTextFallsBack", Native::Number, "", kLan, "00:1A:2B:3C:4D:5E"},
        SourceCase{"FailingCallFallsBack", Native::Fails, "", kLan, "00:1A:2B:3C:4D:5E"},
        SourceCase{"NoContextUsesTheFirstActiveParentlessInterface", Native::None, "", kLan, "00:1A:2B:3C:4D:5E"},
        SourceCase{"EmptyHardwareAddressIsUsedAsItIs", Native::None, "",
                   std::vector<NetworkInfo::Interface>{iface("tun0", true, ""), iface("eth0", true, "00:11")}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The hash is the CRC-32 and the Adler-32 of the text, each as eight upper-case hex digits with
// leading zeros, joined by a hyphen. Empty text gives 0 and 1, hence 00000000-00000001.
TEST_F(DeviceIdTest, KnownIdsOfTheHash) {
    EXPECT_EQ(WrapperTools::hash("abc"), "352441C2-024D0127");
    EXPECT_EQ(WrapperTools::hash(""), "00000000-00000001");
}

TEST_F(DeviceIdTest, WithoutInterfacesTheIdIsKeptInTheUniqueIdFile) {
    interfaces(std::nullopt);
    const std::string first = WrapperTools::getDeviceID();
    const std::string text = readFile(uniqid());
    EXPECT_GE(text.size(), 128u);
    EXPECT_TRUE(std::regex_match(text, std::regex("[0-9-]+"))) << text;
    // The file holds the source text and not the id, so the id can be worked out again from it.
    EXPECT_EQ(first, WrapperTools::hash(text));
    EXPECT_EQ(WrapperTools::getDeviceID(), first) << "the second call reads what the first wrote";
    // No interface active and parentless: the file as well.
    interfaces(std::vector<NetworkInfo::Interface>{iface("lo", true, "00:00:00:00:00:00", true)});
    // lo is marked as loopback and gives no source, so the text written by the first call is used
    // again.
    EXPECT_EQ(WrapperTools::getDeviceID(), first);
}

TEST_F(DeviceIdTest, ShortUniqueIdTextsAreReplacedLongerOnesKept) {
    interfaces(std::nullopt);
    struct Case {
        std::string content;
        bool kept;
    };
    // The limit lies between two and three characters, not bytes: the two accented letters take
    // four bytes in UTF-8 and are still replaced, while "abc" is kept. Kept texts need not look
    // like generated ones, as "x-1" shows.
    const Case cases[] = {{"", false}, {"ab", false}, {"\xC3\xA9\xC3\xA9", false}, {"abc", true}, {"x-1", true}};
    for (const auto& c : cases) {
        std::ofstream(uniqid(), std::ios::binary | std::ios::trunc) << c.content;
        const std::string source = WrapperTools::getUniqueID();
        if (c.kept) {
            EXPECT_EQ(source, c.content);
            EXPECT_EQ(readFile(uniqid()), c.content);
        } else {
            EXPECT_GE(source.size(), 128u) << c.content;
            // A replacement must also reach the file, or the next call would produce another id.
            EXPECT_EQ(readFile(uniqid()), source) << c.content;
        }
    }
}

TEST_F(DeviceIdTest, FileErrorsGiveAnIdInMemoryWithOneLine) {
    interfaces(std::nullopt);
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> spoil;
    };
    // The first case puts a folder with content where the file should be, so it can be neither
    // read nor overwritten as a file. The second puts a file in place of the storage folder, so
    // nothing can be created below it.
    const Case cases[] = {
        {"unreadable", [](const std::filesystem::path& f) { std::filesystem::create_directories(f / "x"); }},
        {"unwritable", [](const std::filesystem::path& f) {
             std::filesystem::remove_all(f.parent_path());
             std::ofstream(f.parent_path()) << "a file where the folder should be";
         }},
    };
    for (const auto& c : cases) {
        c.spoil(uniqid());
        // The console keeps its lines from case to case, so only the increase is checked.
        const size_t before = console.count("WrapperTools:");
        std::string id;
        EXPECT_NO_THROW(id = WrapperTools::getDeviceID()) << c.name;
        EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{8}-[0-9A-F]{8}"))) << c.name << ": " << id;
        EXPECT_EQ(console.count("WrapperTools:"), before + 1) << c.name;
        // Restores an empty storage folder for the next case. remove_all also deletes the plain
        // file the second case left under that name, and the error code keeps a failed removal
        // from throwing.
        std::error_code ec;
        std::filesystem::remove_all(storageDir, ec);
        std::filesystem::create_directories(storageDir);
    }
}

TEST_F(DeviceIdTest, TheDeprecatedCallSaysSoAndGivesTheSameId) {
    ScriptedExtension ext(WrapperTools::kExtensionId, WrapperTools::kContextType);
    ext.answer("getAndroidID", Value("abc"));
    EXPECT_EQ(WrapperTools::getAndroidID(), "352441C2-024D0127");
    EXPECT_EQ(console.count("getAndroidID has been deprecated, please use getDeviceID instead."), 1u);
}
