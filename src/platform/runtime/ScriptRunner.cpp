/*
 * Runs a text script of input and inspection commands against a running Application. The whole
 * text is parsed into word lists before anything runs, then execute() checks each command's
 * arguments and calls the method of the same purpose. Gestures and waits advance the application
 * through step(), one frame at a time, so injected input is processed between actions. A run can
 * end early by the quit command, by the application quitting or by its frame limit, and such an
 * end is reported as a status of its own and not as a failed command.
 */
#include "platform/runtime/ScriptRunner.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/NativeWindow.h"
#include "platform/runtime/Stage.h"

namespace platform::runtime {

namespace {

std::string trim(const std::string& s) {
    const char* blanks = " \t\r\n\f\v";
    const size_t a = s.find_first_not_of(blanks);
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(blanks);
    return s.substr(a, b - a + 1);
}

// The whole word must be a finite number: "12px" stops strtod at "p" and fails, and so do "inf",
// "nan" and values outside the range of double. `out` is untouched on failure.
bool toNumber(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = float(v);
    return true;
}

// Takes decimal whole numbers from `minimum` to 100000000, which keeps the conversion to int
// within range; "2.5" fails at the point.
bool toCount(const std::string& s, int minimum, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < minimum || v > 100000000L) return false;
    out = int(v);
    return true;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

ScriptRunner::ScriptRunner(Application& app) : app_(app) {}

// Splits each line into words at blanks. Blank and comment-only lines yield no command but are
// still counted, so cmd.line matches the line in the source. On an error `out` keeps the commands
// parsed so far.
bool ScriptRunner::parse(const std::string& text, std::vector<Command>& out, std::string* error) {
    out.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        Command cmd;
        cmd.line = number;
        size_t i = 0;
        while (i < line.size()) {
            const char c = line[i];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
                continue;
            }
            // A # outside quotes ends the line, even straight after an unquoted word: tap 5 6#x
            // gives the words tap, 5 and 6.
            if (c == '#') break;
            std::string word;
            if (c == '"') {
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    const char d = line[i];
                    if (d == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                        word += line[i + 1];
                        i += 2;
                        continue;
                    }
                    if (d == '"') {
                        closed = true;
                        ++i;
                        break;
                    }
                    word += d;
                    ++i;
                }
                if (!closed) {
                    if (error) *error = "line " + std::to_string(number) + ": unterminated quote";
                    return false;
                }
                // Rejects input such as "a"b, which would otherwise split into two words without a
                // blank between them.
                if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
                    if (error) *error = "line " + std::to_string(number) + ": a blank must follow a closing quote";
                    return false;
                }
            } else {
                while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
                    word += line[i++];
                }
            }
            // Reached for "" as well, so an empty quoted string counts as an argument.
            cmd.words.push_back(std::move(word));
        }
        if (!cmd.words.empty()) out.push_back(std::move(cmd));
    }
    return true;
}

bool ScriptRunner::readFile(const std::string& path, std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "cannot read script " + path + ": " + why;
        return false;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat st {};
    // Opening a folder for reading succeeds, so it is caught here. `st` starts zeroed, so after a
    // failed fstat the folder test is false and the errno text is used.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // Saved first because close() may overwrite errno.
        const int e = errno;
        ::close(fd);
        return fail(S_ISDIR(st.st_mode) ? "it is a folder" : std::strerror(e));
    }
    // Read to the end: a file that opens but fails to read (/proc/self/mem) is no empty script.
    text.clear();
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A read interrupted by a signal is simply repeated.
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            return fail(std::strerror(e));
        }
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    return true;
}

ScriptRunner::Result ScriptRunner::runFile(const std::string& path) {
    std::string text, error;
    if (!readFile(path, text, &error)) {
        Result r;
        r.status = Status::Unreadable;
        r.message = error;
        return r;
    }
    return runText(text, path);
}

// Parse errors stop the run before the first command; later ones stop it at the command that
// failed. Messages read like "a.txt:3: tap: expects tap X Y".
ScriptRunner::Result ScriptRunner::runText(const std::string& text, const std::string& sourceName) {
    Result r;
    std::vector<Command> commands;
    std::string error;
    if (!parse(text, commands, &error)) {
        r.status = Status::Failed;
        r.line = std::atoi(error.c_str() + 5);
        r.message = sourceName + ":" + error.substr(5);
        return r;
    }
    auto stopStatus = [&] {
        // Quitting is tested first and wins when the frame limit was reached as well.
        if (quitCommand_ || app_.quitting()) return Status::Quit;
        return Status::FrameLimit;
    };
    for (const Command& c : commands) {
        // Checked before each command, so r.line names the first command that was not run.
        if (stopped()) {
            r.status = stopStatus();
            r.line = c.line;
            return r;
        }
        if (!execute(c, &error)) {
            r.status = Status::Failed;
            r.line = c.line;
            r.message = sourceName + ":" + std::to_string(c.line) + ": " + c.words[0] + ": " + error;
            return r;
        }
    }
    // Covers a stop during the last command, where no further pass through the loop would notice
    // it.
    if (stopped()) r.status = stopStatus();
    return r;
}

