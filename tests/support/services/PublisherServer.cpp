/*
 * Plays several publisher sites on one LoopbackServer, with canned replies registered in the
 * constructor and a small gem balance behind the currency routes. Replies pass through spoiled()
 * when a request comes in, so a fault set later also affects routes registered earlier. Refusal
 * works differently: the root getters return a closed port's address, so callers must fetch the
 * roots again after changing to or from that mode. Server threads read the fault and release flags
 * as atomics and touch the balance under gemsMutex_.
 */
#include "support/services/PublisherServer.h"

#include <algorithm>

namespace testsupport {

namespace {

// Longer than any wait of the host: held replies go only at release().
constexpr double kHeldMs = 1e12;

// Neither JSON nor XML nor a picture, with a NUL and bytes that are no UTF-8.
const std::string kGarbage = std::string("}{<<garbage \x01\xff\xfe", 15) + std::string(1, '\0') + "]]>&&";

// One value of a query as sent ("" when absent).
std::string queryValue(const std::string& raw, const std::string& name) {
    // For "a=1&amount=5" and "amount" the loop looks at "a=1", then "amount=5", and returns "5".
    // The first match wins and nothing is percent-decoded. After the last pair, at becomes size +
    // 1, which ends the loop.
    size_t at = 0;
    while (at <= raw.size()) {
        size_t end = raw.find('&', at);
        if (end == std::string::npos) end = raw.size();
        const std::string pair = raw.substr(at, end - at);
        if (pair.rfind(name + "=", 0) == 0) return pair.substr(name.size() + 1);
        at = end + 1;
    }
    return "";
}

}  // namespace

// The refused address is made with an empty path because the root getters append their own.
PublisherServer::PublisherServer(Options options) : options_(std::move(options)), refused_(LoopbackServer::refusedUrl("")) {
    using R = LoopbackServer;
    // Comes out as {"subObjects":{"serverGift":"lantern"},"serverSettings":{"greeting":1}, ...},
    // built from the constants that tests can compare against.
    const std::string dsoReply = std::string(R"({"subObjects":{")") + kServerKey + R"(":")" + kServerValue +
                                 R"("},"serverSettings":{")" + kServerSetting +
                                 R"(":1},"packageNames":["air.com.tallowick.tovrelsselvane"]})";
    serve("GET", "/web/dso/", R::json(dsoReply));
    serve("POST", "/web/dso/", R::json(dsoReply));
    serve("POST", "/web/dso/event", R::json("{}"));

    const std::string gd = "/web/gamedata/";
    serve("GET", gd + "api/logStat", R::json(R"({"result":"ok"})"));
    serve("GET", gd + "api/subscribe", R::json(R"({"result":"ok"})"));
    serve("GET", gd + "api/network",
          R::json(R"({"network":"heyzap","packageNetworkWeights":[{"network":"heyzap","weight":2}],)"
                  R"("defaultNetworkWeights":[{"network":"default","weight":1}]})"));
    serve("GET", gd + "api/getRewardedAdOrder", R::json(R"(["adcolony","testRewardVideoAd"])"));
    serve("POST", gd + "api/logInstall", R::text("true"));
    const std::string content = gd + "daily_level/" + options_.contentGame + "/";
    // The size follows kContentText, 25 bytes as it stands, but kContentTag is a separate constant
    // and must be changed together with the text.
    serve("GET", content,
          R::text(std::string("<files><file name=\"") + kContentFile + "\" md5=\"" + kContentTag + "\" size=\"" +
                  std::to_string(std::string(kContentText).size()) + "\"/></files>"));
    serve("GET", content + kContentFile, R::text(kContentText));

    const std::string coins = "/web/coins/api/";
    const std::string apps = R"([{"app_id":"air.com.tallowick.tovrelsorrick"}])";
    serve("GET", coins + "getCurrencySchemas", R::json(R"([{"currency":"gems","prefix":"","suffix":" gems"}])"));
    serve("GET", coins + "loginFromDevice",
          R::json(std::string(R"({"auth_hash":")") + kCoinsAuth + R"(","username":"Tess","device_id":")" +
                  kCoinsDevice + R"("})"));
    // Given as a handler rather than a fixed reply, so the amount is read anew for each request.
    serve("GET", coins + "balance", [this](const Request&) { return balanceReply(); });
    serve("GET", coins + "getInstalledApps", R::json(apps));
    serve("GET", coins + "grantAppInstall", [this, apps](const Request&) {
        return R::json(R"({"apps":)" + apps + R"(,"balance":)" + balanceReply().body + "}");
    });
    serve("GET", coins + "grantCurrency", [this](const Request& r) { return transfer(r, 1); });
    serve("GET", coins + "spendCurrency", [this](const Request& r) { return transfer(r, -1); });

    serve("GET", "/web/selector/ads/",
          R::text("<adverts><advert id=\"7\" imageUrl=\"" + pictureUrl() + "\" link=\"" + kStoreLink +
                  "\"/></adverts>"));
    Reply picture = R::text(options_.picture);
    picture.contentType = "image/png";
    serve("GET", "/pictures/house.png", picture);
    for (const auto& platform : options_.platforms) {
        serve("GET", moreGamesPath(platform),
              R::text("<html><head><title>More games</title></head><body style='margin:0;background:#f3f3f3'>"
                      "<a href='" + std::string(kStoreLink) +
                      "' style='display:block;height:160px;background:#204080;color:#ffffff'>"
                      "<img src='" + pictureUrl() + "' width='120' height='120'> " + kPictureTitle +
                      "</a><a href='http://wrapper.close/' style='display:block;height:80px'>Back</a>"
                      "</body></html>"));
    }
    serve("POST", "/partner/web_services/google_play_notification.php", R::text("ok"));
}

