#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qxgamewrapper/AppPurchasePageLinks.h"
#include "qxgamewrapper/urlHandlers/IURLHandler.h"

namespace qxgamewrapper {

// The store context: everything that differs between the app stores and
// the desktop the host is shipped to. One for the run, made by a factory
// from the setting "ctx".
class AppContext : public std::enable_shared_from_this<AppContext> {
public:
    int platform = 0;
    std::shared_ptr<urlHandlers::IURLHandler> urlHandler;
    int yOffset = 0;
    bool wrapperTapToResume = false;
    bool skipSplash = false;
    bool testing = false;
    bool useMoreGames = true;
    std::optional<std::string> developer;
    std::string moreGamesBaseURL;
    std::vector<AppPurchasePageLinks> directLinks;
    std::string inGameAdURL;
    std::string localAdURL;
    std::string defaultDirectLink = "NA";

    // Installs a StandardURLHandler.
    AppContext();

    static std::shared_ptr<AppContext> desktopContext();
    static std::shared_ptr<AppContext> nookContext();
    static std::shared_ptr<AppContext> amazonContext();
    static std::shared_ptr<AppContext> appWorldContext();
    static std::shared_ptr<AppContext> nabiContext();
    static std::shared_ptr<AppContext> arkContext();
    static std::shared_ptr<AppContext> mobil8Context();
    static std::shared_ptr<AppContext> operaContext();
    static std::shared_ptr<AppContext> mobirooContext();
    static std::shared_ptr<AppContext> meepContext();
    static std::shared_ptr<AppContext> tstoreContext();
    static std::shared_ptr<AppContext> synapsyContext();
    static std::shared_ptr<AppContext> googlePlayContext();
    static std::shared_ptr<AppContext> snappCloudContext();
    static std::shared_ptr<AppContext> iOSContext();
    static std::shared_ptr<AppContext> samsungContext();

    // The context for the exact "ctx" word (none: absent), with its debug
    // line; any other word gives the desktop context.
    static std::shared_ptr<AppContext> forContextWord(const std::optional<std::string>& ctx);
    // Only the exact word "desktop" sizes the first window from "wid"/"hei".
    static bool sizesWindow(const std::optional<std::string>& ctx);

    std::string getPlatformName() const;
    bool usesReferrerInDirectLinks() const { return useReferrerInDirectLinks_; }
    // This store's product page of a package: the default link with the
    // package id percent-encoded after it; none when the store has none.
    std::optional<std::string> productPageLink(const std::string& packageName) const;

    // "directLinks.xml" as text, read into `directLinks` (exposed for tests;
    // the factories load the packaged file).
    void linksLoaded(const std::string& text);
    void linksError();

private:
    bool useReferrerInDirectLinks_ = false;
    static std::shared_ptr<AppContext> make(int platformId, const std::function<void(AppContext&)>& setup = nullptr);
    void remainingSetup();
};

}  // namespace qxgamewrapper
