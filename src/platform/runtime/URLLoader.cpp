#include "platform/runtime/URLLoader.h"

#include <cctype>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <arpa/inet.h>
#include <curl/curl.h>

#include "platform/runtime/FileStorage.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Trace.h"

namespace platform::runtime {

using SteadyClock = std::chrono::steady_clock;

struct URLLoader::Transfer {
    URLLoader* owner = nullptr;
    uint64_t generation = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    bool inMulti = false;
    std::string body;
    std::string post;
    std::string where;  // the address without its query, for messages
    std::string url;    // the address requested
    double idleMs = 30000;
    SteadyClock::time_point lastActivity = SteadyClock::now();
    curl_off_t dlTotal = 0, dlNow = 0, ulNow = 0;
    uint64_t reportedLoaded = 0, reportedTotal = 0;
    std::string failure;  // set when the request could not be sent
    bool refused = false;   // the failure is a security error
    std::string localFile;  // a file of the application folder, read on the loop
    char errbuf[CURL_ERROR_SIZE] = {0};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

struct URLLoaderAccess {
    static std::unique_ptr<URLLoader::Transfer>& transfer(URLLoader& l) { return l.transfer_; }
    static uint64_t generation(const URLLoader& l) { return l.generation_; }
    static void finish(URLLoader& l, std::string body, std::vector<uint8_t> raw, bool rawBody, int status,
                       std::string error) {
        l.data_ = std::move(body);
        l.raw_ = std::move(raw);
        l.rawBody_ = rawBody;
        l.status_ = status;
        l.errorText_ = std::move(error);
    }
    static void arrivedFrom(URLLoader& l, std::string url) { l.finalUrl_ = std::move(url); }
    static void progress(URLLoader& l, uint64_t loaded, uint64_t total) {
        l.bytesLoaded_ = loaded;
        l.bytesTotal_ = total;
    }
};

namespace {

size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<URLLoader::Transfer*>(user);
    t->body.append(data, size * count);
    t->lastActivity = SteadyClock::now();
    return size * count;
}

int onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t ulNow) {
    auto* t = static_cast<URLLoader::Transfer*>(user);
    if (dlNow != t->dlNow || ulNow != t->ulNow) t->lastActivity = SteadyClock::now();
    t->dlTotal = dlTotal;
    t->dlNow = dlNow;
    t->ulNow = ulNow;
    return 0;
}

bool startsWithNoCase(const std::string& s, const std::string& prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

bool hasLineBreakOrNul(const std::string& s) { return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }

// Queries may carry ids and keys: messages name the address without them.
std::string withoutQuery(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

// 127.0.0.0/8 and ::1: the only hosts plain http may reach (local test servers).
bool isLoopbackHost(std::string host) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

// The address's host as libcurl reads it; empty when it cannot be parsed.
std::string hostOf(const std::string& url) {
    std::string host;
    if (CURLU* u = curl_url()) {
        char* h = nullptr;
        if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK && h)
            host = h;
        curl_free(h);
        curl_url_cleanup(u);
    }
    return host;
}

std::string checkRequest(const URLRequest& r, bool& loopback) {
    const bool https = startsWithNoCase(r.url, "https://");
    if (!https && !startsWithNoCase(r.url, "http://"))
        return "unsupported address \"" + withoutQuery(r.url) + "\" (only http and https)";
    const std::string host = hostOf(r.url);
    if (host.empty()) return "unreadable address \"" + withoutQuery(r.url) + "\"";
    loopback = isLoopbackHost(host);
    // Everything that leaves the machine goes encrypted, to a verified peer.
    if (!https && !loopback)
        return "plain http address \"" + withoutQuery(r.url) + "\" refused (https is required off this machine)";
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
    size_t start = 0;
    while (start <= url.size()) {
        size_t end = url.find('/', start);
        if (end == std::string::npos) end = url.size();
        if (url.compare(start, end - start, "..") == 0) return "\"" + url + "\" leaves the application folder";
        start = end + 1;
    }
    return "";
}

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
    if (in.bad() || size_t(in.gcount()) != out.size()) {
        why = "it cannot be read";
        return false;
    }
    return true;
}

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
        if (!multi_) return "the network library could not be started";
        t.easy = curl_easy_init();
        if (!t.easy) return "the network library could not make a request";
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errbuf);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect may not step down from https to plain http.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, loopback ? "http,https" : "https");
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onWrite);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
        long idle = static_cast<long>(t.idleMs);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, idle > 0 ? idle : 1L);
        if (r.method == "POST") {
            t.post = r.data;
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.post.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.post.size()));
            if (!r.contentType.empty())
                t.headers = curl_slist_append(t.headers, ("Content-Type: " + r.contentType).c_str());
            // No 100-continue round trip.
            t.headers = curl_slist_append(t.headers, "Expect:");
        }
        for (const auto& [name, value] : r.requestHeaders) {
            // "Name;" sends a header with an empty value ("Name:" would remove it).
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            t.headers = curl_slist_append(t.headers, line.c_str());
        }
        if (t.headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
        if (curl_multi_add_handle(multi_, e) != CURLM_OK) return "the request could not be started";
        t.inMulti = true;
        return "";
    }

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

    void remove(URLLoader* l) {
        auto& t = URLLoaderAccess::transfer(*l);
        if (t && t->inMulti) {
            curl_multi_remove_handle(multi_, t->easy);
            t->inMulti = false;
        }
        active_.erase(l);
        if (active_.empty()) stopPump();
    }

