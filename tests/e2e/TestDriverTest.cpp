// The test driver over a real headless Application and classic display list.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "TestDriver.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/Sprite.h"

using namespace platform::runtime;
namespace fs = std::filesystem;

namespace {

// A button: a filled box with a label text.
class Button : public Sprite {
public:
    // The parameter hides the member of the same name, so the initialiser moves from the
    // parameter. The shape is 200 by 80 from x, y: a button at 200, 600 has its centre at 300,
    // 640, the pixel read below.
    Button(std::string name, std::string label, uint32_t color, float x, float y) : label(std::move(label)) {
        setName(std::move(name));
        graphics().beginFill(color);
        graphics().drawRoundRect(0, 0, 200, 80, 20);
        setX(x);
        setY(y);
    }
    // Reports the label without drawing it, so the centre pixel stays the plain fill colour. The
    // label is read on each call, so a change made in a click listener shows at the next search.
    bool shownText(std::string& out) const override {
        out = label;
        return true;
    }
    std::string label;
};

TEST(TestDriver, APlayerTapsAButtonThatAppearsAfterAWhile) {
    TestDriver d;
    auto menu = std::make_shared<Button>("playButton", "Play", 0x00AA00, 200, 600);
    int presses = 0;
    // Capturing by reference keeps the button from owning itself through its listener; the
    // captured locals must outlive the taps below.
    menu->addEventListener(MouseEvent::kClick, EventListener([&](Event&) {
        ++presses;
        menu->label = "Playing";
        // Without the clear, the new shape would be added to the old one. It covers the same 200
        // by 80 area, so later taps at the centre still hit.
        menu->graphics().clear();
        menu->graphics().beginFill(0xAA0000);
        menu->graphics().drawRect(0, 0, 200, 80);
    }));
    // The button shows up half a second in.
    d.app().mainLoop().schedule(0.5, [&] { d.stage().addChild(menu); });

    EXPECT_FALSE(d.tapText("Play")) << "not there yet";
    ASSERT_TRUE(d.waitText("Play", 60)) << d.lastError();
    // 0.5 s at 60 frames a second is frame 30, so the wait ended as soon as the text showed
    // instead of using up its 60, and the failed tap before it ran no frames.
    EXPECT_EQ(d.app().frameCount(), 30) << "60 frames a second";
    // The mask drops the top byte and leaves red, green and blue.
    EXPECT_EQ(d.pixel(300, 640) & 0xFFFFFF, 0x00AA00u);
    ASSERT_TRUE(d.tapText("Play")) << d.lastError();
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(d.findText("Playing"));
    EXPECT_EQ(d.pixel(300, 640) & 0xFFFFFF, 0xAA0000u) << "what the player sees changed";

    auto node = d.findNode("playButton");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->get("text").toText(), "Playing");
    EXPECT_EQ(node->get("bounds").at(0).toNumber(), 200);
    EXPECT_EQ(d.findStageObject("playButton"), menu);
    ASSERT_TRUE(d.tapNode("playButton")) << d.lastError();
    EXPECT_EQ(presses, 2);
    EXPECT_FALSE(d.tapNode("missing"));
    EXPECT_NE(d.lastError().find("missing"), std::string::npos);
}

TEST(TestDriver, ScriptsRunThroughTheSameCommands) {
    TestDriver d;
    auto b = std::make_shared<Button>("ok", "OK", 0x0000FF, 0, 0);
    int clicks = 0;
    b->addEventListener(MouseEvent::kClick, EventListener([&](Event&) { ++clicks; }));
    d.stage().addChild(b);
    ASSERT_TRUE(d.runScript("tap-text OK\ntap 10 10\nframes 3\n")) << d.lastError();
    EXPECT_EQ(clicks, 2);
    // Two frames for each of the two taps and three from "frames 3" make 7.
    EXPECT_EQ(d.app().frameCount(), 7);
    EXPECT_FALSE(d.runScript("frames 1\ntap-text Cancel\n"));
    EXPECT_EQ(d.lastError(), "script:2: tap-text: no visible text \"Cancel\"");
}

TEST(TestDriver, StoresAndTheTemporaryFolderLiveOnlyAsLongAsTheDriver) {
    // Declared outside the block so the paths can still be checked once the driver is gone.
    std::string temp, file;
    {
        TestDriver d;
        temp = d.tempDir();
        ASSERT_FALSE(temp.empty());
        EXPECT_EQ(d.storageDir(), temp + "/storage");
        auto s = LocalStore::getLocal("driverStore");
        s->data()["level"] = 3;
        // Puts the store on disk, which the existence check below relies on.
        ASSERT_TRUE(s->flush());
        file = s->filePath();
        EXPECT_EQ(d.store("driverStore").get("level").toInt(), 3);
        EXPECT_EQ(file.rfind(temp, 0), 0u) << "stores go to the temporary folder: " << file;
        EXPECT_TRUE(fs::exists(file));
    }
    EXPECT_FALSE(fs::exists(temp));
}

TEST(TestDriver, ASmallerWindowKeepsItsSize) {
    TestDriver::Options o;
    o.width = 320;
    o.height = 240;
    // The size is set before construction, as the driver takes its options there.
    TestDriver d(o);
    EXPECT_EQ(d.dumpValue().get("window").at(0).toInt(), 320);
    EXPECT_EQ(d.stage().stageWidth(), 320);
    const std::string shot = d.tempDir() + "/s.png";
    ASSERT_TRUE(d.screenshot(shot)) << d.lastError();
    EXPECT_TRUE(fs::exists(shot));
}

}  // namespace
