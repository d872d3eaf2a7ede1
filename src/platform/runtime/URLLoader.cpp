/*
 * Loads web addresses through libcurl and relative addresses from the application folder, and
 * answers with events from the main loop. load() checks the request, builds a Transfer and hands
 * the loader to the one Manager, whose pump runs on the loop while requests are open. Each pump
 * run drives libcurl, turns what happened into a list of actions, frees the finished transfers and
 * only then dispatches, so a listener may start a new load on the same loader. There is no
 * locking: loaders and loop must share a thread.
 */
#include "platform/runtime/URLLoader.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <arpa/inet.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/runtime/Clock.h"
#include "platform/runtime/CurlLibrary.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Trace.h"

namespace platform::runtime {

namespace {

// Milliseconds on the loaders' clock: the injected one, else real time.
const Clock*& injectedClock() {
    static const Clock* clock = nullptr;
    return clock;
}

// The clocks count in seconds; the limits of a transfer are in milliseconds.
double nowMs() {
    static const RealClock real;
    const Clock* c = injectedClock();
    return (c ? c->now() : real.now()) * 1000.0;
}

}  // namespace

// All that one request needs while it is under way. libcurl keeps pointers to this object and to
// its buffers, so it must stay at one address until its handle is cleaned up.
struct URLLoader::Transfer {
    URLLoader* owner = nullptr;
    uint64_t generation = 0;
    const CurlLibrary* curl = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    bool inMulti = false;
    std::string body;
    std::string post;
    std::string where;  // the address without its query, for messages
    std::string url;    // the address requested
    double idleMs = 30000, deadlineMs = 60000;
    // The second value is set from the first, so their order of declaration matters.
    double startedMs = nowMs(), lastActivityMs = startedMs;
    uint64_t maxBytes = URLRequest::kServiceReplyBytes;
    uint64_t received = 0;  // body bytes, in memory or in the file
    bool tooLarge = false;
    int fd = -1;            // the body's file, when the request asked for one
    std::string filePath;
    std::string writeError;
    curl_off_t dlTotal = 0, dlNow = 0, ulNow = 0;
    uint64_t reportedLoaded = 0, reportedTotal = 0;
    std::string failure;  // set when the request could not be sent
    bool refused = false;   // the failure is a security error
    std::string localFile;  // a file of the application folder, read on the loop
    char errbuf[CURL_ERROR_SIZE] = {0};

    ~Transfer() {
        // The handle must have left the multi handle by now, which Manager::remove() sees to. It
        // goes before the header list, because libcurl uses the list without copying it.
        if (easy) curl->easy_cleanup(easy);
        if (headers) curl->slist_free_all(headers);
        if (fd >= 0) ::close(fd);
        // A body file nobody took: a failed, cancelled or dropped download.
        if (!filePath.empty()) ::unlink(filePath.c_str());
    }

    // Hands the finished body file over, written through; false with
    // writeError set when it cannot be.
    bool closeFile() {
        // The descriptor is closed even when the sync fails, and the first error is the one kept.
        // Setting fd to -1 keeps the destructor from closing it again.
        const bool ok = ::fsync(fd) == 0;
        if (!ok) writeError = std::strerror(errno);
        if (::close(fd) != 0 && ok) writeError = std::strerror(errno);
        fd = -1;
        return writeError.empty();
    }
};

// The manager reads and writes a loader's state through these helpers.
struct URLLoaderAccess {
    static std::unique_ptr<URLLoader::Transfer>& transfer(URLLoader& l) { return l.transfer_; }
    static uint64_t generation(const URLLoader& l) { return l.generation_; }
    // A reply fills either the text or the raw bytes; rawBody tells the loader's accessors which
    // one holds it.
    static void finish(URLLoader& l, std::string body, std::vector<uint8_t> raw, bool rawBody, int status,
                       std::string error) {
        l.data_ = std::move(body);
        l.raw_ = std::move(raw);
        l.rawBody_ = rawBody;
        l.status_ = status;
        l.errorText_ = std::move(error);
    }
    static void arrivedFrom(URLLoader& l, std::string url) { l.finalUrl_ = std::move(url); }
    static void keepFile(URLLoader& l, std::string path) { l.file_ = std::move(path); }
    static void progress(URLLoader& l, uint64_t loaded, uint64_t total) {
        l.bytesLoaded_ = loaded;
        l.bytesTotal_ = total;
    }
};

namespace {

// A write may take less than it was given: if 4 of 10 bytes go out, the loop goes on with the
// remaining 6. A signal before any byte was written is simply tried again. On false, errno still
// holds the cause.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Returning less than was given stops the transfer (CURLE_WRITE_ERROR).
size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<URLLoader::Transfer*>(user);
    const size_t n = size * count;
    t->lastActivityMs = nowMs();
    // Catches a reply that declared no length or a wrong one. With a limit of 10 bytes and 8
    // received, a chunk of 3 is refused whole, and the flag lets pump() report the size instead of
    // a plain write error.
    if (t->received + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;
    }
    if (t->fd >= 0) {
        if (!writeAll(t->fd, data, n)) {
            t->writeError = std::strerror(errno);
            return 0;
        }
    } else {
        t->body.append(data, n);
    }
    t->received += n;
    return n;
}

int onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t ulNow) {
    auto* t = static_cast<URLLoader::Transfer*>(user);
    // libcurl also calls this when nothing moves, so only a changed counter counts as activity.
    // Sent bytes count too, or a long upload would look idle.
    if (dlNow != t->dlNow || ulNow != t->ulNow) t->lastActivityMs = nowMs();
    t->dlTotal = dlTotal;
    t->dlNow = dlNow;
    t->ulNow = ulNow;
    return 0;
}

