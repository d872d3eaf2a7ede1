// The multi mode's picker in windows of several shapes, as the player sees
// it: stretched to the window, every button of both pages inside it, and
// the player-name field clear of the notification panel, so a tap on the
// field edits the name.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppFolder.h"
#include "DumpTree.h"
#include "HostSession.h"
#include "TestDriver.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/TextField.h"
#include "platform/runtime/Value.h"
#include "qxgamewrapper/PublisherSites.h"
#include "support/services/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;
using dumptree::Box;
using dumptree::boxOf;
using platform::runtime::Value;

// One window size to test. The name also becomes the case folder and the end of the test's name,
// so it must be unique and hold only letters, digits and underscores.
struct Shape {
    const char* name;
    int w, h;
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

// Visible nodes whose name begins with `prefix`, depth first.
void collectShown(const Value& node, const std::string& prefix, std::vector<const Value*>& out) {
    // A hidden node returns before its children are visited, so a button marked visible inside a
    // hidden page is not collected.
    if (!node.get("visible").toBool(true)) return;
    if (node.get("name").toText().rfind(prefix, 0) == 0) out.push_back(&node);
    const Value& children = node.get("children");
    for (size_t i = 0; i < children.size(); ++i) collectShown(children.at(i), prefix, out);
}

// The prefix search may also bring longer names, such as btn_showpage_10 for btn_showpage_1, so
// the exact name is checked afterwards. The result points into `tree` and is good only while that
// tree lives.
const Value* shown(const Value& tree, const std::string& name) {
    std::vector<const Value*> found;
    collectShown(tree, name, found);
    for (const Value* v : found)
        if (v->get("name").toText() == name) return v;
    return nullptr;
}

// Edges that only touch do not count: a box from 0 to 100 and one starting at 100 are clear of
// each other, since 100 < 100 is false.
bool overlaps(const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class PickerLayoutE2E : public testing::TestWithParam<Shape> {
protected:
    // The web root has to be set before the session starts the host. The options begin as the
    // packaged ones; only the application folder and the window size are replaced.
    void SetUp() override {
        dir_ = AppFolder::freshCase("pickerlayout", GetParam().name);
        std::string error;
        ASSERT_TRUE(AppFolder::linkMultiMode(dir_ / "app", &error)) << error;
        qxgamewrapper::PublisherSites::setWebRoot(testsupport::LoopbackServer::refusedUrl(""));
        TestDriver::Options options = TestDriver::packaged();
        options.appDir = (dir_ / "app").string();
        options.width = GetParam().w;
        options.height = GetParam().h;
        session_ = std::make_unique<HostSession>(options);
        driver_ = &session_->driver();
        ASSERT_TRUE(driver_->runScript("wait-text \"Welcome Player\" 300\nframes 60\n")) << driver_->lastError();
    }
    void TearDown() override {
        driver_ = nullptr;
        session_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Every shown button of the picker lies inside the window; their names.
    std::vector<std::string> buttonsInside() {
        // Held in a local because picker and buttons point into it for the rest of the method.
        const Value stage = driver_->dumpValue().get("stage");
        const Value* picker = shown(stage, "dadarPicker");
        // Without a picker the list is empty, which fails the callers, as each expects six
        // buttons.
        if (!picker) return {};
        std::vector<const Value*> buttons;
        collectShown(*picker, "btn_", buttons);
        std::vector<std::string> names;
        for (const Value* b : buttons) {
            const Box box = boxOf(*b);
            const std::string name = b->get("name").toText();
            names.push_back(name);
            // Half a pixel of rounding is allowed on each side: in a window 800 wide a right edge
            // at 800.5 passes and one at 801 fails.
            EXPECT_GE(box.x, -0.5) << name;
            EXPECT_GE(box.y, -0.5) << name;
            EXPECT_LE(box.x + box.w, GetParam().w + 0.5) << name;
            EXPECT_LE(box.y + box.h, GetParam().h + 0.5) << name;
            // A button shrunk to nothing would meet all four bounds above, so its area is checked
            // too.
            EXPECT_GT(box.w * box.h, 0) << name;
        }
        return names;
    }

    bool tapCentre(const Box& b) { return driver_->tap(float(b.x + b.w / 2), float(b.y + b.h / 2)); }

    fs::path dir_;
    std::unique_ptr<HostSession> session_;
    TestDriver* driver_ = nullptr;
};

TEST_P(PickerLayoutE2E, FillsTheWindowWithEveryButtonOfBothPagesInsideIt) {
    // A dump is a snapshot, so the test takes a new one after the tap to see the second page.
    const Value stage = driver_->dumpValue().get("stage");
    const Value* picker = shown(stage, "dadarPicker");
    ASSERT_TRUE(picker);
    const Box filled = boxOf(*picker);
    EXPECT_NEAR(filled.w, GetParam().w, 1) << "the picker is as wide as the window";
    EXPECT_NEAR(filled.h, GetParam().h, 1) << "and as high";

    // The whole list is compared, so the depth-first order of the buttons counts as well as their
    // names.
    EXPECT_EQ(buttonsInside(), (std::vector<std::string>{"btn_loadgame_gameselvane", "btn_loadgame_gameorrick",
                                                          "btn_loadgame_gamecaldrin", "btn_showpage_2",
                                                          "btn_moregames", "btn_quit"}));
    const Value* second = shown(stage, "btn_showpage_2");
    ASSERT_TRUE(second);
    ASSERT_TRUE(tapCentre(boxOf(*second)));
    ASSERT_TRUE(driver_->frames(5));
    EXPECT_EQ(buttonsInside().size(), 6u) << "three store buttons, back, more games and quit";
    const Value secondPage = driver_->dumpValue().get("stage");
    // The first page has six buttons too, so the count alone does not show that the page has
    // turned. This button is not in the first page's list, so finding it does.
    const Value* back = shown(secondPage, "btn_showpage_1");
    ASSERT_TRUE(back) << "the second page shows";
}

TEST_P(PickerLayoutE2E, ThePlayerNameFieldStandsClearOfTheNotificationPanelAndATapEditsIt) {
    const Value stage = driver_->dumpValue().get("stage");
    const Value* panel = shown(stage, "overlay_notifyDynamic");
    ASSERT_TRUE(panel) << "the picker reports the main menu: the notification panel shows";
    const Value* name = shown(stage, "txt_playerName");
    ASSERT_TRUE(name);
    EXPECT_FALSE(overlaps(boxOf(*name), boxOf(*panel)));
    ASSERT_TRUE(tapCentre(boxOf(*name)));
    ASSERT_TRUE(driver_->frames(2));
    // Checked for null before use, since it is null when no field has the keyboard.
    platform::runtime::TextField* focus = driver_->stage().focus();
    ASSERT_NE(focus, nullptr) << "the tap gave the field the keyboard";
    EXPECT_EQ(focus->name(), "txt_playerName");
    // Six letters, matching the six Backspace presses below that empty the field before new text
    // is typed.
    EXPECT_EQ(focus->text(), "Player") << "the field shows the bare name to edit";
    // The hidden name shows the device-id field, clear of the panel too.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(driver_->key("Backspace")) << driver_->lastError();
    // Goes to the field that the earlier tap gave the keyboard, so it depends on that focus still
    // being held.
    driver_->text("kiq.tul87");
    ASSERT_TRUE(driver_->frames(2));
    // Both boxes are read from this one new dump, so they are compared as they stand at the same
    // moment, after the typing.
    const Value typed = driver_->dumpValue().get("stage");
    const Value* deviceId = shown(typed, "txt_deviceId");
    ASSERT_TRUE(deviceId) << "the hidden name shows the device id";
    const Value* panelNow = shown(typed, "overlay_notifyDynamic");
    ASSERT_TRUE(panelNow) << "the panel still shows";
    EXPECT_FALSE(overlaps(boxOf(*deviceId), boxOf(*panelNow)));
}

// Goes from picker to title and back in one session, checking sizes at each stop, so a size left
// behind by the title would show in the picker afterwards.
TEST_P(PickerLayoutE2E, ATitleStartedFromThePickerFillsTheWindowAndThePickerFillsItAgainAfterwards) {
    const Value stage = driver_->dumpValue().get("stage");
    const Value* selvane = shown(stage, "btn_loadgame_gameselvane");
    ASSERT_TRUE(selvane);
    ASSERT_TRUE(tapCentre(boxOf(*selvane)));
    ASSERT_TRUE(driver_->runScript("wait-text PLAY! 900\nframes 30\n")) << driver_->lastError();
    // The title is laid out against the stage the host started with.
    EXPECT_EQ(driver_->stage().stageWidth(), GetParam().w);
    EXPECT_EQ(driver_->stage().stageHeight(), GetParam().h);
    // The text's right and bottom edges are compared with the window, so a title laid out for a
    // larger stage would be caught here.
    const auto play = driver_->findText("PLAY!");
    ASSERT_TRUE(play);
    EXPECT_LE(play->x + play->w, GetParam().w);
    EXPECT_LE(play->y + play->h, GetParam().h);

    // The welcome line belongs to the picker, so waiting for it holds the checks back until the
    // picker is up again.
    ASSERT_TRUE(driver_->runScript("key Back\nwait-text \"Welcome Player\" 300\nframes 30\n")) << driver_->lastError();
    const Value after = driver_->dumpValue().get("stage");
    const Value* picker = shown(after, "dadarPicker");
    ASSERT_TRUE(picker);
    EXPECT_NEAR(boxOf(*picker).w, GetParam().w, 1);
    EXPECT_NEAR(boxOf(*picker).h, GetParam().h, 1);
    EXPECT_EQ(buttonsInside().size(), 6u);
}

// Two windows are wider than high and two are higher than wide. Each of the three tests runs once
// per shape, twelve runs in all, and the last argument ends each run's name with the shape's, such
// as w800x600.
INSTANTIATE_TEST_SUITE_P(Windows, PickerLayoutE2E,
                         testing::Values(Shape{"w800x600", 800, 600}, Shape{"w1280x1024", 1280, 1024},
                                         Shape{"w562x960", 562, 960}, Shape{"w600x1024", 600, 1024}),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
