/*
 * Checks the OUDI getters, the logging call and the shortened form of an id against a scripted
 * native extension. The extension is registered under OUDI's own extension id and context type and
 * must exist before the first OUDI call of a test. The getters tell four situations apart by their
 * fallback value, which the table spells out.
 */
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ovk/oudi/OUDI.h"
#include "support/services/ScriptedExtension.h"
#include "support/services/ServiceFixture.h"

using ovk::oudi::OUDI;
using platform::runtime::Value;
using testsupport::ScriptedExtension;

namespace {

// How the scripted extension behaves: not there at all, answering with text, answering with a
// number, or failing the call.
enum class Native { Absent, Text, Number, Fails };

struct GetterCase {
    const char* name;
    Native native;
    // No value stands for an answer of the wrong type, which differs from "" for a failed call and
    // from "unknown" for an absent extension.
    std::optional<std::string> expected;
};

using OUDITest = testsupport::ServiceFixture;

class OUDIGetters : public testsupport::ServiceFixture, public ::testing::WithParamInterface<GetterCase> {};

}  // namespace

TEST_P(OUDIGetters, AnswerOrFallBack) {
    const auto& c = GetParam();
    ScriptedExtension ext(OUDI::kExtensionId, OUDI::kContextType);
    if (c.native == Native::Absent) ext.absent();
    if (c.native == Native::Text) ext.answer("getOUDI", Value("dev-1234")).answer("getPackageName", Value("dev-1234"));
    if (c.native == Native::Number) ext.answer("getOUDI", Value(7)).answer("getPackageName", Value(7));
    if (c.native == Native::Fails) ext.fail("getOUDI").fail("getPackageName");
    EXPECT_EQ(OUDI::getOUDI(), c.expected);
    EXPECT_EQ(OUDI::getPackageName(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, OUDIGetters,
                         ::testing::Values(GetterCase{"WithoutTheExtension", Native::Absent, "unknown"},
                                           GetterCase{"TextAnswer", Native::Text, "dev-1234"},
                                           GetterCase{"AnswerThatIsNoText", Native::Number, std::nullopt},
                                           GetterCase{"FailingCall", Native::Fails, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OUDITest, MakesItsItsContextOnceAndLogsThroughIt) {
    ScriptedExtension ext(OUDI::kExtensionId, OUDI::kContextType);
    ext.answer("getOUDI", Value("abc")).answer("log", Value());
    OUDI::getOUDI();
    OUDI::getOUDI();
    OUDI::logcat({Value("a"), Value(2)});
    EXPECT_EQ(ext.created(), 1);
    ASSERT_EQ(ext.callNames(), (std::vector<std::string>{"getOUDI", "getOUDI", "log"}));
    EXPECT_EQ(ext.calls()[2].args, (std::vector<Value>{Value("a"), Value(2)}));
    // Logging must not disturb its caller, so a failing native call has to be swallowed.
    ext.fail("log");
    EXPECT_NO_THROW(OUDI::logcat({Value("x")}));
}

TEST(OUDIShortForm, NeverShowsAnIdWhole) {
    struct Case {
        std::string id, shown;
    };
    // The samples show half of the id's length, at most four characters: 16 gives four, 6 gives
    // three, 2 gives one and 1 gives none. "unknown" and the empty string identify no device and
    // pass unchanged.
    const Case cases[] = {{"3f2a9c0e11d44b7e", "3f2a..."}, {"abcdef", "abc..."}, {"ab", "a..."},
                          {"x", "..."},                     {"unknown", "unknown"}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(OUDI::shortForm(c.id), c.shown) << c.id;
}
