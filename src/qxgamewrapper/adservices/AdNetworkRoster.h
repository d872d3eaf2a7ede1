#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qxgamewrapper::adservices {

// The ad networks the host can start, in the order it starts them (the
// first interstitial adapter that registers is the manager's default):
// each one's setting key, the debug line of its failed start, and how it
// is made.
class AdNetworkRoster {
public:
    struct Network {
        const char* key;
        const char* errorLine;
        // Empty: no network of this key can start on this build.
        std::function<void()> create;
    };
    static const std::vector<Network>& networks();
    // Makes the network of `key`; the adapter registers itself. Throws
    // with the reason when it cannot start.
    static void create(const std::string& key);

    AdNetworkRoster() = delete;
};

}  // namespace qxgamewrapper::adservices
