#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "support/services/LoopbackServer.h"

namespace testsupport {

// The publisher's sites on one loopback server, as the host meets them:
// the device store, the game-data service (stats, ad orders, install
// reports, the content index and its files), the currency service, the
// house-advert feed, the more-games page with a picture and links, and the
// install partner. Every request is recorded. The currency service keeps
// one balance of gems that grants and spends change and every balance
// reply shows; a spend past it is refused with an "error" member. A fault mode spoils every
// site at once: a closed port, status 500, bodies that are neither JSON nor
// XML, or replies held until release().
class PublisherServer {
public:
    enum class Fault { None, Refuse, ServerError, Garbage, Late };
    using Request = LoopbackServer::Request;

    struct Options {
        std::string applicationId;
        // The platform names whose more-games page is served.
        std::vector<std::string> platforms;
        // The content updater's game name ("daily_level/" + name + "/").
        std::string contentGame = "fdr";
        // The picture of the page and of the house advert (PNG bytes).
        std::string picture;
    };

    // The one file of the content index, its version tag (the MD5 of its
    // bytes, which the updater checks) and its bytes.
    static constexpr const char* kContentFile = "e2e_notes.txt";
    static constexpr const char* kContentTag = "54d3b5249f5f8cfbd0d8a1debec0ed9f";
    static constexpr const char* kContentText = "Tovrels notes, edition 7\n";
    // What the device store's replies set.
    static constexpr const char* kServerKey = "serverGift";
    static constexpr const char* kServerValue = "lantern";
    static constexpr const char* kServerSetting = "greeting";
    // What the currency login answers: the device id and auth of every later call.
    static constexpr const char* kCoinsDevice = "svc-device-1";
    static constexpr const char* kCoinsAuth = "a1b2";
    // The gems of every run at its start, and the refusal of a spend past them.
    static constexpr int64_t kStartingGems = 12;
    static constexpr const char* kShortOfGems = "not enough gems";
    // The more-games page's link out.
    static constexpr const char* kStoreLink = "https://store.example/orrick";
    static constexpr const char* kPictureTitle = "Orrick";

    explicit PublisherServer(Options options);
    ~PublisherServer();
    PublisherServer(const PublisherServer&) = delete;
    PublisherServer& operator=(const PublisherServer&) = delete;

    // The mode from now on, holding replies again; release() first what is held.
    void setFault(Fault fault);
    Fault fault() const { return fault_.load(); }
    static const char* name(Fault fault);

    // Where the host finds each site (a closed port while refusing).
    std::string webRoot() const;        // no trailing "/"
    std::string moreGamesRoot() const;  // no trailing "/"
    std::string partnerRoot() const;    // ends in "/"
    std::string pictureUrl() const;
    // The more-games page's path for a platform name.
    std::string moreGamesPath(const std::string& platform) const;

    // Sends every held reply and holds no more.
    void release();

    std::vector<Request> requests() const { return server_.requests(); }
    std::vector<Request> requests(const std::string& method, const std::string& path) const;
    // A fresh run: no requests so far, and the starting balance again.
    void clearRequests();

private:
    using Reply = LoopbackServer::Reply;
    void serve(const std::string& method, const std::string& path, Reply normal);
    void serve(const std::string& method, const std::string& path, LoopbackServer::Handler answer);
    Reply spoiled(Reply normal) const;
    // The currency service's balance, changed only by a server that answers.
    Reply balanceReply();
    Reply transfer(const Request& request, int64_t sign);

    Options options_;
    LoopbackServer server_;
    std::string refused_;
    // Read by the server's threads.
    std::atomic<Fault> fault_{Fault::None};
    std::atomic<bool> released_{false};
    std::mutex gemsMutex_;
    int64_t gems_ = kStartingGems;
};

}  // namespace testsupport
