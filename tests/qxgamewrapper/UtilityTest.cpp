/*
 * Tests a seeded shuffle that leaves no element in its place, and a command that carries its
 * arguments. Each shuffle test seeds the generator first, so its results repeat from run to run.
 */
#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qxgamewrapper/Utility.h"
#include "wintermoss/core/InlineCommand.h"

using qxgamewrapper::Utility;

namespace {

TEST(UtilityTest, ShuffleOfNoneOrOneChangesNothing) {
    Utility::seed(1);
    std::vector<int> none, one{7};
    Utility::shuffleKnuth(none);
    Utility::shuffleKnuth(one);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(one, std::vector<int>{7});
}

TEST(UtilityTest, ShuffleOfTwoAlwaysSwaps) {
    Utility::seed(2);
    for (int i = 0; i < 50; ++i) {
        std::vector<int> two{1, 2};
        Utility::shuffleKnuth(two);
        // With two elements the swap is the only order that moves both, so the result is the same
        // on every run.
        EXPECT_EQ(two, (std::vector<int>{2, 1}));
    }
}

TEST(UtilityTest, ShuffleOfThreeGivesBothRotationsEvenly) {
    Utility::seed(3);
    std::map<std::vector<int>, int> seen;
    const int runs = 4000;
    for (int i = 0; i < runs; ++i) {
        std::vector<int> three{0, 1, 2};
        Utility::shuffleKnuth(three);
        ++seen[three];
    }
    // Of the six orders of three elements, only {1, 2, 0} and {2, 0, 1} leave none in place.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.count({1, 2, 0}) + seen.count({2, 0, 1}), 2u);
    const std::vector<int> left{1, 2, 0};
    // With 4000 runs each rotation is expected about 2000 times, and 1600 to 2400 is accepted.
    EXPECT_NEAR(seen[left], runs / 2, runs / 10);
}

TEST(UtilityTest, ShuffleMovesEveryElement) {
    Utility::seed(4);
    for (int run = 0; run < 200; ++run) {
        std::vector<int> list(9);
        std::iota(list.begin(), list.end(), 0);
        Utility::shuffleKnuth(list);
        // The list starts with each value equal to its index, so a match would mean an element
        // that stayed put.
        for (int i = 0; i < 9; ++i) EXPECT_NE(list[size_t(i)], i);
        EXPECT_TRUE(std::is_permutation(list.begin(), list.end(), std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}.begin()));
    }
}

TEST(UtilityTest, SeedRepeatsTheOrder) {
    auto shuffled = [] {
        std::vector<int> l{0, 1, 2, 3, 4, 5};
        Utility::shuffleKnuth(l);
        return l;
    };
    Utility::seed(99);
    auto first = shuffled();
    // Seeding again restarts the sequence. Without it the second shuffle would carry on from where
    // the first stopped.
    Utility::seed(99);
    EXPECT_EQ(shuffled(), first);
}

TEST(InlineCommandTest, ExecutePassesTheArgumentsInOrder) {
    using platform::runtime::Value;
    std::vector<Value> got;
    int calls = 0;
    wintermoss::core::InlineCommand cmd("Show Ad", [&](const std::vector<Value>& args) {
        got = args;
        ++calls;
    }, {Value("main_menu"), Value(true), Value(3)});
    EXPECT_EQ(cmd.getLabel(), "Show Ad");
    // execute takes no arguments: the ones given at construction are passed on each run.
    cmd.execute();
    cmd.execute();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(got, (std::vector<Value>{Value("main_menu"), Value(true), Value(3)}));
}

}  // namespace
