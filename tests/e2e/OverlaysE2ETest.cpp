// The notification overlay as a player meets it in the shipped application:
// the title's main menu shows it over the title, a tap toggles the answer
// and keeps it in the device store, and its close button takes it away.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/codec/PictureDecoder.h"
#include "platform/runtime/Value.h"
#include "support/ChildProcess.h"
#include "support/FileText.h"

namespace fs = std::filesystem;
using platform::runtime::Value;

namespace {

// The colour of one pixel of a PNG file.
uint32_t pixelOf(const fs::path& png, int x, int y) {
    const std::string bytes = testsupport::readFileText(png);
    platform::codec::Picture picture;
    if (!platform::codec::PictureDecoder::decode(std::vector<uint8_t>(bytes.begin(), bytes.end()), picture) ||
        x >= picture.width || y >= picture.height)
        return 0xDEADBEEF;
    return picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] & 0xFFFFFF;
}

// Whether a node of a dump, or any under it, has that name.
bool hasNamed(const Value& node, const std::string& name) {
    if (node.get("name").toText() == name) return true;
    const Value& children = node.get("children");
    for (size_t i = 0; i < children.size(); ++i)
        if (hasNamed(children.at(i), name)) return true;
    return false;
}

class OverlaysE2E : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qx-overlays-e2e-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(OverlaysE2E, TitleMainMenuShowsTheNotificationPanelWhoseToggleIsStoredAndWhoseCloseButtonEndsIt) {
    std::ofstream(dir / "script.txt") << "frames 300\n"
                                         "tap 301 790\n"  // Selvane on the selector
                                         "wait-text \"Tap to toggle\" 1500\n"
                                         "wait-text No 5\n"
                                         "frames 5\n"
                                         "screenshot " << (dir / "shown.png").string() << "\n"
                                         "tap 300 60\n"  // the panel, away from its close button
                                         "frames 2\n"
                                         "wait-text Yes! 5\n"
                                         "tap 575 25\n"  // the close button at the panel's top right
                                         "frames 2\n"
                                         "dump " << (dir / "closed.json").string() << "\n"
                                         "screenshot " << (dir / "closed.png").string() << "\n";
    const testsupport::ChildResult r = testsupport::runChild(
        std::string(QX_APP_DIR) + "/qxgamewrapper",
        {"--headless", "--storage", (dir / "storage").string(), "--documents", (dir / "docs").string(), "--script",
         (dir / "script.txt").string()},
        dir);
    ASSERT_EQ(r.status, 0) << r.err;

    // The desktop has no device store service: the answer is kept locally.
    const Value answers = Value::parseJson(testsupport::readFileText(dir / "storage" / "stores" / "overlayAnswers.json"));
    EXPECT_EQ(answers.get("notifyTovrels").toText(), "true");

    // The panel's dark backing stood at the top right over the title, and is gone after the close.
    const uint32_t shown = pixelOf(dir / "shown.png", 590, 130), closed = pixelOf(dir / "closed.png", 590, 130);
    EXPECT_LT(shown & 0xFF, 0x30u) << std::hex << shown;
    EXPECT_NE(shown, closed);
    const Value dump = Value::parseJson(testsupport::readFileText(dir / "closed.json"));
    EXPECT_FALSE(hasNamed(dump.get("stage"), "overlay_notifyDynamic"));
}

}  // namespace
