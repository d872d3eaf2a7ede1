/*
 * Keeps one entry per address in entries_ and moves it from running to done. request() files the
 * entry and starts a loader, whose listeners lead to finish(); that decodes or copies the reply,
 * lets go of the loader and calls settled_. picture() and style() give out only entries that ended
 * well and are of the asked kind. Ended entries, failed ones too, stay as long as this object
 * does, while stopPending() erases the running ones.
 */
#include "platform/web/WebResources.h"

#include "platform/codec/PictureDecoder.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Trace.h"
#include "platform/runtime/URLLoader.h"
#include "platform/runtime/URLRequest.h"

namespace platform::web {

using runtime::Event;
using runtime::EventListener;
namespace events = runtime::events;

// One address's fetch and its result. ok turns true only after picture or style has been filled,
// so the getters cannot hand out a half-made result.
struct WebResources::Entry {
    Kind kind = Kind::Picture;
    bool done = false, ok = false;
    codec::Picture picture;
    std::string style;
    std::unique_ptr<runtime::URLLoader> loader;
    EventListener onComplete, onError;
};

WebResources::WebResources(Settled settled) : settled_(std::move(settled)) {}

WebResources::~WebResources() {
    *alive_ = false;
    stopPending();
}

bool WebResources::fetchable(const std::string& url) {
    if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) return true;
    return runtime::URLLoader::isFolderAddress(url);
}

void WebResources::request(const std::string& url, Kind kind) {
    // A known address is left alone whatever its state or kind: a failed one is not tried again,
    // and one filed as Style is not fetched a second time as Picture.
    if (url.empty() || entries_.count(url)) return;
    auto entry = std::make_unique<Entry>();
    entry->kind = kind;
    Entry& e = *entry;
    entries_[url] = std::move(entry);
    if (!fetchable(url)) {
        // Settled on the loop, as every other fetch is.
        e.done = true;
        std::weak_ptr<bool> alive = alive_;
        // done is already true here, so pending() does not count this entry and stopPending()
        // leaves it in place for the posted finish().
        if (auto* loop = runtime::MainLoop::current()) {
            loop->post([this, alive, url] {
                if (alive.lock()) finish(url, false);
            });
        }
        return;
    }
    e.onComplete = EventListener([this, url](Event&) { finish(url, true); });
    e.onError = EventListener([this, url](Event&) { finish(url, false); });
    e.loader = fetch(url, kTimeoutMs,
                     kind == Kind::Picture ? runtime::URLRequest::kPictureBytes : runtime::URLRequest::kPageBytes,
                     e.onComplete, e.onError);
}

std::unique_ptr<runtime::URLLoader> WebResources::fetch(const std::string& url, double timeoutMs, uint64_t maxBytes,
                                                        const EventListener& onComplete,
                                                        const EventListener& onError) {
    auto loader = std::make_unique<runtime::URLLoader>();
    // The listeners are in place before load() starts, so that no outcome can slip past them.
    loader->addEventListener(events::kComplete, onComplete);
    loader->addEventListener(events::kIoError, onError);
    loader->addEventListener(events::kSecurityError, onError);
    runtime::URLRequest request(url);
    request.idleTimeoutMs = timeoutMs;
    request.maxBytes = maxBytes;
    loader->load(request);
    return loader;
}

void WebResources::finish(const std::string& url, bool ok) {
    auto it = entries_.find(url);
    if (it == entries_.end()) return;
    Entry& e = *it->second;
    e.done = true;
    if (ok && e.loader) {
        if (e.kind == Kind::Picture) {
            std::string error;
            ok = codec::PictureDecoder::decode(e.loader->takeBytes(), e.picture, &error);
            if (!ok) runtime::Trace::write("WebView: the picture \"" + url + "\" cannot be shown: " + error);
        } else {
            e.style = e.loader->data();
        }
    }
    e.ok = ok;
    // The loader goes after this event has been handled.
    if (e.loader) {
        // finish() runs inside the loader's own event, so destroying the loader here would pull it
        // away under its caller. The empty task holds it until the loop gets there.
        std::shared_ptr<runtime::URLLoader> finished(std::move(e.loader));
        if (auto* loop = runtime::MainLoop::current()) loop->post([finished] {});
    }
    // Comes last, when the entry is final, since the owner may read the result or request more
    // from inside this call.
    if (settled_) settled_(e.kind, url);
}

const codec::Picture* WebResources::picture(const std::string& url) const {
    auto it = entries_.find(url);
    return it != entries_.end() && it->second->ok && it->second->kind == Kind::Picture ? &it->second->picture
                                                                                        : nullptr;
}

const std::string* WebResources::style(const std::string& url) const {
    auto it = entries_.find(url);
    return it != entries_.end() && it->second->ok && it->second->kind == Kind::Style ? &it->second->style : nullptr;
}

bool WebResources::settled(const std::string& url) const {
    auto it = entries_.find(url);
    return it != entries_.end() && it->second->done;
}

size_t WebResources::pending() const {
    size_t n = 0;
    for (const auto& [url, e] : entries_)
        if (!e->done) ++n;
    return n;
}

size_t WebResources::pending(Kind kind) const {
    size_t n = 0;
    for (const auto& [url, e] : entries_)
        if (!e->done && e->kind == kind) ++n;
    return n;
}

void WebResources::stopPending() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second->done) {
            if (it->second->loader) it->second->loader->close();
            // erase() returns the next entry, which keeps the walk valid. A stopped address can be
            // requested anew.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform::web
