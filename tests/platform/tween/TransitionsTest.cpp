/*
 * Checks the ease functions behind the transition names against a table of values. Each row names
 * one ease and gives its value at the five quarter steps; the parameterised test looks the ease up
 * by that name and compares. The plain tests tie the size of the table to the list of registered
 * names, and cover the default ease and a name that does not exist.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/tween/Transitions.h"

using platform::tween::Transitions;

namespace {

struct EaseRow {
    const char* name;
    double at[5];  // t = 0, 0.25, 0.5, 0.75, 1
};

// The standard curves of each family, as published.
const EaseRow kEases[] = {
    {"linear", {0, 0.25, 0.5, 0.75, 1}},
    {"easeInQuad", {0, 0.0625, 0.25, 0.5625, 1}},
    {"easeOutQuad", {0, 0.4375, 0.75, 0.9375, 1}},
    {"easeInOutQuad", {0, 0.125, 0.5, 0.875, 1}},
    {"easeInCubic", {0, 0.015625, 0.125, 0.421875, 1}},
    {"easeOutCubic", {0, 0.578125, 0.875, 0.984375, 1}},
    {"easeInOutCubic", {0, 0.0625, 0.5, 0.9375, 1}},
    {"easeInQuart", {0, 0.00390625, 0.0625, 0.31640625, 1}},
    {"easeOutQuart", {0, 0.68359375, 0.9375, 0.99609375, 1}},
    {"easeInOutQuart", {0, 0.03125, 0.5, 0.96875, 1}},
    {"easeInQuint", {0, 0.0009765625, 0.03125, 0.2373046875, 1}},
    {"easeOutQuint", {0, 0.7626953125, 0.96875, 0.9990234375, 1}},
    {"easeInOutQuint", {0, 0.015625, 0.5, 0.984375, 1}},
    {"easeInExpo", {0, 0.00552427173, 0.03125, 0.176776695, 1}},
    {"easeOutExpo", {0, 0.823223305, 0.96875, 0.994475728, 1}},
    {"easeInOutExpo", {0, 0.015625, 0.5, 0.984375, 1}},
    {"easeInSine", {0, 0.0761204675, 0.292893219, 0.617316568, 1}},
    {"easeOutSine", {0, 0.382683432, 0.707106781, 0.923879533, 1}},
    {"easeInOutSine", {0, 0.146446609, 0.5, 0.853553391, 1}},
    {"easeInBack", {0, -0.0641365625, -0.0876975, 0.1825903125, 1}},
    {"easeOutBack", {0, 0.8174096875, 1.0876975, 1.0641365625, 1}},
    {"easeInOutBack", {0, -0.04384875, 0.5, 1.04384875, 1}},
    {"easeInElastic", {0, -0.00552427173, -0.015625, 0.0883883476, 1}},
    {"easeOutElastic", {0, 0.911611652, 1.015625, 1.00552427, 1}},
    {"easeInOutElastic", {0, -0.0078125, 0.5, 1.0078125, 1}},
    {"easeInBounce", {0, 0.02734375, 0.234375, 0.52734375, 1}},
    {"easeOutBounce", {0, 0.47265625, 0.765625, 0.97265625, 1}},
    {"easeInOutBounce", {0, 0.1171875, 0.5, 0.8828125, 1}},
};

class EaseTable : public ::testing::TestWithParam<EaseRow> {};

TEST_P(EaseTable, ValuesAtQuarterSteps) {
    const EaseRow& row = GetParam();
    auto ease = Transitions::get(row.name);
    const double ts[5] = {0, 0.25, 0.5, 0.75, 1};
    // Entries that do not end are rounded to about nine digits, hence the tolerance of 1e-8:
    // easeInSine at 0.25 is 1 - cos(pi/8), written as 0.0761204675.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(ease(ts[i]), row.at[i], 1e-8) << row.name << " at t=" << ts[i];
}

// Row names double as test names, so they must be unique and keep to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(AllFamilies, EaseTable, ::testing::ValuesIn(kEases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Transitions, EveryNameHasARowAndTheDefaultIsQuadraticEaseOut) {
    // Comparing counts is enough because the table test already fails for a row whose name is not
    // registered. An ease added without a row makes the two sizes differ.
    EXPECT_EQ(Transitions::names().size(), std::size(kEases));
    // This needs get to return something comparable with ==, which two std::function objects are
    // not.
    EXPECT_EQ(Transitions::get(Transitions::kDefault), Transitions::get("easeOutQuad"));
}

TEST(Transitions, UnknownNameIsAnErrorNamingIt) {
    EXPECT_FALSE(Transitions::has("easeSideways"));
    try {
        Transitions::get("easeSideways");
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("easeSideways"), std::string::npos);
    }
}

}  // namespace
