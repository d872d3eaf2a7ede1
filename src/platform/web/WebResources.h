#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/codec/Picture.h"
#include "platform/runtime/MainLoop.h"

namespace platform::runtime {
class EventListener;
class URLLoader;
}

namespace platform::web {

// The pictures and style sheets of the pages of one web view, fetched with
// the platform's URL loader and kept (decoded) for later pages. Only http
// and https addresses and files of the application folder are fetched;
// any other scheme fails at once. Each fetch ends, loaded or failed, with
// one call of the settle function, always from the main loop.
class WebResources {
public:
    enum class Kind { Picture, Style };
    using Settled = std::function<void(Kind kind, const std::string& url)>;

    explicit WebResources(Settled settled);
    ~WebResources();
    WebResources(const WebResources&) = delete;
    WebResources& operator=(const WebResources&) = delete;

    // Starts fetching `url` unless it is known already.
    void request(const std::string& url, Kind kind);
    // The picture or style text once loaded; null while loading, after a
    // failure, and for addresses never requested.
    const codec::Picture* picture(const std::string& url) const;
    const std::string* style(const std::string& url) const;
    // True once the fetch of `url` has ended, loaded or failed.
    bool settled(const std::string& url) const;
    // Fetches still running.
    size_t pending() const;
    size_t pending(Kind kind) const;
    // Stops every running fetch (a new page): the stopped ones are forgotten.
    void stopPending();

    // Whether an address may be fetched at all.
    static bool fetchable(const std::string& url);

    // A started GET of `url`, its reply at most `maxBytes`, whose completion
    // and failures (I/O and security errors) go to the two listeners.
    static std::unique_ptr<runtime::URLLoader> fetch(const std::string& url, double timeoutMs, uint64_t maxBytes,
                                                     const runtime::EventListener& onComplete,
                                                     const runtime::EventListener& onError);

    // Fetches wait this long for data before they fail.
    static constexpr double kTimeoutMs = 15000;

private:
    struct Entry;
    void finish(const std::string& url, bool ok);

    Settled settled_;
    std::map<std::string, std::unique_ptr<Entry>> entries_;
    std::shared_ptr<bool> alive_ = runtime::MainLoop::aliveToken();
};

}  // namespace platform::web
