#pragma once

#include <string>

namespace qxgamewrapper {

// The addresses of the publisher's sites, settings of the build. Tests
// point them at a loopback server.
class PublisherSites {
public:
    // The web root of the publisher's services (no trailing "/").
    static std::string webRoot();
    static void setWebRoot(std::string root);
    // The root address of the more-games site (no trailing "/").
    static std::string moreGamesRoot();
    static void setMoreGamesRoot(std::string root);
    // The rewards service's more-games site (no trailing "/").
    static std::string rewardsMoreGamesRoot();
    static void setRewardsMoreGamesRoot(std::string root);
    // Back to the build's addresses.
    static void reset();
};

}  // namespace qxgamewrapper