private:
    CURLM* multi_ = nullptr;
    std::set<URLLoader*> live_, active_;
    MainLoop* loop_ = nullptr;
    MainLoop::PumpId pump_ = 0;

    Manager() {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) multi_ = curl_multi_init();
    }

    void stopPump() {
        // A loop that is gone (a test's) is no longer current: just forget it.
        if (pump_ && loop_ && loop_ == MainLoop::current()) loop_->removePump(pump_);
        pump_ = 0;
        loop_ = nullptr;
    }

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
    };

    void pump() {
        int running = 0;
        if (multi_) curl_multi_perform(multi_, &running);

        std::set<URLLoader*> done;
        std::map<URLLoader*, CURLcode> results;
        int left = 0;
        while (CURLMsg* msg = multi_ ? curl_multi_info_read(multi_, &left) : nullptr) {
            if (msg->msg != CURLMSG_DONE) continue;
            URLLoader::Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            if (t && active_.count(t->owner)) results[t->owner] = msg->data.result;
        }

        const auto now = SteadyClock::now();
        std::vector<Action> actions;
        std::vector<URLLoader*> finished;
        for (URLLoader* l : std::vector<URLLoader*>(active_.begin(), active_.end())) {
            auto& t = URLLoaderAccess::transfer(*l);
            const uint64_t gen = t->generation;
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
            uint64_t loaded = t->body.size();
            uint64_t total = t->dlTotal > 0 ? static_cast<uint64_t>(t->dlTotal) : 0;
            if (loaded != t->reportedLoaded || total != t->reportedTotal) {
                t->reportedLoaded = loaded;
                t->reportedTotal = total;
                actions.push_back({Action::Progress, l, gen, loaded, total, 0, {}, {}});
            }
            auto r = results.find(l);
            if (r != results.end()) {
                long code = 0;
                curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
                int status = static_cast<int>(code);
                if (r->second == CURLE_OK && status >= 200 && status < 300) {
                    // The address as requested unless a redirect moved it (curl writes
                    // even an unmoved address in its own normal form).
                    const char* effective = nullptr;
                    long redirects = 0;
                    curl_easy_getinfo(t->easy, CURLINFO_REDIRECT_COUNT, &redirects);
                    if (redirects > 0) curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &effective);
                    actions.push_back({Action::Complete, l, gen, loaded, total, status, std::move(t->body), {}, {},
                                       false, effective ? effective : t->url});
                } else if (r->second == CURLE_OK) {
                    actions.push_back({Action::Fail, l, gen, loaded, total, status, std::move(t->body),
                                       "HTTP status " + std::to_string(status) + " from \"" + t->where + "\""});
                } else {
                    std::string why = t->errbuf[0] ? t->errbuf : curl_easy_strerror(r->second);
                    actions.push_back({Action::Fail, l, gen, loaded, total, status, std::move(t->body),
                                       "request to \"" + t->where + "\" failed: " + why});
                }
                finished.push_back(l);
            } else if (std::chrono::duration<double, std::milli>(now - t->lastActivity).count() > t->idleMs) {
                actions.push_back({Action::Fail, l, gen, loaded, total, 0, std::move(t->body),
                                   "request to \"" + t->where + "\" timed out after " +
                                       std::to_string(static_cast<long long>(t->idleMs)) + " ms without data"});
                finished.push_back(l);
            }
        }
        for (URLLoader* l : finished) {
            remove(l);
            URLLoaderAccess::transfer(*l).reset();
        }

        // Listeners may close, reload or destroy any loader: check before each event.
        std::exception_ptr first;
        for (auto& a : actions) {
            if (!live_.count(a.loader) || URLLoaderAccess::generation(*a.loader) != a.generation) continue;
            try {
                dispatch(a);
            } catch (...) {
                if (!first) first = std::current_exception();
            }
        }
        if (first) std::rethrow_exception(first);
    }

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
        URLLoaderAccess::finish(l, std::move(a.body), std::move(a.raw), a.rawBody, a.status, a.text);
        URLLoaderAccess::arrivedFrom(l, std::move(a.finalUrl));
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

