/*
 * Checks that the manager passes calls on to its registered providers and combines their answers.
 * The recording providers in a test share one journal and put their own name before each entry, so
 * a single comparison shows who was called, with what and in which order. The manager is itself
 * called through the provider interface in the fan-out suite. Further tests cover the combined
 * yes-or-no answers, a manager without providers and the handling of a null provider.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qxgamewrapper/gameservices/GameServicesManager.h"

using qxgamewrapper::gameservices::GameServicesManager;
using qxgamewrapper::gameservices::IGameServicesAPI;

namespace {

using Journal = std::vector<std::string>;

// A provider that writes "name.call(args)" and answers as told.
class Provider : public IGameServicesAPI {
public:
    // Both answers default to false, so a provider made with just a name and a journal neither
    // vetoes ads nor holds an achievement.
    Provider(std::string name, Journal& journal, bool veto = false, bool holds = false)
        : name_(std::move(name)), journal_(journal), veto_(veto), holds_(holds) {}
    void initialize() override { note("initialize()"); }
    std::string getName() const override { return name_; }
    void openOverlay() override { note("openOverlay()"); }
    void displayScoreboard(const std::string& id) override { note("displayScoreboard(" + id + ")"); }
    void hideScoreboard() override { note("hideScoreboard()"); }
    void submitScore(const std::string& id, double score, const std::string& extra) override {
        // The cast drops a fraction to keep entries short: 4200.0 is written as 4200. These
        // entries therefore cannot show whether a fraction was passed on.
        note("submitScore(" + id + "," + std::to_string(int(score)) + "," + extra + ")");
    }
    void displayAchievements() override { note("displayAchievements()"); }
    void grantAchievement(const std::string& id) override { note("grantAchievement(" + id + ")"); }
    bool hasAchievement(const std::string& id) override {
        // The question is noted before the answer is returned, so the journal shows who was asked
        // whatever the reply was.
        note("hasAchievement(" + id + ")");
        return holds_;
    }
    void receiveGameState(const std::string& s) override { note("receiveGameState(" + s + ")"); }
    bool disableAds() override {
        note("disableAds()");
        return veto_;
    }

private:
    void note(const std::string& what) { journal_.push_back(name_ + "." + what); }
    std::string name_;
    // Held by reference: the test's journal must be declared before the manager, so that it
    // outlives the providers the manager keeps.
    Journal& journal_;
    bool veto_, holds_;
};

struct FanOutCase {
    std::string name;
    // Takes the interface, not the manager class, so a case can use only operations that providers
    // have as well.
    std::function<void(IGameServicesAPI&)> call;
    std::string entry;  // what each provider receives
};

class ManagerFanOut : public testing::TestWithParam<FanOutCase> {};

}  // namespace

// Comparing the whole journal catches a skipped provider, a swapped order and a repeated call
// alike. For openOverlay the expected entries are first.openOverlay() and then
// second.openOverlay().
TEST_P(ManagerFanOut, ReachesEveryProviderInRegistrationOrder) {
    Journal journal;
    GameServicesManager manager;
    manager.addProvider(std::make_shared<Provider>("first", journal));
    manager.addProvider(std::make_shared<Provider>("second", journal));
    GetParam().call(manager);
    EXPECT_EQ(journal, (Journal{"first." + GetParam().entry, "second." + GetParam().entry}));
}

// The two question calls are listed as well; their results are ignored here, since this suite
// looks only at delivery. The suites below check the answers.
INSTANTIATE_TEST_SUITE_P(
    Operations, ManagerFanOut,
    testing::Values(
        FanOutCase{"openOverlay", [](IGameServicesAPI& m) { m.openOverlay(); }, "openOverlay()"},
        FanOutCase{"displayScoreboard", [](IGameServicesAPI& m) { m.displayScoreboard("ArcadeHighscore"); },
                   "displayScoreboard(ArcadeHighscore)"},
        FanOutCase{"hideScoreboard", [](IGameServicesAPI& m) { m.hideScoreboard(); }, "hideScoreboard()"},
        FanOutCase{"submitScore", [](IGameServicesAPI& m) { m.submitScore("ExtrasHighscore", 4200, "x"); },
                   "submitScore(ExtrasHighscore,4200,x)"},
        FanOutCase{"displayAchievements", [](IGameServicesAPI& m) { m.displayAchievements(); },
                   "displayAchievements()"},
        FanOutCase{"grantAchievement", [](IGameServicesAPI& m) { m.grantAchievement("level_end"); },
                   "grantAchievement(level_end)"},
        FanOutCase{"receiveGameState", [](IGameServicesAPI& m) { m.receiveGameState("main_menu"); },
                   "receiveGameState(main_menu)"},
        FanOutCase{"hasAchievement", [](IGameServicesAPI& m) { m.hasAchievement("a1"); }, "hasAchievement(a1)"},
        FanOutCase{"disableAds", [](IGameServicesAPI& m) { m.disableAds(); }, "disableAds()"}),
    [](const testing::TestParamInfo<FanOutCase>& info) { return info.param.name; });

namespace {

// One answer for each provider, in registration order, and the result the manager must give for
// them together.
struct VetoCase {
    std::vector<bool> answers;
    bool expected;
};

class ManagerDisableAds : public testing::TestWithParam<VetoCase> {};

}  // namespace

// The expected questions are collected while the providers are added. With the answers true and
// false, the result is true and the journal must still hold p0.disableAds() and p1.disableAds(),
// so stopping at the first veto would fail.
TEST_P(ManagerDisableAds, IsTheOrOfEveryProviderAndAsksThemAll) {
    Journal journal;
    GameServicesManager manager;
    Journal asked;
    for (size_t i = 0; i < GetParam().answers.size(); ++i) {
        const std::string name = "p" + std::to_string(i);
        manager.addProvider(std::make_shared<Provider>(name, journal, GetParam().answers[i]));
        asked.push_back(name + ".disableAds()");
    }
    EXPECT_EQ(manager.disableAds(), GetParam().expected);
    EXPECT_EQ(journal, asked);
}

INSTANTIATE_TEST_SUITE_P(Answers, ManagerDisableAds,
                         testing::Values(VetoCase{{}, false}, VetoCase{{false}, false}, VetoCase{{true}, true},
                                         VetoCase{{false, true}, true}, VetoCase{{true, false}, true},
                                         VetoCase{{false, false, false}, false}, VetoCase{{true, true}, true}),
                         [](const testing::TestParamInfo<VetoCase>& info) {
                             // GoogleTest needs a distinct name for each case, so it is built from
                             // the answers: false and true give providers_allow_veto. The empty
                             // list gets the name none.
                             std::string name = "providers";
                             for (bool a : info.param.answers) name += a ? "_veto" : "_allow";
                             return info.param.answers.empty() ? std::string("none") : name;
                         });

// An empty manager must answer false to both questions and accept the calls without failing. Its
// name is its own and needs no provider.
TEST(GameServicesManager, WithoutProvidersAnswersFalseAndDoesNothing) {
    GameServicesManager manager;
    EXPECT_EQ(manager.getName(), "Game Service Manager");
    EXPECT_FALSE(manager.disableAds());
    EXPECT_FALSE(manager.hasAchievement("level_end"));
    manager.initialize();
    manager.openOverlay();
    manager.displayScoreboard("ArcadeHighscore");
    manager.submitScore("ArcadeHighscore", 10);
    manager.receiveGameState("main_menu");
    EXPECT_TRUE(manager.activeServices().empty());
}

// The holder is registered first on purpose: a manager that stopped at the first true would leave
// out the second entry.
TEST(GameServicesManager, HasAchievementIsTrueWhenAnyProviderHoldsItAndAsksEvery) {
    Journal journal;
    GameServicesManager manager;
    manager.addProvider(std::make_shared<Provider>("first", journal, false, true));
    manager.addProvider(std::make_shared<Provider>("second", journal, false, false));
    EXPECT_TRUE(manager.hasAchievement("a1"));
    EXPECT_EQ(journal, (Journal{"first.hasAchievement(a1)", "second.hasAchievement(a1)"}));
}

TEST(GameServicesManager, KeepsProvidersInRegistrationOrderAndIgnoresNone) {
    Journal journal;
    GameServicesManager manager;
    manager.addProvider(std::make_shared<Provider>("lootsie", journal));
    // A null provider is added between two real ones, to show that it neither takes a slot nor
    // disturbs the order of its neighbours.
    manager.addProvider(nullptr);
    manager.addProvider(std::make_shared<Provider>("amazongamecircle", journal));
    // A fatal check, because the next lines index the list and must not run on a shorter one.
    ASSERT_EQ(manager.activeServices().size(), 2u);
    EXPECT_EQ(manager.activeServices()[0]->getName(), "lootsie");
    EXPECT_EQ(manager.activeServices()[1]->getName(), "amazongamecircle");
}