// Each branch checks arity before it converts arguments, since numbers() and count() index the
// words without a bounds check. The || chains keep that order, and nothing is injected until all
// arguments are valid.
bool ScriptRunner::execute(const Command& c, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (c.words.empty()) return true;
    const std::string& name = c.words[0];
    // The command name is not counted, so argument n is c.words[n].
    const size_t argc = c.words.size() - 1;
    auto arity = [&](size_t lo, size_t hi, const char* usage) {
        if (argc < lo || argc > hi) {
            if (error) *error = std::string("expects ") + usage;
            return false;
        }
        return true;
    };
    std::vector<float> nums;
    // Converts the first `count` arguments into `nums`, starting right after the command name.
    auto numbers = [&](size_t count) {
        nums.assign(count, 0.f);
        for (size_t i = 0; i < count; ++i) {
            if (!toNumber(c.words[1 + i], nums[i])) {
                if (error) *error = "not a number: " + quoted(c.words[1 + i]);
                return false;
            }
        }
        return true;
    };
    // Here `index` is a position in c.words, so 1 is the first argument.
    auto count = [&](size_t index, int minimum, int& out) {
        if (!toCount(c.words[index], minimum, out)) {
            if (error) {
                *error = "not a whole number of at least " + std::to_string(minimum) + ": " + quoted(c.words[index]);
            }
            return false;
        }
        return true;
    };
    // A run that stops during a command is not the command's failure.
    auto stepping = [&](bool ok) { return ok || stopped(); };

    if (name == "frames") {
        int n = 0;
        if (!arity(1, 1, "frames N") || !count(1, 0, n)) return false;
        return stepping(frames(n));
    }
    if (name == "down" || name == "move" || name == "up" || name == "tap") {
        const std::string usage = name + " X Y";
        if (!arity(2, 2, usage.c_str()) || !numbers(2)) return false;
        if (name == "down") down(nums[0], nums[1]);
        if (name == "move") move(nums[0], nums[1]);
        if (name == "up") up(nums[0], nums[1]);
        if (name == "tap") return stepping(tap(nums[0], nums[1]));
        return true;
    }
    if (name == "drag" || name == "pinch") {
        const char* usage = name == "drag" ? "drag X1 Y1 X2 Y2 N" : "pinch CX CY D1 D2 N";
        int n = 0;
        // The four coordinates or distances are words 1 to 4 and the step count is word 5, at
        // least 1.
        if (!arity(5, 5, usage) || !numbers(4) || !count(5, 1, n)) return false;
        if (name == "drag") return stepping(drag(nums[0], nums[1], nums[2], nums[3], n));
        return stepping(pinch(nums[0], nums[1], nums[2], nums[3], n));
    }
    if (name == "key") {
        if (!arity(1, 1, "key NAME")) return false;
        return key(c.words[1], error);
    }
    if (name == "text") {
        if (!arity(1, 1, "text STRING")) return false;
        text(c.words[1]);
        return true;
    }
    if (name == "activate" || name == "deactivate") {
        if (!arity(0, 0, "no arguments")) return false;
        if (name == "activate") activate();
        else deactivate();
        return true;
    }
    if (name == "wait-text") {
        int n = kDefaultWaitFrames;
        if (!arity(1, 2, "wait-text TEXT [N]")) return false;
        if (argc == 2 && !count(2, 0, n)) return false;
        std::string why;
        if (waitText(c.words[1], n, &why)) return true;
        // A stopped run counts as success here; runText() then reports the stop with its own
        // status.
        return stopped() ? true : fail(why);
    }
    if (name == "tap-text") {
        if (!arity(1, 1, "tap-text TEXT")) return false;
        std::string why;
        if (tapText(c.words[1], &why)) return true;
        return stopped() ? true : fail(why);
    }
    if (name == "screenshot" || name == "dump") {
        if (!arity(1, 1, name == "dump" ? "dump FILE" : "screenshot FILE")) return false;
        return name == "dump" ? dump(c.words[1], error) : screenshot(c.words[1], error);
    }
    if (name == "quit") {
        if (!arity(0, 0, "no arguments")) return false;
        quit();
        return true;
    }
    return fail("unknown command " + quoted(name));
}

bool ScriptRunner::stopped() const { return quitCommand_ || app_.quitting() || app_.frameLimitReached(); }

// Runs one frame and paces it. False means that no frame ran because the run had already ended; a
// frame that itself ends the run still returns true, and the next call returns false.
bool ScriptRunner::step() {
    if (stopped()) return false;
    app_.runFrame();
    app_.waitForNextFrame();
    return true;
}