URLLoader::URLLoader() { Manager::get().born(this); }

URLLoader::~URLLoader() {
    close();
    Manager::get().died(this);
}

void URLLoader::load(const URLRequest& request) {
    close();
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
    t->idleMs = request.idleTimeoutMs > 0 ? request.idleTimeoutMs : 30000;
    t->lastActivity = SteadyClock::now();
    std::string problem;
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
    transfer_ = std::move(t);
    Manager::get().add(this);
}

void URLLoader::close() {
    if (!transfer_) return;
    Manager::get().remove(this);
    transfer_.reset();
}

const std::string& URLLoader::data() const {
    if (rawBody_ && data_.size() != raw_.size()) data_.assign(raw_.begin(), raw_.end());
    return data_;
}

std::vector<uint8_t> URLLoader::bytes() const {
    if (rawBody_) return raw_;
    return {data_.begin(), data_.end()};
}

std::vector<uint8_t> URLLoader::takeBytes() {
    std::vector<uint8_t> out = rawBody_ ? std::move(raw_) : std::vector<uint8_t>(data_.begin(), data_.end());
    raw_.clear();
    data_.clear();
    return out;
}

bool URLLoader::busy() const { return transfer_ != nullptr; }

bool URLLoader::isFolderAddress(const std::string& url) {
    size_t i = 0;
    while (i < url.size() && (std::isalnum(static_cast<unsigned char>(url[i])) || url[i] == '+' || url[i] == '-' ||
                              url[i] == '.'))
        ++i;
    return !(i > 0 && i < url.size() && url[i] == ':' && std::isalpha(static_cast<unsigned char>(url[0])));
}

std::string URLLoader::folderPath(const std::string& url, std::string* problem) {
    const std::string why = checkFolderAddress(url);
    if (problem) *problem = why;
    return why.empty() ? FileStorage::applicationDirectory() + "/" + withoutQuery(url) : std::string();
}

size_t URLLoader::activeCount() { return Manager::get().activeCount(); }

}  // namespace platform::runtime
