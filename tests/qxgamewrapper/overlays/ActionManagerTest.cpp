/*
 * Checks how ActionManager splits an action text into verbs and arguments and which handlers it
 * calls, in what order. Handlers are registered in a table that belongs to the class, not to an
 * object; doAction() then runs the text, and recording handlers append a readable string for each
 * call to the fixture's list. Verbs without a handler go to those registered under DEFAULT, which
 * is checked through the captured trace as well.
 */
#include "qxgamewrapper/overlays/ActionManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Trace.h"

namespace qxgamewrapper::overlays {
namespace {

using platform::runtime::Trace;
using Calls = std::vector<std::string>;

class ActionManagerTest : public ::testing::Test {
protected:
    // The table is shared by all tests in the process, so each one starts with it empty.
    void SetUp() override { ActionManager::clear(); }
    // The recorders point at this fixture and must be out of the table before it is destroyed.
    void TearDown() override { ActionManager::clear(); }

    // A handler that records "<name>(<arg>|<arg>...)" for each call, with
    // each argument in brackets so an empty argument differs from none.
    ActionManager::Handler recorder(const std::string& name) {
        return ActionManager::makeHandler([this, name](const std::vector<std::string>& args) {
            std::string call = name + "(";
            for (size_t i = 0; i < args.size(); ++i) call += (i ? "|[" : "[") + args[i] + "]";
            calls.push_back(call + ")");
        });
    }

