/*
 * Builds the description of the store the host runs in and derives its links and ad addresses.
 * forContextWord picks a factory by word, the factory passes its platform id and its differences
 * to make, and make ends with remainingSetup, which names the ad sources and loads the direct
 * links file. With a main loop that load is posted, so directLinks is still empty when the factory
 * returns and fills later. A failed load or parse writes a debug line and adds no links.
 */
#include "qxgamewrapper/AppContext.h"

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <pugixml.hpp>

#include "platform/runtime/FileStorage.h"
#include "platform/runtime/MainLoop.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/PlatformType.h"
#include "qxgamewrapper/PublisherSites.h"
#include "qxgamewrapper/TextTools.h"
#include "qxgamewrapper/urlHandlers/NabiURLHandler.h"
#include "qxgamewrapper/urlHandlers/NookURLHandler.h"
#include "qxgamewrapper/urlHandlers/SnappCloudURLHandler.h"
#include "qxgamewrapper/urlHandlers/StandardURLHandler.h"
#include "qxgamewrapper/urlHandlers/iOSURLHandler.h"

namespace qxgamewrapper {

using namespace urlHandlers;

namespace {
constexpr const char* kDirectLinksFile = "directLinks.xml";
constexpr const char* kAmazonLink = "https://www.amazon.com/gp/mas/dl/android?p=";
constexpr const char* kGooglePlayLink = "https://play.google.com/store/apps/details?id=";
constexpr const char* kOperaLink = "https://apps.opera.com/en_ua/?package=";
constexpr const char* kSynapsyLink = "https://download.synapsy.com/ovkmobile/apk/";
}  // namespace

AppContext::AppContext() : urlHandler(std::make_shared<StandardURLHandler>()), moreGamesBaseURL(PublisherSites::moreGamesRoot()) {}

std::shared_ptr<AppContext> AppContext::make(int platformId, const std::function<void(AppContext&)>& setup) {
    // The object must belong to a shared_ptr before remainingSetup runs: weak_from_this would
    // otherwise give an empty pointer and the links would never load. Platform and setup come
    // first too, because the platform's name goes into the ad addresses and the referrer flag is
    // read when the links are parsed, which happens at once when there is no loop.
    auto ctx = std::make_shared<AppContext>();
    ctx->platform = platformId;
    if (setup) setup(*ctx);
    ctx->remainingSetup();
    return ctx;
}

std::shared_ptr<AppContext> AppContext::desktopContext() {
    // The testing flag makes AppController build its test console and send its log there.
    return make(PlatformType::DESKTOP, [](AppContext& c) { c.testing = true; c.defaultDirectLink = kAmazonLink; });
}
std::shared_ptr<AppContext> AppContext::nookContext() {
    return make(PlatformType::NOOK, [](AppContext& c) { c.urlHandler = std::make_shared<NookURLHandler>(); });
}
std::shared_ptr<AppContext> AppContext::amazonContext() {
    return make(PlatformType::AMAZON, [](AppContext& c) { c.defaultDirectLink = kAmazonLink; });
}
std::shared_ptr<AppContext> AppContext::appWorldContext() { return make(PlatformType::APPWORLD); }
std::shared_ptr<AppContext> AppContext::nabiContext() {
    return make(PlatformType::NABI, [](AppContext& c) { c.urlHandler = std::make_shared<NabiURLHandler>(); });
}
std::shared_ptr<AppContext> AppContext::arkContext() {
    return make(PlatformType::ARK, [](AppContext& c) { c.useMoreGames = false; });
}
std::shared_ptr<AppContext> AppContext::mobil8Context() {
    return make(PlatformType::MOBILE8, [](AppContext& c) { c.useMoreGames = false; });
}
std::shared_ptr<AppContext> AppContext::operaContext() {
    return make(PlatformType::OPERA, [](AppContext& c) { c.defaultDirectLink = kOperaLink; });
}
// Shares the platform id with arkContext, and so its ad addresses and direct links, but leaves
// useMoreGames on.
std::shared_ptr<AppContext> AppContext::mobirooContext() { return make(PlatformType::ARK); }
std::shared_ptr<AppContext> AppContext::meepContext() {
    return make(PlatformType::MEEP, [](AppContext& c) { c.defaultDirectLink = "meepstore://details?id="; });
}
std::shared_ptr<AppContext> AppContext::tstoreContext() { return make(PlatformType::TSTORE); }
std::shared_ptr<AppContext> AppContext::synapsyContext() {
    return make(PlatformType::SYNAPSY, [](AppContext& c) { c.defaultDirectLink = kSynapsyLink; });
}
std::shared_ptr<AppContext> AppContext::googlePlayContext() {
    // The flag makes linksLoaded add the referrer to each direct link; productPageLink does not
    // use it.
    return make(PlatformType::GOOGLEPLAY, [](AppContext& c) { c.useReferrerInDirectLinks_ = true; c.defaultDirectLink = kGooglePlayLink; });
}
std::shared_ptr<AppContext> AppContext::snappCloudContext() {
    return make(PlatformType::SNAPPCLOUD, [](AppContext& c) { c.urlHandler = std::make_shared<SnappCloudURLHandler>(); });
}
std::shared_ptr<AppContext> AppContext::iOSContext() {
    return make(PlatformType::IOS, [](AppContext& c) { c.urlHandler = std::make_shared<iOSURLHandler>(); });
}
std::shared_ptr<AppContext> AppContext::samsungContext() {
    return make(PlatformType::SAMSUNG, [](AppContext& c) { c.defaultDirectLink = "samsungapps://ProductDetail/"; });
}

std::shared_ptr<AppContext> AppContext::forContextWord(const std::optional<std::string>& ctx) {
    using Factory = std::shared_ptr<AppContext> (*)();
    struct Choice {
        Factory factory;
        const char* debugLine;
    };
    // Words are matched exactly, letter case included. Two words can share a factory and differ in
    // the debug line alone, as "googleplay" and "appebee" do.
    static const std::map<std::string, Choice> words = {
        {"nook", {&nookContext, "Nook Context"}},
        {"nookhub", {&nookContext, "NookHub Context"}},
        {"amazon", {&amazonContext, "Amazon Context"}},
        {"appworld", {&appWorldContext, "AppWorld Context"}},
        {"nabi", {&nabiContext, "Nabi Context"}},
        {"googleplay", {&googlePlayContext, "Google Context"}},
        {"tstore", {&tstoreContext, "tStore Context"}},
        {"appebee", {&googlePlayContext, "appebee Context"}},
        {"ark", {&arkContext, "Ark Context"}},
        {"meep", {&meepContext, "Meep Context"}},
        {"mobil8", {&mobil8Context, "Mobil8 Context"}},
        {"opera", {&operaContext, "Opera Context"}},
        {"synapsy", {&synapsyContext, "Synapsy"}},
        {"mobiroo", {&mobirooContext, "Ark Context"}},
        {"samsung", {&samsungContext, "Samsung Context"}},
        {"desktop", {&desktopContext, "Desktop Context"}},
        {"snappcloud", {&snappCloudContext, "SnappCloud Context Created"}},
        {"ios", {&iOSContext, "iOS Context Created"}},
    };
    auto it = ctx ? words.find(*ctx) : words.end();
    if (it == words.end()) {
        // An absent word lands here too. The desktop context it gets has testing on, yet
        // sizesWindow still answers false for it.
        HostDebug::textDebug("Unkown Context");
        return desktopContext();
    }
    HostDebug::textDebug(it->second.debugLine);
    return it->second.factory();
}

bool AppContext::sizesWindow(const std::optional<std::string>& ctx) { return ctx && *ctx == "desktop"; }

std::string AppContext::getPlatformName() const { return PlatformType::platformToString(platform); }

std::optional<std::string> AppContext::productPageLink(const std::string& packageName) const {
    // "NA" is the initial value and stands for a store without product pages, so a factory that
    // sets no link, such as nookContext, gives none here.
    if (defaultDirectLink == "NA") return std::nullopt;
    return defaultDirectLink + TextTools::percentEncode(packageName);
}

void AppContext::remainingSetup() {
    const std::string name = getPlatformName();
    inGameAdURL = PublisherSites::webRoot() + "/selector/ads/?d=" + name;
    localAdURL = "ads/adverts-" + name + ".xml";
    directLinks.clear();
    // The file arrives after creation, as a load does; without a loop
    // (a tool, a test) it is read at once.
    auto load = [weak = weak_from_this()] {
        // The task holds a weak pointer, so a context dropped before the loop reaches the task is
        // neither kept alive nor touched.
        auto self = weak.lock();
        if (!self) return;
        const std::string path = platform::runtime::FileStorage::applicationDirectory() + "/" + kDirectLinksFile;
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        if (in) text << in.rdbuf();
        if (!in || in.bad())
            self->linksError();
        else
            self->linksLoaded(text.str());
    };
    if (auto* loop = platform::runtime::MainLoop::current())
        loop->post(load);
    else
        load();
}

void AppContext::linksLoaded(const std::string& text) {
    HostDebug::textDebug("links loaded");
    pugi::xml_document doc;
    // pugixml takes a byte-order mark by itself.
    if (!doc.load_buffer(text.data(), text.size())) {
        HostDebug::textDebug("Could not parse direct link xml data.");
        return;
    }
    // "%3D" is an encoded "=", which keeps utm_source and its value together as the single value
    // of referrer. The tail starts with "&", so it continues a query the link already has. The id
    // is read at this moment, so ALSettings must be loaded by then.
    const std::string referrer = "&referrer=utm_source%3D" + TextTools::percentEncode(ALSettings::applicationId);
    // A file without an element for this platform gives no links and no error, because pugixml's
    // null handles iterate as empty. Entries are appended, so a second call with the same text
    // would list them twice; remainingSetup empties the list before its own load.
    for (auto link : doc.document_element().child(getPlatformName().c_str()).children("link")) {
        std::string url = link.attribute("uri").value();
        if (useReferrerInDirectLinks_) url += referrer;
        directLinks.emplace_back(link.attribute("name").value(), url);
    }
}

void AppContext::linksError() { HostDebug::textDebug("Error loading direct link XML."); }

}  // namespace qxgamewrapper
