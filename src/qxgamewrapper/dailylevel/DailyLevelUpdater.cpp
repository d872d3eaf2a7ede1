/*
 * Fetches a content index, downloads the files whose stored tag differs from it, and reports back
 * once. The constructor starts the index request and its deadline; onIndex starts one loader for
 * each changed file, and onFrame then polls the loaders on the stage's frame event. Success, index
 * failure, time-out and skip all meet in done(), which sets finished_, cleans up and calls the
 * completion handler last. The listeners capture a bare this, so cleanUp must close or detach
 * their sources before the object goes.
 */
#include "qxgamewrapper/dailylevel/DailyLevelUpdater.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "apis/QXGameDataAPI.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/Timer.h"
#include "platform/runtime/URLLoader.h"
#include "platform/runtime/URLRequest.h"
#include "platform/runtime/Value.h"
#include "qxgamewrapper/FileStorage.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/TextTools.h"
#include "qxgamewrapper/Utility.h"
#include "qxgamewrapper/dailylevel/DailyLevelFileLoader.h"
#include "qxgamewrapper/dailylevel/DailyLevelUpdaterUI.h"

namespace qxgamewrapper::dailylevel {

using platform::runtime::Event;
using platform::runtime::EventListener;
namespace events = platform::runtime::events;

namespace {

// The stored tag of a file; a missing tag is the empty tag.
std::string storedTag(const std::string& name) {
    // Read in binary so that the text comes back byte for byte as the loader wrote it; one added
    // line break would make the tag differ and the file download again.
    std::ifstream in(FileStorage::getStorageDirectory() + "/" + DailyLevelFileLoader::tagName(name), std::ios::binary);
    if (!in) return "";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The whole attribute must be a number from 0 to INT32_MAX, otherwise the size counts as 0, which
// the loader takes as not stated. "2048" gives 2048, while "2048k", "-1" and a missing attribute
// give 0.
int32_t sizeOf(const pugi::xml_node& file) {
    const char* text = file.attribute("size").value();
    char* end = nullptr;
    const long long n = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || n < 0 || n > INT32_MAX) return 0;
    return int32_t(n);
}

}  // namespace

DailyLevelUpdater::DailyLevelUpdater(platform::runtime::Stage* stage, const std::string& gameName,
                                     std::function<void()> onComplete)
    : onComplete_(std::move(onComplete)), stage_(stage) {
    base_ = apis::QXGameDataAPI::serviceRoot() + "daily_level/" + gameName + "/";
    ui_ = std::make_shared<DailyLevelUpdaterUI>();
    skipListener_ = EventListener([this](Event&) { done(); });
    ui_->addEventListener(DailyLevelUpdaterUI::EVENT_SKIP, skipListener_);
    if (stage_) stage_->addChild(ui_);

    index_ = std::make_unique<platform::runtime::URLLoader>();
    indexListener_ = EventListener([this](Event&) { onIndex(); });
    indexErrorListener_ = EventListener([this](Event&) { onIndexError(); });
    index_->addEventListener(events::kComplete, indexListener_);
    index_->addEventListener(events::kIoError, indexErrorListener_);
    index_->addEventListener(events::kSecurityError, indexErrorListener_);
    indexDeadline_ = std::make_unique<platform::runtime::Timer>(kIndexTimeoutMs, 1);
    deadlineListener_ = EventListener([this](Event&) { onIndexError(); });
    indexDeadline_->addEventListener(events::kTimerComplete, deadlineListener_);
    indexDeadline_->start();
    platform::runtime::URLRequest request(base_);
    request.idleTimeoutMs = kIndexTimeoutMs;
    // Loading starts last, when the listeners and the deadline are already in place for whatever
    // it reports.
    index_->load(request);
}

DailyLevelUpdater::~DailyLevelUpdater() {
    // Gone without a report: whoever waits is not told any more.
    onComplete_ = nullptr;
    cleanUp();
}

bool DailyLevelUpdater::acceptableName(const std::string& name) {
    if (name.empty() || !std::isalnum(static_cast<unsigned char>(name[0])) ||
        name.find("..") != std::string::npos)
        return false;
    // The unsigned type matters: std::isalnum has no defined result for a negative char, which a
    // byte above 127 can be.
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
    // Only the kinds of data the host and its modules read; never a module,
    // a tag, a store or a file the host writes itself.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    // Only the text after the last dot decides, in lower case: "News.XML" passes as xml, while
    // "levels.xml.md5" is refused as md5.
    const std::string kind = TextTools::toLower(name.substr(dot + 1));
    static const char* const kKinds[] = {"xml", "json", "txt", "assets", "png", "jpg",
                                         "eag", "ean", "mp3", "dat", "ttf"};
    if (std::find(std::begin(kKinds), std::end(kKinds), kind) == std::end(kKinds)) return false;
    return !FileStorage::isHostFile(name);
}

void DailyLevelUpdater::debug(const std::string& text) { HostDebug::textDebug("[DailyUpdater] " + text); }

std::optional<std::vector<DailyLevelUpdater::IndexEntry>> DailyLevelUpdater::readIndex(const std::string& text) {
    pugi::xml_document doc;
    if (!doc.load_string(text.c_str()) || !doc.document_element()) return std::nullopt;
    std::vector<IndexEntry> entries;
    // The root element's name is not checked, and only its direct children count. A document
    // without any such child gives an empty list, which means no updates and not an error.
    for (pugi::xml_node file : doc.document_element().children("file")) {
        IndexEntry entry{file.attribute("name").value(), file.attribute("md5").value(), sizeOf(file)};
        if (!acceptableName(entry.name)) {
            debug("skipping the file \"" + entry.name + "\": not a plain data file name");
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

void DailyLevelUpdater::onIndex() {
    if (finished_) return;
    if (indexDeadline_) indexDeadline_->stop();
    try {
        const auto entries = readIndex(index_->data());
        if (!entries) {
            onIndexError();
            return;
        }
        for (const IndexEntry& entry : *entries) {
            // Equal tags mean the stored copy is current. An entry without a tag also equals a
            // missing tag file, so it is not fetched.
            if (storedTag(entry.name) == entry.md5) continue;
            loaders_.push_back(std::make_unique<DailyLevelFileLoader>(entry.name, entry.md5, entry.size));
            // The random query makes each address a new one, so a cache that goes by the address
            // does not answer with an old copy.
            std::string random = platform::runtime::Value(Utility::random()).toText();
            loaders_.back()->startDownload(base_ + entry.name + "?" + random, entry.name);
        }
    } catch (const std::exception&) {
        // Loaders started before the exception are cancelled too, since this path ends in cleanUp.
        onIndexError();
        return;
    }
    if (loaders_.empty()) {
        debug("No updates");
        done();
        return;
    }
    debug("Need to update " + std::to_string(loaders_.size()) + " files");
    updatingBar_ = true;
    // Run once by hand before listening: if every download has already ended, this finishes the
    // update, and the check below keeps a frame listener from being added afterwards.
    onFrame();
    if (finished_ || !stage_) return;
    frameListener_ = EventListener([this](Event&) { onFrame(); });
    stage_->addEventListener(events::kEnterFrame, frameListener_);
}

void DailyLevelUpdater::onIndexError() {
    if (finished_) return;
    debug("XML Load error");
    done();
}

void DailyLevelUpdater::onFrame() {
    if (finished_ || !updatingBar_) return;
    double sum = 0;
    bool running = false;
    for (const auto& l : loaders_) {
        // A loader that has ended counts as 1 even when it failed, so a failure does not hold the
        // bar back. With one file ended and one half loaded, the bar shows (1 + 0.5) / 2 = 0.75.
        sum += l->progress();
        running = running || l->downloading();
    }
    if (ui_) ui_->setProgress(loaders_.empty() ? 1 : sum / double(loaders_.size()));
    if (running) return;
    debug("Load complete");
    done();
}

// May run twice, from done() and again from the destructor; the second run finds the pointers null
// and the list empty, and does nothing more.
void DailyLevelUpdater::cleanUp() {
    if (index_) {
        index_->close();
        index_->removeEventListener(events::kComplete, indexListener_);
        index_->removeEventListener(events::kIoError, indexErrorListener_);
        index_->removeEventListener(events::kSecurityError, indexErrorListener_);
        // It may be inside its own event.
        std::shared_ptr<platform::runtime::URLLoader> index(std::move(index_));
        // The posted empty task holds the last reference, so the loader lives until the main loop
        // has run it. It can therefore outlast this object, which is why its listeners were
        // removed first.
        if (auto* loop = platform::runtime::MainLoop::current()) loop->post([index] {});
    }
    if (indexDeadline_) {
        indexDeadline_->stop();
        std::shared_ptr<platform::runtime::Timer> deadline(std::move(indexDeadline_));
        if (auto* loop = platform::runtime::MainLoop::current()) loop->post([deadline] {});
    }
    for (auto& l : loaders_) l->cancel();
    loaders_.clear();
    if (ui_) {
        ui_->removeEventListener(DailyLevelUpdaterUI::EVENT_SKIP, skipListener_);
        ui_->destroy();
        ui_.reset();
    }
    if (stage_ && frameListener_) stage_->removeEventListener(events::kEnterFrame, frameListener_);
    updatingBar_ = false;
    stage_ = nullptr;
}

void DailyLevelUpdater::done() {
    if (finished_) return;
    // Set before anything else, so that an event arriving during the clean-up returns at once and
    // the handler cannot run a second time.
    finished_ = true;
    cleanUp();
    // Moved into a local first, so the member is already empty while the handler runs, and no
    // member is used after the call.
    auto handler = std::move(onComplete_);
    onComplete_ = nullptr;
    if (!handler) return;
    try {
        handler();
    } catch (const std::exception& e) {
        HostDebug::textDebug(std::string("[DailyUpdater] the completion handler failed: ") + e.what());
    } catch (...) {
        HostDebug::textDebug("[DailyUpdater] the completion handler failed");
    }
}

}  // namespace qxgamewrapper::dailylevel
