/*
 * Turns the argument list into options and carries a run through to its exit status. start() comes
 * first: it parses the line and returns either a status to end with or nothing, in which case the
 * caller goes on with an Application and passes it to run(). Parsing stores each value as it is
 * met, so a repeated option overrides the earlier one, and after a failure the fields read before
 * it stay set.
 */
#include "platform/runtime/CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/runtime/ScriptRunner.h"

namespace platform::runtime {

namespace {

constexpr int kMaxWindowSide = 16384;

// Accepts digits, one 'x' and digits: "600x1024" splits at index 3 into 600 and 1024. A missing
// side, a sign, a space or a second 'x' is refused. The outputs may already be overwritten when
// the range check at the end returns false.
bool parseSize(const std::string& s, int& w, int& h) {
    const size_t x = s.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i != x && (s[i] < '0' || s[i] > '9')) return false;
    }
    // Five digits a side keep atoi within int: 99999 still converts and is then refused by the
    // side limit.
    if (x > 5 || s.size() - x - 1 > 5) return false;
    w = std::atoi(s.substr(0, x).c_str());
    h = std::atoi(s.substr(x + 1).c_str());
    return w > 0 && h > 0 && w <= kMaxWindowSide && h <= kMaxWindowSide;
}

bool parseUnsigned(const std::string& s, unsigned long long& out) {
    // The largest 64-bit value, 18446744073709551615, has 20 digits, so longer text is refused
    // early, even if it is only padded with zeros. A 20-digit number above that value is caught by
    // errno.
    if (s.empty() || s.size() > 20) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    // strtoull sets errno on overflow but does not clear it on success, so an old error would be
    // taken for a new one.
    errno = 0;
    char* end = nullptr;
    out = std::strtoull(s.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

}  // namespace

bool CommandLine::parse(int argc, char** argv, std::string* error) {
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args, error);
}

bool CommandLine::parse(const std::vector<std::string>& args, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" counts as a module name too, and so does an empty argument, which is then
        // refused below.
        if (a.size() < 2 || a[0] != '-') {
            if (!module.empty()) return fail("more than one module given: \"" + module + "\" and \"" + a + "\"");
            if (a.empty()) return fail("an empty module name");
            module = a;
            continue;
        }
        if (a == "--help") {
            help = true;
            continue;
        }
        if (a == "--version") {
            version = true;
            continue;
        }
        if (a == "--headless") {
            options.headless = true;
            continue;
        }
        if (a == "--fullscreen") {
            options.fullscreen = true;
            continue;
        }
        // A new option with a value needs its name here and a branch in the chain below; with the
        // name alone, its value would be read and silently dropped.
        const bool takesValue = a == "--window" || a == "--frames" || a == "--script" || a == "--screenshot" ||
                                a == "--storage" || a == "--documents" || a == "--app-dir" || a == "--seed";
        if (!takesValue) return fail("unknown option " + a);
        if (i + 1 >= args.size()) return fail(a + " needs a value");
        // The next argument is taken whatever it looks like: "--script --headless" names a script
        // called "--headless" and does not switch to headless.
        const std::string& v = args[++i];
        if (v.empty()) return fail(a + " needs a value");
        if (a == "--window") {
            if (!parseSize(v, options.windowWidth, options.windowHeight)) {
                return fail("bad value for --window: \"" + v + "\" (expected WxH, for example 600x1024)");
            }
        } else if (a == "--frames") {
            unsigned long long n = 0;
            // The bound of 2^40 keeps the cast to int64_t positive. A minus sign is not a digit,
            // so -1, which means no limit, comes only from leaving the option out. 0 is accepted.
            if (!parseUnsigned(v, n) || n > (1ull << 40)) {
                return fail("bad value for --frames: \"" + v + "\" (expected a whole number)");
            }
            options.frames = static_cast<int64_t>(n);
        } else if (a == "--seed") {
            unsigned long long n = 0;
            if (!parseUnsigned(v, n)) return fail("bad value for --seed: \"" + v + "\" (expected a whole number)");
            options.seed = n;
            options.seedSet = true;
        } else if (a == "--script") {
            // A folder opens as an empty file: the run would do nothing and succeed.
            std::error_code ec;
            // A path that does not exist passes here; run() reports it when the script cannot be
            // read.
            if (std::filesystem::is_directory(v, ec)) return fail("--script \"" + v + "\" is a folder, not a script file");
            script = v;
        } else if (a == "--screenshot") {
            screenshot = v;
        } else if (a == "--storage") {
            // Caught here, not as a game that cannot save.
            std::error_code ec;
            // A folder that does not exist yet is accepted.
            if (std::filesystem::exists(v, ec) && !std::filesystem::is_directory(v, ec))
                return fail("--storage \"" + v + "\" is a file, not a folder");
            options.storageDir = v;
        } else if (a == "--documents") {
            options.documentsDir = v;
        } else if (a == "--app-dir") {
            options.appDir = v;
        }
    }
    return true;
}

