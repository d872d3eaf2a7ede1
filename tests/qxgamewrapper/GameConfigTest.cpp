/*
 * Exercises GameConfig's named values: reading them from one string of variables, getting and
 * setting them singly, and expanding names in braces within a text. The calls are static, so a
 * value set by one call is what a later get or replaceText sees, and a test sets its values before
 * it expands anything. The table of cases fixes which braces pair up and in what order. The last
 * two tests hold the size of the result down when values refer to each other or to themselves.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostFixture.h"
#include "qxgamewrapper/GameConfig.h"
#include "support/RepeatedText.h"

using qxgamewrapper::GameConfig;

namespace {

class GameConfigTest : public HostFixture {};

TEST_F(GameConfigTest, VariablesSplitAtSemicolonsWithoutAnyBar) {
    std::vector<std::string> lines;
    // The second argument receives one progress line at a time, and the test collects them to
    // check their wording and order.
    GameConfig::loadVariables("showQuitButtons,false;channelName,Daily", [&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(GameConfig::get("showQuitButtons"), "false");
    EXPECT_EQ(GameConfig::get("channelName"), "Daily");
    EXPECT_EQ(lines, (std::vector<std::string>{"Found var values", "Adding variable:showQuitButtons with value:false",
                                               "Adding variable:channelName with value:Daily"}));
}

TEST_F(GameConfigTest, BarsSeparateAndKeepSemicolonsInsideValues) {
    // One bar is enough to change the separator: the pieces are "a,x;y", "b,1,2,3" and "c". The
    // last has no comma, so it sets nothing, and a null logger is accepted.
    GameConfig::loadVariables("a,x;y|b,1,2,3|c", nullptr);
    EXPECT_EQ(GameConfig::get("a"), "x;y");
    EXPECT_EQ(GameConfig::get("b"), "1");  // only the piece between the first two ","
    EXPECT_EQ(GameConfig::get("c"), std::nullopt);
    EXPECT_EQ(GameConfig::get("x"), std::nullopt);
}

TEST_F(GameConfigTest, UnsetNameReadsAsNone) {
    EXPECT_EQ(GameConfig::get(GameConfig::kTestingMessage), std::nullopt);
    GameConfig::set(GameConfig::kTestingMessage, "hello");
    EXPECT_EQ(GameConfig::get(GameConfig::kTestingMessage), "hello");
}

using testsupport::repeated;

struct ReplaceCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> vars;
    std::string text;
    std::string expected;
};

class ReplaceText : public HostFixture, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceText, Expands) {
    for (const auto& [k, v] : GetParam().vars) GameConfig::set(k, v);
    EXPECT_EQ(GameConfig::replaceText(GetParam().text), GetParam().expected);
}

// An opening brace pairs with the first closing brace after it, so "{a{b}" looks up "a{b".
// Replaced text is scanned again together with what follows it. LoopThroughTwo gains one "!" every
// second pass, so a thousand passes leave 500.
INSTANTIATE_TEST_SUITE_P(
    Placeholders, ReplaceText,
    ::testing::Values(
        ReplaceCase{"OnePlaceholder", {{"channelName", "Daily"}}, "Join {channelName} now", "Join Daily now"},
        ReplaceCase{"UnsetBecomesNull", {}, "[{missing}]", "[null]"},
        ReplaceCase{"SideBySideLeftFirst", {{"a", "1"}, {"b", "2"}}, "{a}{b}{a}", "121"},
        ReplaceCase{"ValueNamesAnother", {{"a", "<{b}>"}, {"b", "B"}}, "x{a}y", "x<B>y"},
        ReplaceCase{"NoBraces", {{"a", "1"}}, "plain a", "plain a"},
        ReplaceCase{"OnlyOpening", {{"a", "1"}}, "{a", "{a"},
        ReplaceCase{"OnlyClosing", {{"a", "1"}}, "a}", "a}"},
        ReplaceCase{"ClosingBeforeOpening", {{"a", "1"}}, "} then {a", "} then {a"},
        ReplaceCase{"ClosingBeforeAPlaceholder", {{"a", "1"}}, "}{a}", "}1"},
        ReplaceCase{"TwoOpeningsNameHoldsTheSecond", {{"a{b", "AB"}}, "{a{b}", "AB"},
        ReplaceCase{"ValueOpensAPlaceholderTheTextCloses", {{"a", "{b"}, {"bc", "X"}}, "{a}c}", "X"},
        // A value that names itself stops after a thousand passes.
        ReplaceCase{"SelfReference", {{"x", "again {x}"}}, "<{x}>", "<" + repeated("again ", 1000) + "{x}>"},
        ReplaceCase{"LoopThroughTwo", {{"a", "{b}"}, {"b", "{a}!"}}, "{a}", "{a}" + std::string(500, '!')},
        ReplaceCase{"SameNameTwiceIsNoLoop", {{"a", "{b}{b}"}, {"b", "z"}}, "{a}", "zz"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameConfigTest, DoublingValuesEndAfterTheirPasses) {
    // Each level doubles the one below: 2^40 copies unbounded.
    for (int i = 0; i < 40; ++i) GameConfig::set("v" + std::to_string(i), "{v" + std::to_string(i + 1) + "}{v" + std::to_string(i + 1) + "}");
    GameConfig::set("v40", "x");
    // A pass swaps one placeholder of at most five characters for two, so a thousand passes add
    // about 5000 characters at most, well below the 64 KiB limit.
    const std::string out = GameConfig::replaceText("{v0}");
    EXPECT_EQ(out.rfind("xxxxxxxx", 0), 0u) << "expanded from the left";
    EXPECT_LT(out.size(), 64u << 10);
}

TEST_F(GameConfigTest, ALongValueThatNamesItselfStopsNearAMegabyte) {
    // Each pass adds 300 KiB. Four passes give 1228800 bytes, the first total above 1 MiB
    // (1048576), and seven would break the 2 MiB limit, so a cap on size has to act long before a
    // thousand passes.
    GameConfig::set("big", std::string(300 << 10, 'b') + "{big}");
    const std::string out = GameConfig::replaceText("{big}");
    EXPECT_GT(out.size(), 1u << 20);
    EXPECT_LT(out.size(), 2u << 20);
    // The placeholder that was due next stays in the text as it is.
    EXPECT_EQ(out.substr(out.size() - 5), "{big}");
}

}  // namespace
