#pragma once

#include <memory>
#include <string>

#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/Value.h"

namespace platform::gpu2d {
class Quad;
}
namespace title {
class ExtendTextField;
}

namespace Utils {

// The titles' debugging log, in publisher mode none only: a panel over the
// screens that shows the log of the run, and the same log in a file of the
// documents folder, rewritten whole with every line.
class Debug {
public:
    Debug() = delete;

    static std::shared_ptr<platform::gpu2d::Quad> whiteQuad;
    static std::shared_ptr<title::ExtendTextField> debugText;
    // The log file's full path, set when the panel is created.
    static std::string createFile;

    // Creates the panel on the debug layer and logs the save location.
    static void initDebugWindow();
    // Appends a line break and the value as text, shows the panel on top
    // and, when `write` is on, rewrites the log file.
    static void addInfoAndShow(const platform::runtime::Value& value, bool write = true);
    static void setDebugWindowToTop();

    // The log of the run as written to the file.
    static const std::string& logText() { return log_; }
    // "Pimlow_DEBUG_" + version + ".txt", safe as a file name.
    static std::string fileName();
    // Forgets the panel and the log (the module is being unloaded).
    static void reset();

private:
    static bool enabled();
    static void writeFile();
    static void onPanelTouch(platform::runtime::Event& e);

    static std::string log_;
    static platform::runtime::EventListener touchListener_;
    static bool listening_;
    static bool writeFailed_;
};

}  // namespace Utils
