#include "qxgamewrapper/dailylevel/DailyLevelFileLoader.h"

#include <algorithm>

#include "platform/runtime/Event.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Timer.h"
#include "platform/runtime/URLLoader.h"
#include "platform/runtime/URLRequest.h"
#include "qxgamewrapper/FileStorage.h"
#include "qxgamewrapper/HostDebug.h"

namespace qxgamewrapper::dailylevel {

using platform::runtime::Event;
using platform::runtime::EventListener;
namespace events = platform::runtime::events;

DailyLevelFileLoader::DailyLevelFileLoader(std::string name, std::string md5, int32_t size)
    : name_(std::move(name)), md5_(std::move(md5)), size_(size) {}

DailyLevelFileLoader::~DailyLevelFileLoader() { cancel(); }

void DailyLevelFileLoader::startDownload(const std::string& remotePath, const std::string& localFile) {
    if (downloading_) return;
    remotePath_ = remotePath;
    localFile_ = localFile;
    downloading_ = true;
    complete_ = false;
    progress_ = 0;
    request_ = std::make_unique<platform::runtime::URLLoader>();
    // A request this loader has dropped (timed out, cancelled) may still
    // have events under way: they are not its own.
    const platform::runtime::URLLoader* current = request_.get();
    progressListener_ = EventListener([this, current](Event& e) {
        if (request_.get() == current)
            onProgress(e.data.get("bytesLoaded").toNumber(0), e.data.get("bytesTotal").toNumber(0));
    });
    completeListener_ = EventListener([this, current](Event&) {
        if (request_.get() == current) onArrived();
    });
    errorListener_ = EventListener([this, current](Event& e) {
        if (request_.get() == current) finish(false, e.data.get("text").toText());
    });
    request_->addEventListener(events::kProgress, progressListener_);
    request_->addEventListener(events::kComplete, completeListener_);
    request_->addEventListener(events::kIoError, errorListener_);
    request_->addEventListener(events::kSecurityError, errorListener_);
    deadline_ = std::make_unique<platform::runtime::Timer>(kTimeoutMs, 1);
    timeoutListener_ = EventListener([this](Event&) {
        finish(false, "no answer within " + std::to_string(int(kTimeoutMs / 1000)) + " s");
    });
    deadline_->addEventListener(events::kTimerComplete, timeoutListener_);
    deadline_->start();
    platform::runtime::URLRequest request(remotePath_);
    request.idleTimeoutMs = kTimeoutMs;
    request.deadlineMs = kTimeoutMs;
    // Content files can be large: on disk beside where they go, never in memory,
    // and no larger than the index says (or the hard cap when it says nothing).
    const uint64_t cap = platform::runtime::URLRequest::kContentFileBytes;
    request.maxBytes = size_ > 0 ? std::min<uint64_t>(uint64_t(size_), cap) : cap;
    request.saveInFolder = FileStorage::storeFolder(localFile_);
    if (request.saveInFolder.empty()) request.saveInFolder = FileStorage::getStorageDirectory();
    request_->load(request);
}

void DailyLevelFileLoader::onProgress(double loaded, double total) {
    if (total > 0) progress_ = loaded / total;
    else if (size_ != 0) progress_ = loaded / double(size_);
    if (progress_ > 1) progress_ = 1;
}

void DailyLevelFileLoader::onArrived() {
    const std::string downloaded = request_->takeFile();
    // The file first, then its tag: an interruption between them leaves
    // the old tag, and the file is fetched again at the next start.
    if (!FileStorage::storeDownloadedFile(localFile_, downloaded)) {
        finish(false, "it cannot be written");
        return;
    }
    if (!FileStorage::storeFile(tagName(localFile_), std::vector<uint8_t>(md5_.begin(), md5_.end()))) {
        finish(false, "its tag cannot be written");
        return;
    }
    finish(true, "");
}

void DailyLevelFileLoader::finish(bool ok, const std::string& why) {
    if (!ok) HostDebug::textDebug("[DailyUpdater] " + name_ + " not updated: " + why);
    progress_ = 1;
    downloading_ = false;
    complete_ = ok;
    drop();
}

void DailyLevelFileLoader::cancel() {
    if (request_) request_->close();
    drop();
    downloading_ = false;
}

void DailyLevelFileLoader::drop() {
    if (deadline_) deadline_->stop();
    // Both may be inside their own event: they go after it.
    std::shared_ptr<platform::runtime::URLLoader> request(std::move(request_));
    std::shared_ptr<platform::runtime::Timer> deadline(std::move(deadline_));
    if (request) request->close();
    if ((request || deadline) && platform::runtime::MainLoop::current())
        platform::runtime::MainLoop::current()->post([request, deadline] {});
}

}  // namespace qxgamewrapper::dailylevel
