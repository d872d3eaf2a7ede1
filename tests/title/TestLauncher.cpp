/*
 * Gives all relay names one shared handler, so each call takes the same path: its text is built
 * and recorded, then it throws if its name is the one in failing, and otherwise it returns an
 * answer.
 */
#include "TestLauncher.h"

#include <stdexcept>

using platform::runtime::Value;

TestLauncher::TestLauncher() {
    for (const char* name : {"log", "ShowMoreGames", "RequestQuit", "ShowAd", "RemoveAd", "Show3rdPartyAd",
                             "OpenAppPurchasePage", "ReportGameState", "SubmitScore", "DisplayScoreboard",
                             "IsPackageInstalled", "GetPlatform", "GrantAchievement", "ShowShopScreen",
                             "ShowMorePocketChangeGames", "ShowRewardScreen"}) {
        method(name, [this, name](const std::vector<Value>& args) -> Value {
            std::string call = name;
            for (const Value& a : args) call += " [" + a.toText() + "]";
            calls.push_back(call);
            // Recorded first, so a failing call still shows in calls.
            if (failing == name) throw std::runtime_error("relay broke");
            // The arguments are already part of call, as in "IsPackageInstalled [x]", hence the
            // prefix match; GetPlatform is compared whole and answers only without arguments.
            if (call.rfind("IsPackageInstalled", 0) == 0) return installedAnswer;
            if (call == "GetPlatform") return platformAnswer;
            return Value();
        });
    }
}

std::shared_ptr<TestLauncher> TestLauncher::make() {
    std::shared_ptr<TestLauncher> launcher(new TestLauncher);
    launcher->holder = std::make_shared<platform::runtime::Sprite>();
    launcher->root = std::make_shared<platform::runtime::Sprite>();
    launcher->addChild(launcher->holder);
    launcher->holder->addChild(launcher->root);
    return launcher;
}
