#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Application.h"
#include "platform/runtime/Value.h"

namespace platform::runtime {

class NativeWindow;

// Runs input scripts (one command a line, "#" comments, quoted arguments
// with \" and \\) against an Application, and offers each command as a call
// for the C++ test driver. Coordinates are window pixels.
class ScriptRunner {
public:
    struct Command {
        int line = 0;
        std::vector<std::string> words;  // the command, then its arguments
    };
    enum class Status {
        Finished,    // every command ran
        Quit,        // a quit command, or the application quit
        FrameLimit,  // the run's frame limit was reached
        Failed,      // a command failed: see message
        Unreadable,  // the script file cannot be read: see message
    };
    struct Result {
        Status status = Status::Finished;
        int line = 0;
        std::string message;  // "FILE:LINE: ..." for a failure
    };
    static constexpr int kDefaultWaitFrames = 600;

    explicit ScriptRunner(Application& app);

    // Splits a script into commands; false with "line N: ..." on a bad line.
    static bool parse(const std::string& text, std::vector<Command>& out, std::string* error);
    Result runFile(const std::string& path);
    // The whole text of a script file; false with the reason (missing, a
    // folder, a read error) when it cannot be read.
    static bool readFile(const std::string& path, std::string& text, std::string* error);
    Result runText(const std::string& text, const std::string& sourceName = "script");
    // One command; false with a message (without the line) on failure.
    bool execute(const Command& command, std::string* error);

    // The commands as calls. Those that step frames return false once the
    // run has stopped (quit or frame limit) instead of finishing.
    bool frames(int n);
    void down(float x, float y, int id = 0);
    void move(float x, float y, int id = 0);
    void up(float x, float y, int id = 0);
    bool tap(float x, float y);
    bool drag(float x1, float y1, float x2, float y2, int n);
    bool pinch(float cx, float cy, float d1, float d2, int n);
    // Escape, Back, Space, Enter, Backspace, a letter or digit.
    bool key(const std::string& name, std::string* error = nullptr);
    void text(const std::string& utf8);
    void activate();
    void deactivate();
    // False with a message when TEXT is not shown after maxFrames frames.
    bool waitText(const std::string& text, int maxFrames = kDefaultWaitFrames, std::string* error = nullptr);
    bool tapText(const std::string& text, std::string* error = nullptr);
    bool screenshot(const std::string& file, std::string* error = nullptr);
    bool dump(const std::string& file, std::string* error = nullptr);
    void quit();

    // {"frame", "window", "engine", "stage", "windows"}; "windows" holds the
    // open utility windows. The dump command writes it with the engine's
    // texts' ink, which costs a drawing of each text.
    Value dumpValue(bool withInk = false) const;
    // Every visible text, topmost first (higher layers, then higher depth).
    std::vector<VisibleText> visibleTexts() const;
    // The topmost visible text showing TEXT (surrounding blanks ignored).
    std::optional<VisibleText> findText(const std::string& text) const;
    static std::optional<KeyInput> keyFor(const std::string& name);
    // True once the run has stopped: the application quits or hit its frame limit.
    bool stopped() const;

    static constexpr int kEngineLayerZ = 0;

    // A shown utility window with a visible text showing TEXT, and that text
    // in the window's pixels; null when none (the main window goes first).
    NativeWindow* findWindowText(const std::string& text, VisibleText* found = nullptr) const;

private:
    void pointer(PointerInput::Phase phase, float x, float y, int id);
    bool step();
    Application& app_;
    bool quitCommand_ = false;
};

}  // namespace platform::runtime
