// A reported game state on the desktop host with its real services: the
// order in which each sees it, from what each one does (its debug line,
// its button or overlay on the stage, its call to a device component).
// The interstitial manager's game-end notice does nothing, so "game_end"
// shows nothing of it; the partner's interstitial manager ignores every
// state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DesktopHostFixture.h"

using qxgamewrapper::QXGameWrapper;
using Lines = std::vector<std::string>;

namespace {

// One service's part of the routing, as the journal shows it.
Lines reported(const std::string& state) { return {"device Game state is:" + state}; }
// Expected only where the case sets "showAdOnMainMenu". What follows this line depends on ctx: the
// message overlay on "desktop", the mediation's skip line on "googleplay".
Lines mainMenuAdvert() { return {"device show advertisement:main_menu_auto_ad"}; }
// The desktop's "message" overlay stands in for an advert or an achievement.
Lines messageOverlay() {
    // Three traces of one overlay: the location is looked up, the overlay logs that it shows its
    // root, and it joins the stage. It appears for the main-menu advert and for the level_end
    // achievement when ctx is "desktop".
    return {"device Check overlay with location of:message", "device message Showing Menu root",
            "stage+ overlay_message"};
}
// Logged before the achievement is handed on, so it comes first under either ctx; the next line
// tells who took it.
Lines achievementLine() { return {"device achievement granted:level_end"}; }
// The first line is the reward manager's own log, the second comes from the scripted extension's
// enterGameScreen answer, so the pair shows that the state got through to the library unchanged.
Lines partnerSees(const std::string& state) {
    return {"device RewardAdManagerLumora::reportGameState - " + state, "partner enterGameScreen " + state};
}
// "stage-" can only appear if the button was there before, which is why the test visits the main
// menu ahead of other states.
Lines retention(bool mainMenu) { return {mainMenu ? "stage+ emailButton" : "stage- emailButton"}; }
// Missing from the partner cases, where the partner's manager takes this place and logs nothing.
// The spelling in the line is the one logged and has to match letter for letter.
Lines interstitialsSee(const std::string& state) {
    return {"device IntersitialAdManager::receiveGameState : " + state};
}
Lines overlaysSee(const std::string& state) { return {"device Check overlay with location of:" + state}; }
// The notification panel of the installed "ovr" opens at these states.
Lines notificationPanel() { return {"device notifyDynamic Showing Menu 102", "stage+ overlay_notifyDynamic"}; }
// At the main menu the last step takes the notification panel off the stage again, so
// notificationPanel() must stand earlier in that case's list. It also leaves the panel free to
// open anew at a later state, as the game_end cases expect. The showOptIn line comes from the
// fixture's own launcher.
Lines quickLaunch(bool mainMenu) {
    if (!mainMenu) return {"device Checking Quicklaunch Manager", "stage- quickLaunchSettings"};
    return {"device Checking Quicklaunch Manager", "launcher showOptIn", "stage+ quickLaunchSettings",
            "device Check overlay with location of:showQuickLaunchSettingsOverlay", "stage- overlay_notifyDynamic"};
}
// The extra lines go between the manager's opening line and the "received game state" line. For
// level_end that is the levelComplete award, logged before the state itself. The Lootsie overlay
// stands on the stage at main_menu and is taken down at the other states tested.
Lines gameServices(const std::string& state, Lines lootsie = {}) {
    Lines out{"device Passing the game state to GameServices of:Game Service Manager"};
    out.insert(out.end(), lootsie.begin(), lootsie.end());
    out.push_back("device Lootsie: received game state: " + state);
    out.push_back(state == "main_menu" ? "stage+ lootsieOverlay" : "stage- lootsieOverlay");
    out.push_back("device End of receive game state.");
    return out;
}
// Joins the parts in the order written. The result is compared as a whole list, so swapping two
// services in a case, or adding a line to one, makes it fail.
Lines steps(std::initializer_list<Lines> parts) {
    Lines out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One start-up and one reported state. The name becomes part of the test's name, so it may hold
// only letters, digits and underscores.
struct RoutingCase {
    const char* name;
    const char* state;
    // Decides who takes an advert or achievement. At level_end, "desktop" shows the message
    // overlay, while "googleplay" leads to Lootsie's grantAchievement line.
    const char* ctx;
    bool adOnMainMenu;
    // Does two things together: puts the scripted partner library in place and passes the
    // "includeHelper" setting to the host.
    bool partner;
    Lines expected;
};

class GameStateRouting : public DesktopHostFixture, public ::testing::WithParamInterface<RoutingCase> {};

TEST_P(GameStateRouting, ReachesEachServiceInTheHostsOrder) {
    const auto& c = GetParam();
    // Set before start(), because the quick-launch step reads it when it runs; left false, the
    // host would use the desktop's own manager and no launcher lines would appear.
    lockScreenLauncher = true;
    // The library has to be there before the host starts and builds its ad managers.
    if (c.partner) usePartnerLibrary();
    // "dbg" is what brings the debug lines into the journal, and nearly all expected lines are
    // such lines. "ovr" names the two overlays that the expected lists show opening.
    start(text("dbg", "true") + text("dso", "skip") + text("ctx", c.ctx) + text("ovr", "notifyDynamic;message") +
          text("eml", "list,news@example.com") + text("qui", "true") + text("lts", "id,k") +
          (c.adOnMainMenu ? text("var", "showAdOnMainMenu,true") : std::string()) +
          (c.partner ? text("ovk", "includeHelper,true") : std::string()));
    // Start-up needs the clock to move on, so the host is checked for being fully initialized only
    // after this second has passed.
    advanceMs(1000);
    ASSERT_TRUE(host->fullyInitialized());
    // An overlay that is still reading its document when the state arrives could miss its turn, so
    // all of them must have loaded or failed first.
    ASSERT_TRUE(overlaysLoaded());
    // Away from the main menu the services that stand there take their
    // buttons down: the main menu comes first so that it shows.
    if (std::string(c.state) != "main_menu") api().call("reportGameState", {Value("main_menu")});
    // Drops the start-up entries and those of the preparatory main menu, leaving just the reaction
    // to the state under test.
    journal.clear();
    api().call("reportGameState", {Value(c.state)});
    // Each overlay's own line of the location is left out.
    EXPECT_EQ(without({"device game location:"}), c.expected);
}

// Read the cases against each other. In a partner case partnerSees comes before retention, where
// the ordinary host has interstitialsSee after it. The notification panel opens at main_menu and
// game_end but not at level_end, more_games or playing. An advert or achievement, where there is
// one, comes right after the reported line, ahead of the other services.
INSTANTIATE_TEST_SUITE_P(
    States, GameStateRouting,
    ::testing::Values(
        RoutingCase{"MainMenuWithAdvert", "main_menu", "desktop", true, false,
                    steps({reported("main_menu"), mainMenuAdvert(), messageOverlay(), retention(true),
                           interstitialsSee("main_menu"), overlaysSee("main_menu"), notificationPanel(),
                           quickLaunch(true), gameServices("main_menu")})},
        // Elsewhere the advert goes to the interstitial mediation, which
        // skips the first request.
        RoutingCase{"MainMenuWithAdvertGooglePlay", "main_menu", "googleplay", true, false,
                    steps({reported("main_menu"),
                           mainMenuAdvert(),
                           {"device Skipping ad because of ad skip count:1"},
                           retention(true),
                           interstitialsSee("main_menu"),
                           overlaysSee("main_menu"),
                           notificationPanel(),
                           quickLaunch(true),
                           gameServices("main_menu")})},
        RoutingCase{
            "MainMenuWithAdvertPartner", "main_menu", "desktop", true, true,
            steps({reported("main_menu"), mainMenuAdvert(), messageOverlay(), partnerSees("main_menu"), retention(true),
                   overlaysSee("main_menu"), notificationPanel(), quickLaunch(true), gameServices("main_menu")})},
        RoutingCase{
            "MainMenu", "main_menu", "desktop", false, false,
            steps({reported("main_menu"), retention(true), interstitialsSee("main_menu"), overlaysSee("main_menu"),
                   notificationPanel(), quickLaunch(true), gameServices("main_menu")})},
        RoutingCase{"LevelEnd", "level_end", "desktop", false, false,
                    steps({reported("level_end"), achievementLine(), messageOverlay(), retention(false),
                           interstitialsSee("level_end"), overlaysSee("level_end"), quickLaunch(false),
                           gameServices("level_end", {"device Lootsie:: receiveGameState - award levelComplete"})})},
        RoutingCase{"LevelEndGooglePlay", "level_end", "googleplay", false, false,
                    steps({reported("level_end"),
                           achievementLine(),
                           {"device Lootsie:: grantAchievement - level_end"},
                           retention(false),
                           interstitialsSee("level_end"),
                           overlaysSee("level_end"),
                           quickLaunch(false),
                           gameServices("level_end", {"device Lootsie:: receiveGameState - award levelComplete"})})},
        RoutingCase{"LevelEndPartner", "level_end", "googleplay", false, true,
                    steps({reported("level_end"),
                           achievementLine(),
                           {"device Lootsie:: grantAchievement - level_end"},
                           partnerSees("level_end"),
                           retention(false),
                           overlaysSee("level_end"),
                           quickLaunch(false),
                           gameServices("level_end", {"device Lootsie:: receiveGameState - award levelComplete"})})},
        RoutingCase{
            "GameEnd", "game_end", "desktop", false, false,
            steps({reported("game_end"), retention(false), interstitialsSee("game_end"), overlaysSee("game_end"),
                   notificationPanel(), quickLaunch(false), gameServices("game_end")})},
        RoutingCase{"GameEndPartner", "game_end", "desktop", false, true,
                    steps({reported("game_end"), partnerSees("game_end"), retention(false), overlaysSee("game_end"),
                           notificationPanel(), quickLaunch(false), gameServices("game_end")})},
        RoutingCase{"MoreGames", "more_games", "desktop", false, false,
                    steps({reported("more_games"), retention(false), interstitialsSee("more_games"),
                           overlaysSee("more_games"), quickLaunch(false), gameServices("more_games")})},
        RoutingCase{"Ordinary", "playing", "desktop", false, false,
                    steps({reported("playing"), retention(false), interstitialsSee("playing"), overlaysSee("playing"),
                           quickLaunch(false), gameServices("playing")})},
        RoutingCase{"OrdinaryPartner", "playing", "desktop", false, true,
                    steps({reported("playing"), partnerSees("playing"), retention(false), overlaysSee("playing"),
                           quickLaunch(false), gameServices("playing")})}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
