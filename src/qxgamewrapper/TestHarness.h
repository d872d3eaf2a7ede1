#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/NativeWindow.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/TextField.h"
#include "ui/SimpleButton.h"
#include "wintermoss/core/ICommand.h"

namespace qxgamewrapper {

// The desktop test console: a utility window with the host's developer log
// (lines of a level other than 0 in red) above one button per test command.
// Where no native window can open, the log is kept all the same and nothing
// is shown.
class TestHarness {
public:
    static constexpr const char* kFirstText = "[Sandbox Start]";
    static constexpr const char* kWindowTitle = "Test Console";

    TestHarness();
    ~TestHarness();
    TestHarness(const TestHarness&) = delete;
    TestHarness& operator=(const TestHarness&) = delete;

    // Builds and shows the console with one button per command, in order.
    void createConsole(const std::vector<std::shared_ptr<wintermoss::core::ICommand>>& commands);
    // Appends a line; a level other than 0 shows it in the error format.
    void log(const std::string& message, int level = 0);
    void dispose() {}

    // The console's whole text, and whether a character of it is in the
    // error format.
    const std::string& text() const { return text_; }
    bool errorAt(size_t index) const;

    // Null until shown, and where no native window can open.
    platform::runtime::NativeWindow* window() const { return window_.get(); }
    const std::shared_ptr<platform::runtime::Sprite>& consoleView() const { return console_; }
    const std::shared_ptr<platform::runtime::TextField>& statusText() const { return status_; }
    const std::vector<std::shared_ptr<ui::SimpleButton>>& buttons() const { return buttons_; }

private:
    struct Run {
        size_t begin, end;
    };
    void addLine(const std::string& text, bool error);
    void fitLines();

    std::string text_;
    std::vector<Run> errorRuns_;
    std::shared_ptr<platform::runtime::Sprite> console_, lines_;
    std::shared_ptr<platform::runtime::TextField> status_;
    std::vector<std::shared_ptr<ui::SimpleButton>> buttons_;
    std::shared_ptr<platform::runtime::NativeWindow> window_;
};

}  // namespace qxgamewrapper