// Only s is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(const std::string& s, const std::string& prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

// The explicit length of 3 keeps the NUL in the search set; a plain literal would end before it.
bool hasLineBreakOrNul(const std::string& s) { return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }

// Queries may carry ids and keys: messages name the address without them.
std::string withoutQuery(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

// 127.0.0.0/8 and ::1: the only hosts plain http may reach (local test servers).
bool isLoopbackHost(std::string host) {
    // An IPv6 host comes in brackets, as in [::1], which inet_pton does not accept.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

// The address's host as libcurl reads it; empty when it cannot be parsed.
std::string hostOf(const CurlLibrary& curl, const std::string& url) {
    std::string host;
    if (CURLU* u = curl.url()) {
        char* h = nullptr;
        if (curl.url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
            curl.url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK && h)
            host = h;
        // The host text was allocated by libcurl and must go back to it; a null pointer is fine
        // here.
        curl.free(h);
        curl.url_cleanup(u);
    }
    return host;
}

// Returns why a web request may not be sent, or an empty text. The scheme is checked before the
// library is opened, so an unsupported address does not load it. loopback is set once the host is
// known, and load() passes it on to prepare() for the redirect rule.
std::string checkRequest(const URLRequest& r, bool& loopback) {
    const bool https = startsWithNoCase(r.url, "https://");
    if (!https && !startsWithNoCase(r.url, "http://"))
        return "unsupported address \"" + withoutQuery(r.url) + "\" (only http and https)";
    // The first web request opens the network library.
    const CurlLibrary* curl = CurlLibrary::get();
    if (!curl) return "the network library cannot be used: " + CurlLibrary::problem();
    // Parsed by libcurl itself, so that the host checked here is the host it will connect to.
    const std::string host = hostOf(*curl, r.url);
    if (host.empty()) return "unreadable address \"" + withoutQuery(r.url) + "\"";
    loopback = isLoopbackHost(host);
    // Everything that leaves the machine goes encrypted, to a verified peer.
    if (!https && !loopback)
        return "plain http address \"" + withoutQuery(r.url) + "\" refused (https is required off this machine)";
    // The comparison is exact: "get" in lower case is refused.
    if (r.method != "GET" && r.method != "POST") return "unsupported method \"" + r.method + "\"";
    for (const auto& [name, value] : r.requestHeaders) {
        // A line break would smuggle in headers of its own.
        if (name.empty() || hasLineBreakOrNul(name) || name.find_first_of(": \t") != std::string::npos)
            return "bad request header name \"" + name + "\"";
        if (hasLineBreakOrNul(value)) return "bad value of request header \"" + name + "\"";
    }
    if (hasLineBreakOrNul(r.contentType)) return "bad content type";
    return "";
}

// Why a folder address may not be read, or empty: it must stay inside the
// application folder (no root, no "..", no backslash or NUL).
std::string checkFolderAddress(const std::string& url) {
    if (url.empty()) return "an empty address";
    if (url.front() == '/') return "\"" + url + "\" is not inside the application folder";
    if (url.find('\\') != std::string::npos || url.find('\0') != std::string::npos)
        return "\"" + withoutQuery(url) + "\" is not a file name of the application folder";
    // Looks at whole path segments: "a/../b" is refused at its second one, while "a..b" passes.
    // The loop also runs for the part after the last slash, then start moves past the end and
    // stops it.
    size_t start = 0;
    while (start <= url.size()) {
        size_t end = url.find('/', start);
        if (end == std::string::npos) end = url.size();
        if (url.compare(start, end - start, "..") == 0) return "\"" + url + "\" leaves the application folder";
        start = end + 1;
    }
    return "";
}

// Reads the whole file into out, or returns false with the reason in why. It blocks the loop while
// it reads.
bool readFile(const std::string& path, std::vector<uint8_t>& out, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        why = ec ? ec.message() : std::filesystem::exists(path, ec) ? "not a file" : "no such file";
        return false;
    }
    // One read into a buffer of the file's size: module files are tens of megabytes.
    std::ifstream in(path, std::ios::binary);
    const auto size = std::filesystem::file_size(path, ec);
    if (!in.is_open() || ec) {
        why = "it cannot be read";
        return false;
    }
    out.resize(size_t(size));
    in.read(reinterpret_cast<char*>(out.data()), std::streamsize(size));
    // A file that shrank after it was measured delivers fewer bytes and counts as unreadable. An
    // empty file passes with 0 of 0.
    if (in.bad() || size_t(in.gcount()) != out.size()) {
        why = "it cannot be read";
        return false;
    }
    return true;
}

// Owns the one multi handle shared by all web requests and the pump that drives it.
class Manager {
public:
    static Manager& get() {
        // Never destroyed: loaders held in statics still close at exit.
        static auto* m = new Manager;
        return *m;
    }

    void born(URLLoader* l) { live_.insert(l); }
    void died(URLLoader* l) { live_.erase(l); }
    size_t activeCount() const { return active_.size(); }

    // Returns an error text when the transfer could not be set up.
    std::string prepare(URLLoader::Transfer& t, const URLRequest& r, bool loopback) {
        const CurlLibrary* curl = CurlLibrary::get();
        if (!curl) return "the network library cannot be used: " + CurlLibrary::problem();
        // Made on the first web request and kept for all later ones.
        if (!multi_) multi_ = curl->multi_init();
        if (!multi_) return "the network library could not be started";
        t.curl = curl;
        t.easy = curl->easy_init();
        if (!t.easy) return "the network library could not make a request";
        if (!r.saveInFolder.empty()) {
            // A name no index entry or store can have, in the folder the file is kept in.
            std::string path = r.saveInFolder + "/.download-XXXXXX";
            // mkstemp writes the chosen name over the X characters in path, so the name is stored
            // only after the call succeeds. From then on the Transfer's destructor deletes the
            // file unless pump() hands it over.
            t.fd = ::mkstemp(path.data());
            if (t.fd < 0) return "cannot write the download of \"" + t.where + "\" into \"" + r.saveInFolder +
                                 "\": " + std::strerror(errno);
            ::fcntl(t.fd, F_SETFD, FD_CLOEXEC);
            t.filePath = path;
        }
        CURL* e = t.easy;
        // A call through this pointer takes variable arguments, so numbers must be passed with the
        // exact type libcurl reads, long or curl_off_t; a plain int could be misread.
        auto set = curl->easy_setopt;
        set(e, CURLOPT_URL, r.url.c_str());
        set(e, CURLOPT_PRIVATE, &t);
        set(e, CURLOPT_ERRORBUFFER, t.errbuf);
        set(e, CURLOPT_NOSIGNAL, 1L);
        // Removing the transfer does not wait for a resolver thread stuck
        // in the system's name lookup: it is left to finish on its own.
        if (curl->quickExit) set(e, CURLOPT_QUICK_EXIT, 1L);
        set(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect may not step down from https to plain http.
        set(e, CURLOPT_REDIR_PROTOCOLS_STR, loopback ? "http,https" : "https");
        set(e, CURLOPT_SSL_VERIFYPEER, 1L);
        set(e, CURLOPT_SSL_VERIFYHOST, 2L);
        set(e, CURLOPT_FOLLOWLOCATION, 1L);
        set(e, CURLOPT_MAXREDIRS, 5L);
        set(e, CURLOPT_WRITEFUNCTION, onWrite);
        set(e, CURLOPT_WRITEDATA, &t);
        set(e, CURLOPT_NOPROGRESS, 0L);
        set(e, CURLOPT_XFERINFOFUNCTION, onProgress);
        set(e, CURLOPT_XFERINFODATA, &t);
        // A reply that declares more than it may bring fails before its body.
        set(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBytes));
        // A fraction is cut off: 0.4 ms becomes 0, which libcurl takes as its own default timeout,
        // hence the minimum of 1.
        long idle = static_cast<long>(t.idleMs);
        set(e, CURLOPT_CONNECTTIMEOUT_MS, idle > 0 ? idle : 1L);
        if (r.method == "POST") {
            // libcurl does not copy the post data, so it is kept in the Transfer for as long as
            // the handle lives.
            t.post = r.data;
            set(e, CURLOPT_POST, 1L);
            set(e, CURLOPT_POSTFIELDS, t.post.data());
            set(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.post.size()));
            if (!r.contentType.empty())
                t.headers = curl->slist_append(t.headers, ("Content-Type: " + r.contentType).c_str());
            // No 100-continue round trip.
            t.headers = curl->slist_append(t.headers, "Expect:");
        }
        for (const auto& [name, value] : r.requestHeaders) {
            // "Name;" sends a header with an empty value ("Name:" would remove it).
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            t.headers = curl->slist_append(t.headers, line.c_str());
        }
        if (t.headers) set(e, CURLOPT_HTTPHEADER, t.headers);
        // From here on the handle must be removed from the multi handle before cleanup. inMulti
        // records that, since a request that failed earlier was never added.
        if (curl->multi_add_handle(multi_, e) != CURLM_OK) return "the request could not be started";
        t.inMulti = true;
        return "";
    }

    // Makes the loader active and sees that the current loop pumps. Failed and folder requests
    // come here too, because the pump is what reports them. One pump serves all active loaders, so
    // a request added without a loop is taken up once a later add() finds one.
    void add(URLLoader* l) {
        active_.insert(l);
        MainLoop* current = MainLoop::current();
        // A request left open when its loop ended (a test's application)
        // must not keep the next loop from pumping.
        if (pump_ && current && loop_ == current && current->hasPump(pump_)) return;
        stopPump();
        loop_ = current;
        if (!loop_) {
            Trace::write("URLLoader: no main loop; the request to \"" +
                         URLLoaderAccess::transfer(*l)->where + "\" is not answered");
            return;
        }
        pump_ = loop_->addPump([this] { pump(); });
    }

    // Takes the loader out of the multi handle and the active set but leaves its Transfer, which
    // the caller must reset afterwards. The pump goes with the last active loader, so an idle loop
    // has nothing to run.
    void remove(URLLoader* l) {
        auto& t = URLLoaderAccess::transfer(*l);
        if (t && t->inMulti) {
            t->curl->multi_remove_handle(multi_, t->easy);
            t->inMulti = false;
        }
        active_.erase(l);
        if (active_.empty()) stopPump();
    }

private:
    CURLM* multi_ = nullptr;
    // live_ holds all existing loaders, active_ those with a request under way.
    std::set<URLLoader*> live_, active_;
    MainLoop* loop_ = nullptr;
    MainLoop::PumpId pump_ = 0;

    Manager() = default;

    void stopPump() {
        // A loop that is gone (a test's) is no longer current: just forget it.
        if (pump_ && loop_ && loop_ == MainLoop::current()) loop_->removePump(pump_);
        pump_ = 0;
        loop_ = nullptr;
    }

    // One event to dispatch, with all its data held by value, because the transfer it came from is
    // gone by then. The generation ties it to the load() that caused it.
    struct Action {
        enum Kind { Progress, Complete, Fail, Refuse } kind;
        URLLoader* loader;
        uint64_t generation;
        uint64_t loaded = 0, total = 0;
        int status = 0;
        std::string body, text;
        std::vector<uint8_t> raw = {};  // a file's body
        bool rawBody = false;
        std::string finalUrl = {};  // where the reply came from, after redirects
        std::string file = {};      // the body's file, for a request that asked for one
    };

    void pump() {
        int running = 0;
        // Without a multi handle no web request was ever set up, so folder files are read without
        // opening the network library.
        const CurlLibrary* curl = multi_ ? CurlLibrary::get() : nullptr;
        if (curl) curl->multi_perform(multi_, &running);

        std::set<URLLoader*> done;
        std::map<URLLoader*, CURLcode> results;
        int left = 0;
        while (CURLMsg* msg = curl ? curl->multi_info_read(multi_, &left) : nullptr) {
            if (msg->msg != CURLMSG_DONE) continue;
            URLLoader::Transfer* t = nullptr;
            curl->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            // Only the result code is kept, as the message itself does not outlive the removal of
            // its handle.
            if (t && active_.count(t->owner)) results[t->owner] = msg->data.result;
        }

        const double now = nowMs();
        std::vector<Action> actions;
        std::vector<URLLoader*> finished;
        for (URLLoader* l : std::vector<URLLoader*>(active_.begin(), active_.end())) {
            auto& t = URLLoaderAccess::transfer(*l);
            const uint64_t gen = t->generation;
            // Covers whatever load() could not start. No reply exists, so the status is 0.
            if (!t->failure.empty()) {
                actions.push_back({t->refused ? Action::Refuse : Action::Fail, l, gen, 0, 0, 0, {}, t->failure});
                finished.push_back(l);
                continue;
            }
            if (!t->localFile.empty()) {
                std::vector<uint8_t> body;
                std::string why;
                if (readFile(t->localFile, body, why)) {
                    const uint64_t size = body.size();
                    // A folder file reports its full size once and then completes, the same order
                    // of events as a web reply. Its status stays 0.
                    actions.push_back({Action::Progress, l, gen, size, size, 0, {}, {}});
                    actions.push_back(
                        {Action::Complete, l, gen, size, size, 0, {}, {}, std::move(body), true, t->url});
                } else {
                    actions.push_back({Action::Fail, l, gen, 0, 0, 0, {},
                                       "cannot read \"" + t->where + "\" of the application folder: " + why});
                }
                finished.push_back(l);
                continue;
            }
            uint64_t loaded = t->received;
            // The total is 0 as long as the server has not declared a length.
            uint64_t total = t->dlTotal > 0 ? static_cast<uint64_t>(t->dlTotal) : 0;
            // At most one progress event per run, however many chunks arrived. It is queued before
            // the final event of the same run, so the last byte count is seen first.
            if (loaded != t->reportedLoaded || total != t->reportedTotal) {
                t->reportedLoaded = loaded;
                t->reportedTotal = total;
                actions.push_back({Action::Progress, l, gen, loaded, total, 0, {}, {}});
            }
            // A download's file path is left in the transfer, whose destructor then deletes the
            // partial file.
            auto fail = [&](int status, std::string text) {
                // A failed reply's body is kept only in memory and only when whole.
                std::string body = t->tooLarge ? std::string() : std::move(t->body);
                actions.push_back({Action::Fail, l, gen, loaded, total, status, std::move(body), std::move(text)});
                finished.push_back(l);
            };
            auto r = results.find(l);
            if (r != results.end()) {
                long code = 0;
                curl->easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
                int status = static_cast<int>(code);
                // Our own stops come first: when onWrite refuses data, libcurl reports just a
                // write error, which would hide the real cause. The file is closed only after a
                // successful transfer, and a failure there turns the success into an error.
                if (t->tooLarge || r->second == CURLE_FILESIZE_EXCEEDED) {
                    fail(status, "the reply from \"" + t->where + "\" is larger than " + std::to_string(t->maxBytes) +
                                     " bytes");
                } else if (!t->writeError.empty() || (r->second == CURLE_OK && t->fd >= 0 && !t->closeFile())) {
                    fail(status, "cannot write the download of \"" + t->where + "\": " + t->writeError);
                } else if (r->second == CURLE_OK && status >= 200 && status < 300) {
                    // The address as requested unless a redirect moved it (curl writes
                    // even an unmoved address in its own normal form).
                    const char* effective = nullptr;
                    // The effective address belongs to the handle, so it is copied into the action
                    // before the handle is freed.
                    long redirects = 0;
                    curl->easy_getinfo(t->easy, CURLINFO_REDIRECT_COUNT, &redirects);
                    if (redirects > 0) curl->easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &effective);
                    actions.push_back({Action::Complete, l, gen, loaded, total, status, std::move(t->body), {}, {},
                                       false, effective ? effective : t->url, std::move(t->filePath)});
                    // A moved-from string may still hold text. Clearing it keeps the destructor
                    // from deleting the file just handed over.
                    t->filePath.clear();
                    finished.push_back(l);
                } else if (r->second == CURLE_OK) {
                    fail(status, "HTTP status " + std::to_string(status) + " from \"" + t->where + "\"");
                } else {
                    std::string why = t->errbuf[0] ? t->errbuf : curl->easy_strerror(r->second);
                    fail(status, "request to \"" + t->where + "\" failed: " + why);
                }
            } else if (now - t->lastActivityMs > t->idleMs) {
                // Reached only when no result came in, so a reply that finished in this run wins
                // over both limits. With 30000 ms allowed and the last byte at 5000, a run at
                // 35001 fails the request.
                fail(0, "request to \"" + t->where + "\" timed out after " +
                            std::to_string(static_cast<long long>(t->idleMs)) + " ms without data");
            } else if (now - t->startedMs > t->deadlineMs) {
                // Ends a reply that trickles in: each byte restarts the idle time but not this
                // one.
                fail(0, "request to \"" + t->where + "\" did not finish within " +
                            std::to_string(static_cast<long long>(t->deadlineMs)) + " ms");
            }
        }
        // Done before any event, so a listener already finds the loader no longer busy.
        for (URLLoader* l : finished) {
            remove(l);
            URLLoaderAccess::transfer(*l).reset();
        }

        // Listeners may close, reload or destroy any loader: check before each event.
        std::exception_ptr first;
        for (auto& a : actions) {
            // The address is looked up before it is followed, as the loader may be destroyed. A
            // new load() has raised the generation, which drops what is left of the old one.
            if (!live_.count(a.loader) || URLLoaderAccess::generation(*a.loader) != a.generation) {
                // The action owns the file by now, so nobody else would delete it.
                if (!a.file.empty()) ::unlink(a.file.c_str());
                continue;
            }
            try {
                dispatch(a);
            } catch (...) {
                // An exception from one listener does not cost other loaders their events; the
                // first one is passed on to the loop after the last action.
                if (!first) first = std::current_exception();
            }
        }
        if (first) std::rethrow_exception(first);
    }

    // Stores the outcome in the loader first, so that listeners can read it, then sends the event.
    // A listener may destroy the loader, so nothing may touch it after dispatchEvent().
    static void dispatch(Action& a) {
        URLLoader& l = *a.loader;
        if (a.kind == Action::Progress) {
            URLLoaderAccess::progress(l, a.loaded, a.total);
            Value d = Value::object();
            d["bytesLoaded"] = static_cast<long long>(a.loaded);
            d["bytesTotal"] = static_cast<long long>(a.total);
            Event e(events::kProgress, false, false, d);
            l.dispatchEvent(e);
            return;
        }
        URLLoaderAccess::progress(l, a.loaded, a.total);
        // The text is copied, not moved, because the error event below still needs it.
        URLLoaderAccess::finish(l, std::move(a.body), std::move(a.raw), a.rawBody, a.status, a.text);
        URLLoaderAccess::arrivedFrom(l, std::move(a.finalUrl));
        URLLoaderAccess::keepFile(l, std::move(a.file));
        if (a.kind == Action::Complete) {
            Event e(events::kComplete);
            l.dispatchEvent(e);
        } else {
            Value d = Value::object();
            d["status"] = a.status;
            d["text"] = a.text;
            Event e(a.kind == Action::Refuse ? events::kSecurityError : events::kIoError, false, false, d);
            l.dispatchEvent(e);
        }
    }
};

}  // namespace

