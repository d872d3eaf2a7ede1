#pragma once

#include <functional>
#include <string>
#include <vector>

#include "DumpTree.h"
#include "TestDriver.h"

// Plays a level's find list through input-script lines, as a person taps:
// the scene items whose entries stand visible in the find-list row, tapped
// one by one. Every line goes through `run`, so a test can keep the lines
// for a whole script it replays elsewhere.
class FindRowPlayer {
public:
    using Run = std::function<bool(const std::string& lines)>;

    FindRowPlayer(TestDriver& driver, Run run) : driver_(driver), run_(std::move(run)) {}

    // Scene items (inside the zoom container) whose entries stand visible
    // in the find-list row, with the points to tap on them.
    std::vector<dumptree::Box> itemsOnShow() const;
    // Frames until the find list shows; false with error() after 900 frames.
    bool waitForList();
    // Waits for the list, then taps a listed item until the list is empty.
    // The point on the item moves from the centre round four others from tap
    // to tap, so an item whose centre lies under a cover is hit on a later
    // tap. The number of taps, or -1 with error().
    int playList();

    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& why);
    TestDriver& driver_;
    Run run_;
    std::string error_;
};
