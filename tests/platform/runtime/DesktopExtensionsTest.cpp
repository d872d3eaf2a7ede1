#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "platform/runtime/DesktopExtensions.h"
#include "platform/runtime/ExtensionContext.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/Trace.h"

using namespace platform::runtime;

namespace {

// Sets an environment variable for one scope, then puts back what was there.
class ScopedEnv {
public:
    // The old value is copied into a string before the variable changes, because the pointer from
    // getenv may not survive setenv. A null value means the variable is to be unset for the scope.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    // No value means the variable was not set before, which differs from set but empty: the first
    // is undone with unsetenv, the second with setenv.
    std::optional<std::string> old_;
};

// Gives each test an empty storage folder and a fresh registration, and clears both afterwards so
// that nothing leaks into the next test.
class DesktopExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place with a unique ending, so it needs a
        // writable string, and templ holds the real path only after the call.
        std::string templ = (std::filesystem::temp_directory_path() / "qx-desktop-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        storage_ = templ;
        // Leftovers of an earlier test are dropped first, and the application id and folder are
        // set before the extensions are registered.
        ExtensionContext::unregisterAll();
        FileStorage::reset();
        FileStorage::setApplicationId("com.tallowick.selvane");
        FileStorage::setStorageDirectory(storage_.string());  // where an id without a machine id is kept
        DesktopExtensions::registerAll();
    }
    void TearDown() override {
        ExtensionContext::unregisterAll();
        FileStorage::reset();
        std::error_code ec;
        // The overload with an error code does not throw on a file system error, so a failed
        // cleanup cannot end the test run.
        std::filesystem::remove_all(storage_, ec);
    }
    std::filesystem::path storage_;
};

}  // namespace

TEST(DesktopLocale, CountryComesFromTheTerritoryPart) {
    struct Case {
        const char* locale;
        const char* country;
    };
    // The territory is what stands between the underscore and a "." or "@", in upper case: "pt_br"
    // gives "BR". It may be digits, as in "es_419". Without an underscore the answer is empty, and
    // so it is when the part holds a character such as "/".
    const Case cases[] = {{"en_GB.UTF-8", "GB"}, {"de_DE@euro", "DE"}, {"pt_br", "BR"},  {"es_419.UTF-8", "419"},
                          {"C", ""},             {"POSIX", ""},        {"C.UTF-8", ""},  {"fr", ""},
                          {"", ""},              {"en_G/B", ""}};
    for (const auto& c : cases) EXPECT_EQ(DesktopExtensions::countryOf(c.locale), c.country) << c.locale;
}

TEST(DesktopLocale, MessagesLocaleOrderOfTheEnvironment) {
    // LC_ALL is unset here because it would win over LC_MESSAGES. The second guard on LC_ALL below
    // is destroyed first and restores "unset"; then this one restores the value from before the
    // test.
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", "fr_CA.UTF-8"), lang("LANG", "en_US.UTF-8");
    EXPECT_EQ(DesktopExtensions::environmentLocale(), "fr_CA.UTF-8");
    ScopedEnv override("LC_ALL", "it_IT");
    EXPECT_EQ(DesktopExtensions::environmentLocale(), "it_IT");
}

TEST(DesktopDeviceId, StablePerApplicationAndNotTheMachineId) {
    const std::string machine = "0123456789abcdef0123456789abcdef";
    const std::string a = DesktopExtensions::deviceIdFor("com.tallowick.selvane", machine);
    EXPECT_TRUE(std::regex_match(a, std::regex("[0-9a-f]{32}"))) << a;
    EXPECT_EQ(a, DesktopExtensions::deviceIdFor("com.tallowick.selvane", machine));
    EXPECT_NE(a, DesktopExtensions::deviceIdFor("com.tallowick.orrick", machine));
    EXPECT_NE(a, DesktopExtensions::deviceIdFor("com.tallowick.selvane", "fedcba9876543210fedcba9876543210"));
    // A piece of the machine id showing up in the result would mean it was passed on instead of
    // being hashed or otherwise mixed.
    EXPECT_EQ(a.find(machine.substr(0, 8)), std::string::npos);
}

TEST_F(DesktopExtensionsTest, TheDeviceIdentityContextAnswers) {
    auto oudi = ExtensionContext::create("com.ovk.oudi", "OUDIExtension");
    ASSERT_TRUE(oudi);
    const std::string id = oudi->call("getOUDI").toText();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
    // A second call must repeat the first answer, since callers treat the id as lasting.
    EXPECT_EQ(oudi->call("getOUDI").toText(), id);
    // The package name is the application id set in SetUp with "air." in front.
    EXPECT_EQ(oudi->call("getPackageName").toText(), "air.com.tallowick.selvane");
}

TEST_F(DesktopExtensionsTest, ToastsWithoutANotificationServiceGoToTheDeviceLog) {
    // Without these two variables the session bus has no address to be found by, so the toast
    // takes the fallback into the log, where the capture can count it.
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", nullptr), runtime("XDG_RUNTIME_DIR", nullptr);
    Trace::Capture log;
    auto tools = ExtensionContext::create("com.brellan.wrappertools", "WrapperTools");
    ASSERT_TRUE(tools);
    tools->call("makeToast", {Value("Level saved")});
    tools->call("logDebug", {Value("QXGameWrapper"), Value("delayedStartup")});
    tools->call("logError", {Value("QXGameWrapper"), Value("oops")});
    EXPECT_EQ(log.count("I/Toast: Level saved"), 1u);
    EXPECT_EQ(log.count("D/QXGameWrapper: delayedStartup"), 1u);
    EXPECT_EQ(log.count("E/QXGameWrapper: oops"), 1u);
    EXPECT_TRUE(tools->call("getMouseX").isNumeric());
    EXPECT_FALSE(tools->hasFunction("getAndroidID")) << "a desktop has none: the id falls back";
}

TEST_F(DesktopExtensionsTest, OnlyTheExtensionsADesktopHasAreThere) {
    EXPECT_TRUE(ExtensionContext::create("com.tallowick.android", "OSExtension"));
    // Creating a context for an id that is not registered gives an empty pointer, not an
    // exception.
    for (const char* id : {"com.ovk.HyprMX", "com.ovk.airconnector", "com.tallowick.qxnotifyservice",
                           "com.ovk.extensions.referral", "com.ovk.LootsieExtension"})
        EXPECT_FALSE(ExtensionContext::create(id)) << id;
}