PublisherServer::~PublisherServer() { release(); }

const char* PublisherServer::name(Fault fault) {
    switch (fault) {
        case Fault::None: return "answering";
        case Fault::Refuse: return "refusing";
        case Fault::ServerError: return "failing";
        case Fault::Garbage: return "garbled";
        case Fault::Late: return "late";
    }
    return "unknown";
}

void PublisherServer::setFault(Fault fault) {
    fault_ = fault;
    released_ = false;
}

std::string PublisherServer::webRoot() const {
    return fault_ == Fault::Refuse ? refused_ + "/web" : server_.url("/web");
}

std::string PublisherServer::moreGamesRoot() const {
    return fault_ == Fault::Refuse ? refused_ + "/mg" : server_.url("/mg");
}

std::string PublisherServer::partnerRoot() const {
    return fault_ == Fault::Refuse ? refused_ + "/partner/" : server_.url("/partner/");
}

// Does not depend on the fault, since this address is written into the advert feed and the pages
// once, in the constructor.
std::string PublisherServer::pictureUrl() const { return server_.url("/pictures/house.png"); }

std::string PublisherServer::moreGamesPath(const std::string& platform) const {
    return "/mg/v/2/" + platform + "/" + options_.applicationId + "/";
}

void PublisherServer::release() {
    // Must come before the clock moves: a request arriving between the two steps in the other
    // order would be stamped with the new time and held beyond it. A reply that arrived at 0 is
    // due at 1e12, and the clock goes to 2e12.
    released_ = true;
    // Past every hold so far; the clock only moves on, so no woken reply is held again.
    server_.setNowMs(server_.nowMs() + 2 * kHeldMs);
}

std::vector<PublisherServer::Request> PublisherServer::requests(const std::string& method,
                                                                const std::string& path) const {
    std::vector<Request> all = server_.requests(), out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                 [&](const Request& r) { return r.method == method && r.path == path; });
    return out;
}

void PublisherServer::clearRequests() {
    server_.clearRequests();
    // Log and balance are reset under separate locks, one after the other, so call this while no
    // currency request is in progress.
    std::lock_guard<std::mutex> lock(gemsMutex_);
    gems_ = kStartingGems;
}

void PublisherServer::serve(const std::string& method, const std::string& path, Reply normal) {
    // The stored reply is copied into spoiled(), so a fault applied to one request leaves no trace
    // in the next.
    server_.route(method, path, [this, normal](const Request&) { return spoiled(normal); });
}

void PublisherServer::serve(const std::string& method, const std::string& path, LoopbackServer::Handler answer) {
    // The handler runs before the fault is applied. In Late mode a grant therefore changes the
    // balance on arrival although its reply is held, and transfer() has to check for the failing
    // modes itself.
    server_.route(method, path, [this, answer](const Request& r) { return spoiled(answer(r)); });
}

PublisherServer::Reply PublisherServer::balanceReply() {
    std::lock_guard<std::mutex> lock(gemsMutex_);
    return LoopbackServer::json(R"([{"currency_id":"gems","amount":)" + std::to_string(gems_) + "}]");
}

PublisherServer::Reply PublisherServer::transfer(const Request& request, int64_t sign) {
    const Fault f = fault_.load();
    // A server that fails does nothing with what it was sent.
    if (f == Fault::ServerError || f == Fault::Garbage) return LoopbackServer::json("{}");
    // The leading "0" turns a missing amount into 0 instead of a parse error and leaves "5" as 5.
    // A negative one such as "-3" becomes "0-3", which parses as 0, so the direction comes from
    // sign alone.
    const int64_t amount = std::stoll("0" + queryValue(request.rawQuery, "amount"));
    std::lock_guard<std::mutex> lock(gemsMutex_);
    // Check and change share one lock, so concurrent spends cannot overdraw. From 12 gems a spend
    // of 5 leaves 7; a further spend of 8 would give -1 and is refused with the balance still 7,
    // while a spend of exactly 7 is allowed.
    if (gems_ + sign * amount < 0) return LoopbackServer::json(std::string(R"({"error":")") + kShortOfGems + "\"}");
    gems_ += sign * amount;
    return LoopbackServer::json(R"({"result":"ok"})");
}

PublisherServer::Reply PublisherServer::spoiled(Reply normal) const {
    switch (fault_.load()) {
        case Fault::None:
        case Fault::Refuse: return normal;  // nothing reaches a closed port
        case Fault::ServerError: return LoopbackServer::text("internal error", 500);
        case Fault::Garbage: {
            Reply r = LoopbackServer::text(kGarbage);
            // Status 200 and the usual content type are kept, so the body alone is wrong and the
            // caller's parser has to notice.
            r.contentType = normal.contentType;
            return r;
        }
        case Fault::Late:
            // Once release() has run, later requests in this mode are answered at once, until
            // setFault() clears the flag.
            if (!released_) normal.lateByMs = kHeldMs;
            return normal;
    }
    return normal;
}

}  // namespace testsupport
