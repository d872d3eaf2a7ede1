/*
 * Keeps the running debug log as one string and shows it in a text field over a half-transparent
 * white panel, while a file on disk gets the same text. All state is static: initDebugWindow
 * builds the panel and sets the file path, and until then added lines are dropped. Each added line
 * brings the panel to the front, and a touch on it hides it until the next line. reset takes the
 * panel off the screen and clears the state, after which initDebugWindow can build it anew.
 */
#include "Utils/Debug.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "fenlow/Global.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/Trace.h"
#include "tamrow/QXGameLib.h"
#include "title/core/Settings.h"
#include "title/windows/ExtendTextField.h"

namespace Utils {

std::shared_ptr<platform::gpu2d::Quad> Debug::whiteQuad;
std::shared_ptr<title::ExtendTextField> Debug::debugText;
std::string Debug::createFile;
std::string Debug::log_;
platform::runtime::EventListener Debug::touchListener_;
bool Debug::listening_ = false;
bool Debug::writeFailed_ = false;

namespace {

constexpr float kPanelWidth = 400;
constexpr float kPanelHeight = 1024;

// Null as long as the game has no such layer, so callers test the result before use.
platform::gpu2d::Sprite* layer() { return fenlow::Global::getInstance()._gameD.get(); }

// write may take only part of the text, so the loop goes on from what is done: of 10 bytes with 4
// taken, the next call offers the last 6. A call interrupted by a signal is repeated; any other
// error ends the loop.
bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Replaces the file whole: a reader never sees half a log.
bool writeAtomically(const std::string& path, const std::string& text, std::string& why) {
    // The temporary file lies beside the target, since rename replaces a file in one step only
    // within one file system.
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    // The data is forced to disk before the rename, or a power cut could leave the new name on an
    // empty file.
    const bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    // Taken before close, which may overwrite errno.
    if (!ok) why = std::strerror(errno);
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        if (ok) why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself last. The new file is already in place here, so a
    // failure of this step does not change the result.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

bool Debug::enabled() { return tamrow::QXGameLib::Publisher == tamrow::QXGameLib::PUBLISHER_NONE; }

std::string Debug::fileName() {
    return platform::runtime::FileStorage::safeFileName("Pimlow_DEBUG_" + title::Settings::Version + ".txt");
}

void Debug::initDebugWindow() {
    // A second call does nothing while the panel exists.
    if (!enabled() || whiteQuad) return;
    platform::gpu2d::Sprite* target = layer();
    if (!target) return;
    whiteQuad = std::make_shared<platform::gpu2d::Quad>(kPanelWidth, kPanelHeight, 0xFFFFFF);
    whiteQuad->setAlpha(0.7f);
    debugText = std::make_shared<title::ExtendTextField>(int32_t(kPanelWidth), int32_t(kPanelHeight), "");
    // The text lies over the quad and would otherwise take the touches that the quad listens for.
    debugText->setTouchable(false);
    target->addChild(whiteQuad);
    target->addChild(debugText);
    // Kept in a field because adding and removing the listener later must pass the same one.
    touchListener_ = platform::runtime::EventListener(&Debug::onPanelTouch);
    whiteQuad->addEventListener(platform::gpu2d::TouchEvent::kTouch, touchListener_);
    listening_ = true;
    const std::string documents = platform::runtime::FileStorage::documentsDirectory();
    createFile = (std::filesystem::path(documents) / fileName()).string();
    // Comes last, since addInfoAndShow needs the text field and writes to the path in createFile.
    addInfoAndShow("Save Location: " + documents + "\n");
}

void Debug::addInfoAndShow(const platform::runtime::Value& value, bool write) {
    if (!enabled() || !layer() || !debugText) return;
    // The break goes in front, so adding a and then b gives an empty first line, then a, then b.
    log_ += "\n" + value.toText();
    debugText->setText(log_);
    setDebugWindowToTop();
    if (write) writeFile();
}

void Debug::setDebugWindowToTop() {
    if (!enabled() || !whiteQuad || !debugText) return;
    whiteQuad->setVisible(true);
    debugText->setVisible(true);
    // The touch that hid the panel also removed the listener; the flag keeps it from being added
    // twice while the panel is showing.
    if (!listening_) {
        whiteQuad->addEventListener(platform::gpu2d::TouchEvent::kTouch, touchListener_);
        listening_ = true;
    }
    platform::gpu2d::Sprite* target = layer();
    if (target && target->numChildren() > 1) {
        // The quad moves to the end first and the text after it. With 5 children both go to index
        // 4 in turn, which leaves the quad at 3, right behind the text.
        if (whiteQuad->parent() == target) target->setChildIndex(whiteQuad.get(), target->numChildren() - 1);
        if (debugText->parent() == target) target->setChildIndex(debugText.get(), target->numChildren() - 1);
    }
}

void Debug::onPanelTouch(platform::runtime::Event& e) {
    auto* touch = static_cast<platform::gpu2d::TouchEvent*>(&e);
    if (!whiteQuad || !touch->getTouch(whiteQuad.get(), platform::gpu2d::TouchPhase::began)) return;
    whiteQuad->setVisible(false);
    if (debugText) debugText->setVisible(false);
    whiteQuad->removeEventListener(platform::gpu2d::TouchEvent::kTouch, touchListener_);
    listening_ = false;
}

void Debug::writeFile() {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(createFile).parent_path(), ec);
    std::string why;
    if (writeAtomically(createFile, log_, why)) return;
    // The title plays on without its log file; one line says so.
    if (!writeFailed_) platform::runtime::Trace::write("debug log: cannot write \"" + createFile + "\": " + why);
    // Stays set until reset, so a folder that cannot be written to gives one trace line and not
    // one for each log line.
    writeFailed_ = true;
}

// The listener and the parents are let go while the pointers still hold the objects; the fields
// are cleared after that.
void Debug::reset() {
    if (whiteQuad) {
        whiteQuad->removeEventListener(platform::gpu2d::TouchEvent::kTouch, touchListener_);
        whiteQuad->removeFromParent();
    }
    if (debugText) debugText->removeFromParent();
    whiteQuad.reset();
    debugText.reset();
    touchListener_ = {};
    listening_ = false;
    writeFailed_ = false;
    createFile.clear();
    log_.clear();
}

}  // namespace Utils
