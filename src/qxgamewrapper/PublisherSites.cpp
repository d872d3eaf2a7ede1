/*
 * Keeps three site roots as process-wide strings that start from built-in constants and can be
 * replaced at run time. The getters return copies, so a caller that kept an earlier value doesn't
 * see a later set or reset.
 */
#include "qxgamewrapper/PublisherSites.h"

namespace qxgamewrapper {

namespace {
constexpr const char* kWebRoot = "https://services.tallowick.com";
constexpr const char* kMoreGamesRoot = "https://games.tallowick.com";
constexpr const char* kRewardsMoreGamesRoot = "https://rewards.tallowick.com/games";

// Built on first use, so a call made during another file's static initialisation still finds a
// ready string.
std::string& web() {
    static std::string root = kWebRoot;
    return root;
}
std::string& moreGames() {
    static std::string root = kMoreGamesRoot;
    return root;
}
std::string& rewardsMoreGames() {
    static std::string root = kRewardsMoreGamesRoot;
    return root;
}
}  // namespace

std::string PublisherSites::webRoot() { return web(); }
void PublisherSites::setWebRoot(std::string root) { web() = std::move(root); }
std::string PublisherSites::moreGamesRoot() { return moreGames(); }
void PublisherSites::setMoreGamesRoot(std::string root) { moreGames() = std::move(root); }
std::string PublisherSites::rewardsMoreGamesRoot() { return rewardsMoreGames(); }
void PublisherSites::setRewardsMoreGamesRoot(std::string root) { rewardsMoreGames() = std::move(root); }
void PublisherSites::reset() {
    web() = kWebRoot;
    moreGames() = kMoreGamesRoot;
    rewardsMoreGames() = kRewardsMoreGamesRoot;
}

}  // namespace qxgamewrapper
