#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qxgamewrapper/overlays/OverlayVerbs.h"

namespace platform::runtime {
class Stage;
}

namespace qxgamewrapper::overlays {

class XMLOverlay;

// The promotion overlays: each registered overlay opens at the locations
// its document lists and closes at any other. The static operations reach
// the one instance, made at the first of them unless host start-up or a
// test installed one (ServiceInstance).
class OverlayManager {
public:
    // What the overlays reach of the host.
    struct Host {
        std::function<platform::runtime::Stage*()> stage;
        // "landscape" or "portrait".
        std::function<std::string()> orientation;
        // A device-store key's value as text; none when it holds nothing.
        std::function<std::optional<std::string>(const std::string& key)> readValue;
        // Writes the key and flushes the store at once.
        std::function<void(const std::string& key, const std::string& value)> storeValue;
        std::function<void(const std::string& packageName)> openStorePage;
        // Whether the running module's GPU display root takes touches.
        std::function<void(bool touchable)> moduleInput;
    };
    // The host of the running application (its stage, device store, store
    // pages and module).
    static Host applicationHost();

    OverlayManager();
    explicit OverlayManager(Host host);
    virtual ~OverlayManager();
    OverlayManager(const OverlayManager&) = delete;
    OverlayManager& operator=(const OverlayManager&) = delete;

    // The installed instance, made with the application's host when none is.
    static std::shared_ptr<OverlayManager> instance();

    // Writes "Check overlay with location of:" + location, then passes the
    // location (a game state, "message" or another name) to every overlay.
    static void checkOverlaysWithGameLocation(const std::string& location);
    // Bounds of the setting "ovr": each overlay loads a module and lays out
    // a document, so a huge list cost a gigabyte and seconds at start-up.
    // The application ships three; more entries are left out, as is an
    // entry longer than any name with its two alignments needs.
    static constexpr size_t kMaxOverlays = 32;
    static constexpr size_t kMaxEntryLength = 256;

    // Writes "registering overlay:" + entry and adds the overlay one "ovr"
    // item names (its name, optionally "," and two alignments); an entry
    // longer than kMaxEntryLength is skipped with a debug line.
    static void registerOverlay(const std::string& entry);
    // Registers the first kMaxOverlays entries in order; one debug line
    // says how many were left out.
    static void registerOverlays(const std::vector<std::string>& entries);
    // The application is active again; the overlays keep their state.
    static void onActivate() {}
    // A rewarded flow shows the named overlay and waits for its answer
    // ("rewardedVideoSuccess" / "rewardedVideoFail" from its buttons).
    static void awaitReward(const std::string& overlayName, OverlayVerbs::RewardWait wait);
    static void cancelReward();

    const std::vector<std::shared_ptr<XMLOverlay>>& overlays() const { return overlays_; }
    const Host& host() const { return host_; }
    // Every overlay of that name is marked closed by the player and closed.
    void closeOverlay(const std::string& overlayName);
    // A key the overlays' own documents choose their first menu by.
    void allowKey(const std::string& key);
    // An overlay was shown or closed: the module takes touches only while
    // no overlay that waits for the player stands.
    void overlayChanged();

protected:
    virtual void checkLocation(const std::string& location);
    virtual void addOverlay(const std::string& entry);

private:
    Host host_;
    std::vector<std::shared_ptr<XMLOverlay>> overlays_;
    std::unique_ptr<OverlayVerbs> verbs_;
    bool moduleBlocked_ = false;
};

}  // namespace qxgamewrapper::overlays
