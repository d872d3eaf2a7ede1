#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/EventDispatcher.h"

namespace platform::runtime {
class Timer;
class URLLoader;
}  // namespace platform::runtime

namespace qxgamewrapper::dailylevel {

// One file of the content index: downloaded into a file beside its place
// (never whole in memory, never past the size the index gives), then moved
// into application storage (atomically) and its tag beside it, the tag after
// the file. The tag is a version label, stored as text and never compared
// with the bytes. A download that fails, times out or brings more bytes than
// the entry's declared size changes nothing on disk.
class DailyLevelFileLoader {
public:
    // A download fails when it has not finished after this long (the runtime's clock).
    static constexpr double kTimeoutMs = 60000;

    DailyLevelFileLoader(std::string name, std::string md5, int32_t size);
    ~DailyLevelFileLoader();
    DailyLevelFileLoader(const DailyLevelFileLoader&) = delete;
    DailyLevelFileLoader& operator=(const DailyLevelFileLoader&) = delete;

    // Starts the download unless one runs; `localFile` is the flat name
    // under application storage.
    void startDownload(const std::string& remotePath, const std::string& localFile);
    // Stops the download; nothing is written.
    void cancel();

    bool downloading() const { return downloading_; }
    bool complete() const { return complete_; }
    double progress() const { return progress_; }
    const std::string& name() const { return name_; }
    const std::string& md5() const { return md5_; }
    const std::string& remotePath() const { return remotePath_; }

    // The tag file of a stored file's name.
    static std::string tagName(const std::string& name) { return name + ".md5"; }

private:
    void onProgress(double loaded, double total);
    void onArrived();
    void finish(bool ok, const std::string& why);
    void drop();

    std::string name_, md5_;
    int32_t size_ = 0;
    std::string remotePath_, localFile_;
    bool downloading_ = false, complete_ = false;
    double progress_ = 0;
    std::unique_ptr<platform::runtime::URLLoader> request_;
    std::unique_ptr<platform::runtime::Timer> deadline_;
    platform::runtime::EventListener progressListener_, completeListener_, errorListener_, timeoutListener_;
};

}  // namespace qxgamewrapper::dailylevel