    Calls calls;
};

// The action is the text given to doAction(), and expected lists the recorded calls in order; an
// empty list means that no handler ran.
struct GrammarCase {
    const char* name;
    const char* action;
    Calls expected;
};

class ActionGrammarTest : public ActionManagerTest,
                          public ::testing::WithParamInterface<GrammarCase> {};

TEST_P(ActionGrammarTest, SplitsTheActionTextIntoVerbsAndArguments) {
    ActionManager::registerAction("setVar", recorder("setVar"));
    ActionManager::registerAction("closeOverlay", recorder("closeOverlay"));
    ActionManager::registerAction("rewardedVideoSuccess", recorder("rewardedVideoSuccess"));
    // The empty verb and the verb with a leading blank get handlers of their own. An empty piece
    // or an untrimmed verb then shows up as a call instead of being lost as unhandled.
    ActionManager::registerAction("", recorder("empty"));
    ActionManager::registerAction(" setVar", recorder("blankSetVar"));
    ActionManager::doAction(GetParam().action);
    EXPECT_EQ(calls, GetParam().expected);
}

// Semicolons separate actions, and commas separate the verb from its arguments.
// "closeOverlay,a;;closeOverlay,b" is three actions, the middle one with an empty verb and no
// argument. Nothing is trimmed or dropped: "setVar,," passes two empty arguments. SETVAR finds no
// handler, and none is registered under DEFAULT, so nothing is recorded.
INSTANTIATE_TEST_SUITE_P(
    Texts, ActionGrammarTest,
    ::testing::Values(
        GrammarCase{"TwoArguments", "setVar,notifyHiddenObject,true", {"setVar([notifyHiddenObject]|[true])"}},
        GrammarCase{"OneArgument", "closeOverlay,notifyDynamic", {"closeOverlay([notifyDynamic])"}},
        GrammarCase{"NoArgument", "rewardedVideoSuccess", {"rewardedVideoSuccess()"}},
        GrammarCase{"LoneCommaIsOneEmptyArgument", "closeOverlay,", {"closeOverlay([])"}},
        GrammarCase{"EmptyPiecesKept", "setVar,,", {"setVar([]|[])"}},
        GrammarCase{"BlanksBelongToTheArgument", "setVar, a ,b", {"setVar([ a ]|[b])"}},
        GrammarCase{"BlankVerbIsAnotherVerb", " setVar,k,v", {"blankSetVar([k]|[v])"}},
        GrammarCase{"ListRunsInOrder", "closeOverlay,a;setVar,k,v;rewardedVideoSuccess",
                    {"closeOverlay([a])", "setVar([k]|[v])", "rewardedVideoSuccess()"}},
        GrammarCase{"TwoSemicolonsHoldAnEmptyVerb", "closeOverlay,a;;closeOverlay,b",
                    {"closeOverlay([a])", "empty()", "closeOverlay([b])"}},
        GrammarCase{"TrailingSemicolonIsAnEmptyAction", "closeOverlay,a;", {"closeOverlay([a])", "empty()"}},
        GrammarCase{"VerbsAreCaseSensitive", "SETVAR,k,v", {}}),
    [](const ::testing::TestParamInfo<GrammarCase>& info) { return std::string(info.param.name); });

TEST_F(ActionManagerTest, EveryCallbackOfTheFirstActionRunsBeforeTheSecondAction) {
    ActionManager::registerAction("a", recorder("a1"));
    ActionManager::registerAction("b", recorder("b"));
    // Registered after b, yet it has to run before it: the order of the text comes first, and the
    // order of registration counts only within one verb.
    ActionManager::registerAction("a", recorder("a2"));
    ActionManager::doAction("a;b");
    EXPECT_EQ(calls, (Calls{"a1()", "a2()", "b()"}));
}

TEST_F(ActionManagerTest, SameHandlerTwiceRunsTwiceAndUnregisterRemovesOne) {
    // Both handlers are kept in variables because unregisterAction() needs the same handler that
    // was registered.
    const auto handler = recorder("h");
    const auto other = recorder("o");
    ActionManager::registerAction("v", handler);
    ActionManager::registerAction("v", other);
    ActionManager::registerAction("v", handler);
    ActionManager::doAction("v");
    EXPECT_EQ(calls, (Calls{"h()", "o()", "h()"}));

    calls.clear();
    // Each call takes away one of the two entries for h, so two calls are needed to leave only o.
    // Removing from a verb that was never registered does nothing.
    ActionManager::unregisterAction("v", handler);
    ActionManager::unregisterAction("v", handler);
    ActionManager::unregisterAction("unknown", other);
    ActionManager::doAction("v");
    EXPECT_EQ(calls, (Calls{"o()"}));

    calls.clear();
    ActionManager::clear();
    ActionManager::doAction("v");
    EXPECT_TRUE(calls.empty());
}

TEST_F(ActionManagerTest, UnhandledVerbIsTracedAndPassedWholeToTheDefaultHandlers) {
    {
        // This capture lives in its own block, so the counts of the second one below start from
        // zero.
        Trace::Capture trace;
        ActionManager::doAction("nothing,x,y");
        EXPECT_EQ(trace.count("Unhandled action: nothing"), 1u);
        EXPECT_EQ(trace.count("Passing to the default handler:"), 0u);
    }
    ActionManager::registerAction("DEFAULT", recorder("d1"));
    ActionManager::registerAction("DEFAULT", recorder("d2"));
    Trace::Capture trace;
    ActionManager::doAction("nothing,x,y;other");
    // A default handler receives the whole action as one argument, not split at its commas. Both
    // default handlers finish with the first action before the second one begins.
    EXPECT_EQ(calls, (Calls{"d1([nothing,x,y])", "d2([nothing,x,y])", "d1([other])", "d2([other])"}));
    // The line is traced once for each unhandled action, not once for each default handler: two
    // lines for four calls.
    EXPECT_EQ(trace.count("Passing to the default handler:"), 2u);
}

TEST_F(ActionManagerTest, CallbackMayRunActionsAndChangeTheTable) {
    const auto second = recorder("second");
    // While it runs, this handler adds another one to its own verb and starts a nested action. The
    // nested action runs at once, but the added handler is not called in the pass already under
    // way, so "second" never appears in the result.
    ActionManager::registerAction("first", ActionManager::makeHandler([&](const std::vector<std::string>&) {
        calls.push_back("first()");
        ActionManager::registerAction("first", second);
        ActionManager::doAction("inner");
    }));
    ActionManager::registerAction("inner", recorder("inner"));
    ActionManager::doAction("first");
    EXPECT_EQ(calls, (Calls{"first()", "inner()"}));
}

}  // namespace
}  // namespace qxgamewrapper::overlays
