// The art of Caldrin's bottom panel as a player sees it in an arcade level:
// nothing drawn into the panel crosses the timer's frame, so the panel
// right around the frame is one colour all the way round (but where the
// hint's glass stands over it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PixelColour.h"
#include "TitleE2E.h"
#include "support/DumpTree.h"

namespace {

using dumptree::Box;
using platform::runtime::Value;

// The first shown picture drawn from the texture `texture`, depth first.
const Value* pictureOf(const Value& node, const std::string& texture) {
    if (!node.isObject() || !node.get("visible").toBool()) return nullptr;
    if (node.get("texture").toText() == texture) return &node;
    const Value& children = node.get("children");
    for (size_t i = 0; i < children.size(); ++i)
        if (const Value* hit = pictureOf(children.at(i), texture)) return hit;
    return nullptr;
}

struct Spot {
    int x, y;
    uint32_t argb;
};

class HudArtE2E : public TitleE2E<> {
protected:
    void SetUp() override {
        startTitle(std::string(QX_APP_DIR) + "/gamecaldrin.so", SavedPlayer("Caldrin_Tovrel", "Tess"));
    }

    // The pixels `gap` px outside the box, all the way round, but those under `skip`.
    std::vector<Spot> ringAround(const Box& b, int gap, const Box& skip) {
        const int left = int(std::floor(b.x)) - gap, top = int(std::floor(b.y)) - gap;
        const int right = int(std::ceil(b.x + b.w)) + gap, bottom = int(std::ceil(b.y + b.h)) + gap;
        std::vector<Spot> ring;
        auto take = [&](int x, int y) {
            if (x >= skip.x && x < skip.x + skip.w && y >= skip.y && y < skip.y + skip.h) return;
            ring.push_back({x, y, driver_->pixel(x, y)});
        };
        for (int x = left; x <= right; ++x) {
            take(x, top);
            take(x, bottom);
        }
        for (int y = top; y <= bottom; ++y) {
            take(left, y);
            take(right, y);
        }
        return ring;
    }
};

TEST_F(HudArtE2E, TheTimerFrameStandsOnOneColourOfThePanelAllRound) {
    ASSERT_TRUE(driver_->runScript("wait-text PLAY 900\nframes 60\ntap-text PLAY\nwait-text \"ARCADE MODE\"\n"
                                   "frames 30\ntap-text Play!\nwait-text \"GOT IT!\" 900\nframes 30\n"
                                   "tap-text \"GOT IT!\"\nframes 2\n"))
        << driver_->lastError();
    const Value tree = driver_->dumpValue();
    const Value* glass = pictureOf(tree.get("engine"), "time");
    ASSERT_TRUE(glass) << "no timer frame on show";
    const Box box = dumptree::boxOf(*glass);
    const Value* hint = pictureOf(tree.get("engine"), "hint");
    ASSERT_TRUE(hint) << "no hint glass on show";

    for (int gap : {2, 4}) {
        const std::vector<Spot> ring = ringAround(box, gap, dumptree::boxOf(*hint));
        ASSERT_FALSE(ring.empty());
        const auto odd = std::find_if(ring.begin(), ring.end(),
                                      [&](const Spot& s) { return !pixel_colour::near(s.argb, ring.front().argb, 12); });
        if (odd != ring.end())
            ADD_FAILURE() << "the panel " << gap << " px outside the timer frame changes colour from " << std::hex
                          << ring.front().argb << " to " << odd->argb << std::dec << " at (" << odd->x << ", "
                          << odd->y << ")";
    }
}

}  // namespace