// Registered for its whole life, so that pump() can tell whether a pointer it holds is still
// valid.
URLLoader::URLLoader() { Manager::get().born(this); }

namespace {

void removeFile(std::string& path) {
    if (!path.empty()) ::unlink(path.c_str());
    path.clear();
}

}  // namespace

URLLoader::~URLLoader() {
    // Must come first: it takes the loader out of the active set, which pump() follows without
    // asking whether the loader lives.
    close();
    Manager::get().died(this);
}

// Drops any request still open, clears the last result and starts anew. It sends no event itself:
// even a request refused here is queued and answered by the next pump run.
void URLLoader::load(const URLRequest& request) {
    close();
    // Events still queued for the earlier request no longer match and are skipped.
    ++generation_;
    data_.clear();
    raw_.clear();
    rawBody_ = false;
    status_ = 0;
    errorText_.clear();
    finalUrl_.clear();
    bytesLoaded_ = bytesTotal_ = 0;

    auto t = std::make_unique<Transfer>();
    t->owner = this;
    t->generation = generation_;
    t->where = withoutQuery(request.url);
    t->url = request.url;
    // Zero or a negative value selects the default, here and for the deadline.
    t->idleMs = request.idleTimeoutMs > 0 ? request.idleTimeoutMs : 30000;
    t->deadlineMs = request.deadlineMs > 0 ? request.deadlineMs : 60000;
    // No default applies here: with a limit of 0 the first body byte is refused.
    t->maxBytes = request.maxBytes;
    std::string problem;
    // Only a bad folder address is marked as refused and ends as a security error; a web request
    // that fails its checks ends as an I/O error.
    if (URLLoader::isFolderAddress(request.url)) {
        problem = checkFolderAddress(request.url);
        t->refused = !problem.empty();
        if (problem.empty()) t->localFile = FileStorage::applicationDirectory() + "/" + request.url;
    } else {
        bool loopback = false;
        problem = checkRequest(request, loopback);
        if (problem.empty()) problem = Manager::get().prepare(*t, request, loopback);
    }
    // Reported from the loop like any other failure, never from inside load().
    t->failure = problem;
    // Must be in place before add(), which reads the address from it for its message.
    transfer_ = std::move(t);
    Manager::get().add(this);
}

