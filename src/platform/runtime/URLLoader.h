#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/URLRequest.h"

namespace platform::runtime {

class Clock;

// A web request on the main loop (libcurl's multi interface, pumped once a
// frame), or a file of the application folder named by an address without a
// scheme ("qxSplashAnim.dat", "launcher/quit.png"). Events, always after
// load() has returned:
//   "progress"       data {bytesLoaded, bytesTotal (0: unknown)}
//   "complete"       a 2xx reply, or the file read; data() holds the body
//   "ioError"        data {status (0: no reply), text}; a non-2xx reply, a
//                    network failure, a time-out, a request that cannot be
//                    sent, or a file that cannot be read
//   "securityError"  data {status 0, text}; a file address that leaves the
//                    application folder (a root, "..")
// The rules every web service of the host relies on: https with peer and
// host verification for every address off this machine (plain http only to
// 127.0.0.0/8 and ::1), redirects only to http or https (https only, off
// this machine), an idle time-out and an overall deadline for every request
// and a size limit for every web reply (URLRequest), and nothing is
// retried. Closing or destroying a loader never waits on the network: a
// transfer still resolving its host name is abandoned to its resolver
// thread, so the process can end at once.
class URLLoader : public EventDispatcher {
public:
    URLLoader();
    ~URLLoader() override;

    // Starts a request; a request still running on this loader is dropped.
    void load(const URLRequest& request);
    // Stops the running request; no event follows.
    void close();
    bool busy() const;

    // The reply body (text or bytes) and status of the last finished request.
    const std::string& data() const;
    std::vector<uint8_t> bytes() const;
    // The body handed over, leaving none: a file's bytes without a copy.
    std::vector<uint8_t> takeBytes();
    // The file that a request with URLRequest::saveInFolder left, handed
    // over (the caller renames or removes it); empty when there is none. A
    // file not taken is removed at the next load, close or destruction.
    std::string takeFile();
    int status() const { return status_; }
    // The address the last reply came from: the one requested, or where
    // its redirects led (empty until a request has completed).
    const std::string& finalUrl() const { return finalUrl_; }
    const std::string& errorText() const { return errorText_; }
    uint64_t bytesLoaded() const { return bytesLoaded_; }
    uint64_t bytesTotal() const { return bytesTotal_; }

    // True for an address without a scheme: a file of the application folder.
    static bool isFolderAddress(const std::string& url);
    // The path of a folder address inside the application folder; empty, with
    // `problem` set, when the address would leave it.
    static std::string folderPath(const std::string& url, std::string* problem = nullptr);

    // Requests in flight in the process (tests check that none leak).
    static size_t activeCount();
    // The clock that idle time-outs and deadlines are measured on (tests
    // step a manual one); null: real time.
    static void setClock(const Clock* clock);

    struct Transfer;

private:
    friend struct URLLoaderAccess;
    std::unique_ptr<Transfer> transfer_;
    uint64_t generation_ = 0;
    // A file's body is kept as bytes; its text is made when asked for.
    mutable std::string data_;
    std::vector<uint8_t> raw_;
    bool rawBody_ = false;
    int status_ = 0;
    std::string errorText_;
    std::string finalUrl_;
    std::string file_;
    uint64_t bytesLoaded_ = 0, bytesTotal_ = 0;
};

}  // namespace platform::runtime