// Zero frames succeed without running anything, even on a stopped run.
bool ScriptRunner::frames(int n) {
    for (int i = 0; i < n; ++i) {
        if (!step()) return false;
    }
    return true;
}

void ScriptRunner::pointer(PointerInput::Phase phase, float x, float y, int id) {
    PointerInput p;
    p.id = id;
    p.phase = phase;
    p.x = x;
    p.y = y;
    app_.injectPointer(p);
}

void ScriptRunner::down(float x, float y, int id) { pointer(PointerInput::Phase::Down, x, y, id); }

void ScriptRunner::move(float x, float y, int id) { pointer(PointerInput::Phase::Move, x, y, id); }

void ScriptRunner::up(float x, float y, int id) { pointer(PointerInput::Phase::Up, x, y, id); }

// Takes two frames, so the application sees the press in one frame and the release in the next. If
// the run stops in between, the release is not sent.
bool ScriptRunner::tap(float x, float y) {
    down(x, y);
    if (!step()) return false;
    up(x, y);
    return step();
}

// Takes n + 2 frames: one after the press, one per move and one after the release. From x 0 to 100
// with n = 4 the moves go to 25, 50, 75 and 100, so the last one is exactly the end point.
bool ScriptRunner::drag(float x1, float y1, float x2, float y2, int n) {
    // Direct callers may pass 0 or less, which would divide by zero or skip the moves.
    n = std::max(n, 1);
    down(x1, y1);
    if (!step()) return false;
    for (int i = 1; i <= n; ++i) {
        const float t = float(i) / float(n);
        move(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
        if (!step()) return false;
    }
    up(x2, y2);
    return step();
}

// d1 and d2 are the distances between the fingers at the start and the end. With cx = 100, d1 =
// 40, d2 = 80 and n = 2 the fingers start at 80 and 120, move to 70 and 130, then to 60 and 140.
bool ScriptRunner::pinch(float cx, float cy, float d1, float d2, int n) {
    n = std::max(n, 1);
    // Two fingers on a horizontal line through the centre.
    down(cx - d1 / 2, cy, 0);
    down(cx + d1 / 2, cy, 1);
    if (!step()) return false;
    // Kept outside the loop so that the fingers lift where the last move left them.
    float d = d1;
    for (int i = 1; i <= n; ++i) {
        d = d1 + (d2 - d1) * float(i) / float(n);
        move(cx - d / 2, cy, 0);
        move(cx + d / 2, cy, 1);
        if (!step()) return false;
    }
    up(cx - d / 2, cy, 0);
    up(cx + d / 2, cy, 1);
    return step();
}

// A single letter gives the upper-case code as keyCode and the lower-case one as charCode,
// whichever case was written: "a" and "A" both give 65 and 97. Digits use one code for both, so
// "7" gives 55. Longer names match in any case.
std::optional<KeyInput> ScriptRunner::keyFor(const std::string& name) {
    KeyInput k;
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
        k.keyCode = uint32_t(std::toupper(static_cast<unsigned char>(name[0])));
        k.charCode = uint32_t(std::tolower(static_cast<unsigned char>(name[0])));
        return k;
    }
    if (name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0]))) {
        k.keyCode = k.charCode = uint32_t(name[0]);
        return k;
    }
    if (lower == "escape") k.keyCode = k.charCode = kKeyEscape;
    else if (lower == "back") k.keyCode = kKeyBack;
    else if (lower == "space") k.keyCode = k.charCode = 32;
    else if (lower == "enter") k.keyCode = k.charCode = 13;
    else if (lower == "backspace") k.keyCode = k.charCode = 8;
    else return std::nullopt;
    return k;
}

// Press and release are injected in one call with no frame between them; a script that needs one
// follows with "frames".
bool ScriptRunner::key(const std::string& name, std::string* error) {
    auto k = keyFor(name);
    if (!k) {
        if (error) *error = "unknown key " + quoted(name) + " (Escape, Back, Space, Enter, Backspace, a letter or digit)";
        return false;
    }
    k->down = true;
    app_.injectKey(*k);
    k->down = false;
    app_.injectKey(*k);
    return true;
}

void ScriptRunner::text(const std::string& utf8) { app_.injectText(utf8); }
void ScriptRunner::activate() { app_.setActive(true); }
void ScriptRunner::deactivate() { app_.setActive(false); }

// The own flag makes stopped() true at once, without depending on when the application reports
// that it is quitting.
void ScriptRunner::quit() {
    quitCommand_ = true;
    app_.quit(0);
}