std::string CommandLine::usage(const std::string& program) {
    return "Usage: " + program + " [options] [MODULE]\n"
           "Runs MODULE (a module file of the application folder) on a stage; with no module, an empty stage.\n"
           "\n"
           "Options:\n"
           "  --headless         no window and no sound; a manual clock, one frame interval per frame\n"
           "  --window WxH       window size in pixels (default 600x1024 headless, else the largest of that shape that fits)\n"
           "  --fullscreen       full-screen window\n"
           "  --frames N         stop after N frames\n"
           "  --script FILE      run an input script, then stop\n"
           "  --screenshot FILE  write a PNG of the last frame when stopping\n"
           "  --storage DIR      application storage folder\n"
           "  --documents DIR    documents folder\n"
           "  --app-dir DIR      application folder (default: the folder of the executable)\n"
           "  --seed N           seed of the random sources\n"
           "  --help             show this help\n"
           "  --version          show the version\n";
}

std::optional<int> CommandLine::start(int argc, char** argv, const std::string& program,
                                     const std::string& version) {
    // Set before the caller builds the Application, which receives its options at construction.
    options.title = program;
    std::string error;
    if (!parse(argc, argv, &error)) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program.c_str(), error.c_str(), program.c_str());
        return kExitUsage;
    }
    // Reached only when the whole line is valid, so "--help" next to an unknown option ends with
    // the usage error. With both flags given, help wins.
    if (help) {
        std::fputs(usage(program).c_str(), stdout);
        return kExitOk;
    }
    // The parameter of the same name hides the field, hence `this->`.
    if (this->version) {
        std::printf("%s %s\n", program.c_str(), version.c_str());
        return kExitOk;
    }
    return std::nullopt;
}

// A script takes the place of app.run(): the runner drives the application, and its outcome picks
// the status. A script that ran through yields the application's own exit status.
int CommandLine::run(Application& app, const std::string& program) const {
    int status = kExitOk;
    if (!script.empty()) {
        ScriptRunner runner(app);
        const ScriptRunner::Result r = runner.runFile(script);
        if (r.status == ScriptRunner::Status::Unreadable) {
            // A script that cannot be read is a bad option value, as a folder is.
            std::fprintf(stderr, "%s: %s\n", program.c_str(), r.message.c_str());
            status = kExitUsage;
        } else if (r.status == ScriptRunner::Status::Failed) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), r.message.c_str());
            status = kExitScript;
        } else {
            status = app.exitStatus();
        }
    } else {
        status = app.run();
    }
    std::string error;
    // Tried even after a failed script, so the picture can show where it stopped. A failed
    // screenshot changes only a status of 0: a script failure stays 3.
    if (!screenshot.empty() && !app.screenshot(screenshot, &error)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        if (status == kExitOk) status = kExitFailure;
    }
    return status;
}

}  // namespace platform::runtime
