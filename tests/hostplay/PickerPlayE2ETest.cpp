// The multi mode played as a person would, through the qxgamewrapper
// process: the picker starts, its buttons start the titles, the back key and
// a title's own quit bring the picker back, and its quit button ends the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppFolder.h"
#include "ChildProcess.h"
#include "FileText.h"
#include "PickerButtons.h"
#include "platform/runtime/Value.h"

namespace fs = std::filesystem;
using platform::runtime::Value;

namespace {

using testsupport::kPickerCaldrin;
using testsupport::kPickerOrrick;
using testsupport::kPickerQuit;
using testsupport::kPickerSelvane;

// The picker's welcome line, then its button pictures have come in.
constexpr const char* kWelcome = "wait-text \"Welcome Player\" 300\nframes 30\n";

// The first node of the tree named `name`, or null.
const Value* findNamed(const Value& node, const std::string& name) {
    if (node.get("name").toText() == name) return &node;
    const Value& children = node.get("children");
    for (size_t i = 0; i < children.size(); ++i) {
        if (const Value* found = findNamed(children.at(i), name)) return found;
    }
    return nullptr;
}

class PickerPlayE2E : public testing::Test {
protected:
    void SetUp() override {
        dir_ = AppFolder::freshCase("pickerplay", "run");
        // The packaged application, with "mod" "multi" in a descriptor of its own.
        app_ = dir_ / "app";
        std::string error;
        ASSERT_TRUE(AppFolder::linkMultiMode(app_, &error)) << error;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    testsupport::ChildResult play(const std::string& script) {
        const fs::path file = dir_ / "play.txt";
        std::ofstream(file) << script;
        const fs::path run = dir_ / "run";
        fs::create_directories(run);
        return testsupport::runChild(std::string(QX_APP_DIR) + "/qxgamewrapper",
                                     {"--headless", "--app-dir", app_.string(), "--seed", "0", "--storage",
                                      (dir_ / "storage").string(), "--documents", (dir_ / "docs").string(),
                                      "--script", file.string()},
                                     run);
    }

    // A dump the script wrote, under `dir_`.
    Value dump(const std::string& name) const { return Value::parseJson(testsupport::readFileText(dir_ / name)); }
    std::string dumpLine(const std::string& name) const { return "dump " + (dir_ / name).string() + "\n"; }

    // The picker on show and no title running.
    void expectPicker(const std::string& name) const {
        SCOPED_TRACE(name);
        const Value d = dump(name);
        const Value* picker = findNamed(d.get("stage"), "dadarPicker");
        ASSERT_NE(picker, nullptr) << "the picker is on the stage";
        EXPECT_TRUE(picker->get("visible").toBool());
        EXPECT_EQ(findNamed(d.get("stage"), "game"), nullptr) << "the title's loader has gone";
        EXPECT_TRUE(d.get("engine").isNull()) << "nothing of the title draws";
    }
    // A title's screen over an empty stage.
    void expectTitle(const std::string& name) const {
        SCOPED_TRACE(name);
        const Value d = dump(name);
        EXPECT_EQ(findNamed(d.get("stage"), "dadarPicker"), nullptr) << "the picker is off the stage";
        EXPECT_NE(findNamed(d.get("stage"), "game"), nullptr);
        EXPECT_FALSE(d.get("engine").isNull()) << "the title draws";
    }

    fs::path dir_, app_;
};

TEST_F(PickerPlayE2E, TitlesStartFromThePickerAndComeBackToItUntilItsQuitEndsTheRun) {
    std::string script = kWelcome;
    script += dumpLine("picker.json");
    // Selvane, left with the back key.
    script += std::string("tap ") + kPickerSelvane + "\nwait-text PLAY! 900\nframes 30\n" + dumpLine("selvane.json");
    script += "key Back\n" + std::string(kWelcome) + dumpLine("afterBack.json");
    // Orrick, left through its own exit window.
    script += std::string("tap ") + kPickerOrrick + "\nwait-text PLAY! 900\nframes 60\ntap 60 970\nframes 30\n"
              "tap-text Yes\n" + kWelcome + dumpLine("afterQuit.json");
    // Caldrin, left with the back key; then the picker's quit.
    script += std::string("tap ") + kPickerCaldrin + "\nwait-text PLAY 900\nframes 30\n" + dumpLine("caldrin.json");
    script += "key Back\n" + std::string(kWelcome) + dumpLine("afterSecondBack.json");
    // Still running after the quit button, this line would fail the run.
    script += std::string("tap ") + kPickerQuit + "\nwait-text \"no such text\" 30\n";

    const testsupport::ChildResult r = play(script);
    ASSERT_EQ(r.status, 0) << r.err;
    expectPicker("picker.json");
    expectTitle("selvane.json");
    expectPicker("afterBack.json");
    expectPicker("afterQuit.json");
    expectTitle("caldrin.json");
    expectPicker("afterSecondBack.json");
}

}  // namespace