// Ends the request without an event. A finished download that was not taken is deleted even when
// no request is open; the other results stay readable.
void URLLoader::close() {
    removeFile(file_);
    if (!transfer_) return;
    Manager::get().remove(this);
    transfer_.reset();
}

const std::string& URLLoader::data() const {
    // Raw bytes are turned into text on the first call only; from then on the sizes match and the
    // stored copy is returned.
    if (rawBody_ && data_.size() != raw_.size()) data_.assign(raw_.begin(), raw_.end());
    return data_;
}

std::vector<uint8_t> URLLoader::bytes() const {
    if (rawBody_) return raw_;
    return {data_.begin(), data_.end()};
}

std::vector<uint8_t> URLLoader::takeBytes() {
    // Raw bytes are moved out without a copy, text has to be copied. Both stores are then cleared,
    // so data() finds equal sizes and returns an empty text.
    std::vector<uint8_t> out = rawBody_ ? std::move(raw_) : std::vector<uint8_t>(data_.begin(), data_.end());
    raw_.clear();
    data_.clear();
    return out;
}

// The caller now owns the file and must delete it; close() and the destructor no longer will.
std::string URLLoader::takeFile() {
    std::string out = std::move(file_);
    file_.clear();
    return out;
}

// Only the pointer is kept, so the clock must outlive its use; null returns to real time. Change
// it while no request is open, or times from two clocks are compared.
void URLLoader::setClock(const Clock* clock) { injectedClock() = clock; }

bool URLLoader::busy() const { return transfer_ != nullptr; }

bool URLLoader::isFolderAddress(const std::string& url) {
    size_t i = 0;
    while (i < url.size() && (std::isalnum(static_cast<unsigned char>(url[i])) || url[i] == '+' || url[i] == '-' ||
                              url[i] == '.'))
        ++i;
    return !(i > 0 && i < url.size() && url[i] == ':' && std::isalpha(static_cast<unsigned char>(url[0])));
}

// Returns an empty path when the address is refused. problem is optional and is set to an empty
// text on success.
std::string URLLoader::folderPath(const std::string& url, std::string* problem) {
    const std::string why = checkFolderAddress(url);
    if (problem) *problem = why;
    return why.empty() ? FileStorage::applicationDirectory() + "/" + withoutQuery(url) : std::string();
}

size_t URLLoader::activeCount() { return Manager::get().activeCount(); }

}  // namespace platform::runtime