// The order decides which text a search finds first: layers from last to first, and within a layer
// the greatest depth first. The stable sort keeps the collected order among texts of equal depth.
std::vector<VisibleText> ScriptRunner::visibleTexts() const {
    std::vector<VisibleText> all;
    auto layers = app_.layers();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        std::vector<VisibleText> mine;
        it->first->collectVisibleTexts(mine);
        std::stable_sort(mine.begin(), mine.end(),
                         [](const VisibleText& a, const VisibleText& b) { return a.depth > b.depth; });
        all.insert(all.end(), mine.begin(), mine.end());
    }
    return all;
}

// Compares the whole text, ignoring blanks at both ends: " OK " finds "OK" but not "OK then". With
// duplicates the first in visibleTexts() order wins.
std::optional<VisibleText> ScriptRunner::findText(const std::string& text) const {
    const std::string want = trim(text);
    for (auto& t : visibleTexts()) {
        if (trim(t.text) == want) return t;
    }
    return std::nullopt;
}

// Looks before it steps, so text already shown costs no frame and maxFrames = 0 checks once. With
// maxFrames = 2 there are up to three looks with two frames between them.
bool ScriptRunner::waitText(const std::string& text, int maxFrames, std::string* error) {
    for (int i = 0;; ++i) {
        if (findText(text) || findWindowText(text)) return true;
        if (i >= maxFrames) break;
        if (!step()) {
            if (error) *error = "the run stopped before " + quoted(text) + " was shown";
            return false;
        }
    }
    if (error) *error = quoted(text) + " not shown after " + std::to_string(maxFrames) + " frames";
    return false;
}

// Taps the centre of the text's box. The application's own layers are searched first, and native
// windows only when those have no match.
bool ScriptRunner::tapText(const std::string& text, std::string* error) {
    auto t = findText(text);
    VisibleText inWindow;
    if (!t) {
        if (NativeWindow* w = findWindowText(text, &inWindow)) {
            // These are the window's own coordinates, so the input goes straight to that window
            // and not through the application.
            const float x = inWindow.x + inWindow.w / 2, y = inWindow.y + inWindow.h / 2;
            PointerInput p;
            p.x = x;
            p.y = y;
            w->injectPointer(p);
            bool ok = step();
            if (ok) {
                // The same point is reused for the release, even if the text moved during the
                // frame.
                p.phase = PointerInput::Phase::Up;
                // The window may have gone while the frame ran.
                for (NativeWindow* open : NativeWindow::openWindows()) {
                    if (open == w) w->injectPointer(p);
                }
                ok = step();
            }
            if (!ok && error) *error = "the run stopped while tapping " + quoted(text);
            return ok;
        }
        if (error) *error = "no visible text " + quoted(text);
        return false;
    }
    if (!tap(t->x + t->w / 2, t->y + t->h / 2)) {
        if (error) *error = "the run stopped while tapping " + quoted(text);
        return false;
    }
    return true;
}

bool ScriptRunner::screenshot(const std::string& file, std::string* error) { return app_.screenshot(file, error); }

// "engine" is null when no layer exists at kEngineLayerZ. Ink data is added to the engine tree
// only; the stage and the windows are dumped without it.
Value ScriptRunner::dumpValue(bool withInk) const {
    Value v = Value::object();
    v["frame"] = Value(static_cast<long long>(app_.frameCount()));
    v["window"] = Value(ValueArray{Value(app_.windowWidth()), Value(app_.windowHeight())});
    Layer* engine = app_.layerAt(kEngineLayerZ);
    v["engine"] = engine ? (withInk ? engine->dumpTreeWithInk() : engine->dumpTree()) : Value();
    v["stage"] = app_.stage().dumpTree();
    ValueArray windows;
    for (NativeWindow* w : NativeWindow::openWindows()) windows.push_back(w->dumpNode());
    v["windows"] = Value(std::move(windows));
    return v;
}

// Searches shown windows, oldest first, with the same matching and depth order as findText().
// `found` may be null when only the window matters, and it is left alone when nothing matches.
NativeWindow* ScriptRunner::findWindowText(const std::string& text, VisibleText* found) const {
    const std::string want = trim(text);
    for (NativeWindow* w : NativeWindow::openWindows()) {
        if (!w->shown()) continue;
        std::vector<VisibleText> texts;
        w->stage().collectVisibleTexts(texts);
        std::stable_sort(texts.begin(), texts.end(),
                         [](const VisibleText& a, const VisibleText& b) { return a.depth > b.depth; });
        for (auto& t : texts) {
            if (trim(t.text) != want) continue;
            if (found) *found = t;
            return w;
        }
    }
    return nullptr;
}

bool ScriptRunner::dump(const std::string& file, std::string* error) {
    const std::string text = dumpValue(true).toJsonText(2) + "\n";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out << text;
    // Closing flushes the buffer, so a write that fails only then, such as on a full disk, is
    // still caught by the test below.
    if (out) out.close();
    if (!out) {
        if (error) *error = "cannot write " + file + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace platform::runtime
