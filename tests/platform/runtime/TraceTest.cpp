/*
 * Checks that nested captures each see the lines written while they live, pass them on to the sink
 * they replaced, and give that sink back when they end.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/Trace.h"

using platform::runtime::Trace;

TEST(Trace, CapturesNestAndRestoreTheSinkTheyReplaced) {
    std::vector<std::string> console;
    auto old = Trace::setSink([&](const std::string& l) { console.push_back(l); });
    {
        Trace::Capture outer;
        Trace::write("one");
        {
            Trace::Capture inner;
            Trace::write("two");
            EXPECT_EQ(inner.lines(), (std::vector<std::string>{"two"}));
        }
        Trace::write("three");
        EXPECT_EQ(outer.lines(), (std::vector<std::string>{"one", "two", "three"}));
        // Counts lines containing the text: "two" and "three", not "one".
        EXPECT_EQ(outer.count("t"), 2u);
    }
    Trace::write("four");
    EXPECT_EQ(console, (std::vector<std::string>{"one", "two", "three", "four"}));
    Trace::setSink(old);
}
