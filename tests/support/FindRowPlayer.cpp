/*
 * Plays a level by tapping the items its find list asks for, reading the screen from display-list
 * dumps and sending text commands to the application. playList waits for a list, then takes a
 * fresh dump before each tap, since the list changes as items go. A failure leaves its reason in
 * error_ and comes back as false or -1.
 */
#include "FindRowPlayer.h"

#include <cmath>

using dumptree::Box;
using dumptree::boxOf;
using dumptree::findIn;
using dumptree::numeric;
using dumptree::parentOf;
using platform::runtime::Value;

std::vector<Box> FindRowPlayer::itemsOnShow() const {
    const Value tree = driver_.dumpValue();
    const Value& engine = tree.get("engine");
    std::vector<Box> out;
    const Value* zoom = findIn(engine, "zoomContainer");
    if (!zoom || !zoom->get("visible").toBool()) return out;
    const Value* layer = parentOf(engine, zoom);
    if (!layer) return out;
    const Value& entries = layer->get("children");
    for (size_t i = 0; i < entries.size(); ++i) {
        const Value& e = entries.at(i);
        const std::string name = e.get("name").toText();
        // Picture and silhouette entries are sprites named by their item;
        // the HUD buttons are named by their button ids.
        if (!numeric(name) || e.get("type").toText() != "Sprite" || !e.get("visible").toBool()) continue;
        const Box b = boxOf(e);
        // Keeps entries whose middle lies from 850 to 980 down the window: y 880 and height 60
        // give 910.
        if (b.y + b.h / 2 < 850 || b.y + b.h / 2 > 980 || b.x < 0) continue;
        if (const Value* item = findIn(*zoom, name); item && item->get("visible").toBool()) out.push_back(boxOf(*item));
    }
    return out;
}

bool FindRowPlayer::waitForList() {
    // Looks before running any frames, so a list already on show costs none.
    for (int waited = 0; itemsOnShow().empty(); waited += 10) {
        if (waited >= 900) return fail("no find list on show after 900 frames");
        if (!run_("frames 10\n")) return fail(driver_.lastError());
    }
    return true;
}

int FindRowPlayer::playList() {
    if (!waitForList()) return -1;
    static constexpr double kOffsets[][2] = {{0.5, 0.5}, {0.3, 0.3}, {0.7, 0.7}, {0.3, 0.7}, {0.7, 0.3}};
    for (int taps = 0; taps < 80; ++taps) {
        const std::vector<Box> shown = itemsOnShow();
        if (shown.empty()) return taps;
        const Box& b = shown.front();
        // An item missed at its middle is tried at another spot next time: with x 100 and width
        // 40, tap 0 lands at 120 and tap 1 at 112.
        const auto& o = kOffsets[size_t(taps) % 5];
        const long x = std::lround(b.x + b.w * o[0]), y = std::lround(b.y + b.h * o[1]);
        // A flight and the removal, or a penalty veil, are over by then.
        if (!run_("tap " + std::to_string(x) + " " + std::to_string(y) + "\nframes 240\n")) {
            fail(driver_.lastError());
            return -1;
        }
    }
    fail("the find list never emptied in 80 taps");
    return -1;
}

bool FindRowPlayer::fail(const std::string& why) {
    error_ = why;
    return false;
}
