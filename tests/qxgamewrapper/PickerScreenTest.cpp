/*
 * Checks how PickerScreen turns the names of a picker's children into actions, and how pages,
 * adverts, the web view and the player name behave afterwards. A name is split at underscores into
 * kind, action and argument; content and event names act when the tree is read, btn names when
 * they are clicked. Trees here often start with a plain child called bg, because the first child
 * is read more deeply than the rest. Tests then send clicks, text or focus changes and compare the
 * journal.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PickerFixture.h"
#include "platform/runtime/LocalStore.h"
#include "support/services/ScriptedExtension.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using PickerChildNames = PickerFixture;

// One child of the picker's root, clicked once when it is a button, and
// what the host did about it.
struct ChildCase {
    const char* test;
    const char* child;
    // Journal entries of the read and the click together, in order; empty when the name must do
    // nothing.
    std::vector<std::string> expected;
};

class ChildNameTable : public PickerFixture, public ::testing::WithParamInterface<ChildCase> {};

TEST_P(ChildNameTable, BindsWhatTheNameSays) {
    const ChildCase& c = GetParam();
    // The fractions show the rounding: in the advert and web view rows 10.4 becomes 10 and 20.6
    // becomes 21.
    auto child = box(c.child, 10.4f, 20.6f, 300, 250);
    context->directLinks.emplace_back("air.com.tallowick.tovrelsorrick", "https://www.example.com/apps/tovrelsorrick");
    // bg takes the first place, so the child under test is read in the usual way. Each row's child
    // is clicked, even one that is not a button, where the click must add nothing.
    screen->setPicker(sprite("root", {sprite("bg"), child}));
    click(*child);
    EXPECT_THAT(take(), ElementsAreArray(c.expected));
}

// Parts after the argument are dropped, so btn_loadgame_gameorrick_big still loads gameorrick. The
// same split cuts event_reportGameState_main_menu down to main, while mainMenu, which has no
// underscore, is turned into main_menu. Package names are joined by dots and stay whole. The case
// of the action counts: btn_Quit and btn_shownextad do nothing.
const ChildCase kChildCases[] = {
    {"LoadGame", "btn_loadgame_gameorrick", {"controller.loadGame(gameorrick.so)", "controller.hidePicker()"}},
    {"LoadGameExtraPartsIgnored", "btn_loadgame_gameorrick_big",
     {"controller.loadGame(gameorrick.so)", "controller.hidePicker()"}},
    {"MoreGames", "btn_moregames", {"controller.showMoreGames(,)"}},
    {"MoreGamesThirdPartIgnored", "btn_moregames_xyz", {"controller.showMoreGames(,)"}},
    {"MoreGamesCategory", "btn_moregamescategory_puzzle", {"controller.showMoreGamesCategory(puzzle)"}},
    {"Quit", "btn_quit", {"controller.quitApp()"}},
    {"StorePageFound", "btn_openapppurchasepage_air.com.tallowick.tovrelsorrick",
     {"urlHandler.handleURL(https://www.example.com/apps/tovrelsorrick)"}},
    {"StorePageWithoutLink", "btn_openapppurchasepage_air.com.example.none",
     {"log(Unable to determine link URL when trying to open app purchase page for: air.com.example.none)"}},
    {"NextAdWithoutBox", "btn_showNextAd", {}},
    {"MainMenuMarker", "event_reportGameState_mainMenu", {"overlays.check(main_menu)"}},
    {"MarkerNameSplitAtUnderscores", "event_reportGameState_main_menu", {"overlays.check(main)"}},
    {"OtherMarker", "event_reportGameState_level_select", {"overlays.check(level)"}},
    {"AdvertPlace", "content_ad300x250_house", {"makeAd(house)", "box1.loadAndShowAd(10,21)"}},
    {"WebViewPlace", "content_webview_news",
     {"log(Opening newsfeed to https://web.example/newsfeed/desktop/news)", "log(showing web view:(x=10, y=21, w=300, h=250))",
      "makeWebView(10,21,300,250,https://web.example/newsfeed/desktop/news,contextHandler)"}},
    {"LetterCaseCounts", "btn_Quit", {}},
    {"ActionLetterCaseCounts", "btn_shownextad", {}},
    {"UnknownKind", "picture_quit", {}},
    {"UnknownButton", "btn_fly_away", {}},
    {"NoUnderscore", "background", {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, ChildNameTable, ::testing::ValuesIn(kChildCases),
                         [](const auto& info) { return std::string(info.param.test); });

// A name that lacks its argument writes its error line, binds nothing and
// the children after it are still read.
struct ErrorCase {
    const char* test;
    const char* child;
    const char* line;
};

class ChildNameErrors : public PickerFixture, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ChildNameErrors, WriteTheirLineAndBindNothing) {
    const ErrorCase& c = GetParam();
    auto child = box(c.child, 0, 0, 10, 10);
    auto after = sprite("btn_quit");
    // The incomplete name sits between bg and a good button. Its error must not stop the reading,
    // which the click on btn_quit proves.
    screen->setPicker(sprite("root", {sprite("bg"), child, after}));
    // No number follows the text, so these lines are written at level 0 although they begin with
    // Error.
    EXPECT_THAT(take(), ElementsAre(std::string("log(") + c.line + ")"));
    EXPECT_FALSE(child->hasEventListener(platform::runtime::MouseEvent::kClick));
    click(*after);
    EXPECT_THAT(take(), ElementsAre("controller.quitApp()"));
}

const ErrorCase kErrorCases[] = {
    {"AdWithoutId", "content_ad300x250",
     "Error: content_ad300x250 is an game ad but does not have all the needed information.  Format should be "
     "content_ad300x250_{type}"},
    {"WebViewWithoutName", "content_webview",
     "Error: content_webview is a web view but does not have the page name.  Format should be "
     "content_webview_[pagename]"},
    {"ContentAlone", "content", "Error: content is a content type but does not have additional parameters"},
    {"ShowPageWithoutNumber", "btn_showpage",
     "Error: btn_showpage is btn of type showpage but does not have a page number.  Format should be "
     "btn_showpage_[pageNum]"},
    {"CategoryWithoutName", "btn_moregamescategory",
     "Error: btn_moregamescategory is btn of type moregamescategory but does not have the category name.  Format "
     "should be btn_moregamescategory_[categoryname]"},
    {"StorePageWithoutApp", "btn_openapppurchasepage",
     "Error: btn_openapppurchasepage is btn of type openAppPurchasePage but does not have the app name.  Format "
     "should be btn_openapppurchasepage_[appname]"},
    {"LoadGameWithoutGame", "btn_loadgame",
     "Error: btn_loadgame is btn of type loadgame but does not have the game name.  Format should be "
     "btn_loadgame_[modulename], the file extension left off"},
    {"ButtonAlone", "btn", "Error: btn is a btn type but does not have additional parameters"},
};

INSTANTIATE_TEST_SUITE_P(Lines, ChildNameErrors, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.test); });

// The reading goes down through page_1 and its first child inner, which is how btn_quit is reached
// two levels below the root. playing is checked twice, once on that way down and once when page_1
// is read as a page, and then the root's second child gives level. One click on btn_quit still
// gives one quitApp.
TEST_F(PickerChildNames, TheFirstChildIsReadInFullFirstAndItsOwnNameAfter) {
    auto buried = sprite("btn_quit");
    auto first = sprite("page_1", {sprite("inner", {buried}), sprite("event_reportGameState_playing")});
    screen->setPicker(sprite("root", {first, sprite("event_reportGameState_level_end")}));
    // page_1 as the first child is read by the recursion, then again as a page.
    EXPECT_THAT(take(), ElementsAre("overlays.check(playing)", "overlays.check(playing)", "overlays.check(level)"));
    EXPECT_EQ(screen->currentPage(), first);
    click(*buried);
    EXPECT_THAT(take(), ElementsAre("controller.quitApp()"));
    EXPECT_THAT(debugLines, ::testing::Contains("We look deeper into initial levels, in case something is buried.page_1"));
    EXPECT_THAT(debugLines, ::testing::Contains("We look deeper into initial levels, in case something is buried.inner"));
    EXPECT_THAT(debugLines, ::testing::Contains("children in dadar picker: 2"));
    EXPECT_THAT(debugLines, ::testing::Contains("child name: btn_quit"));
}

// Two cases in one tree. holder comes first and is read, but its advert place makes no box because
// the container is hidden. page_2 is not read at all: its web view place would otherwise have
// written the address line that the next test expects.
TEST_F(PickerChildNames, AnAdvertPlaceOfAHiddenContainerShowsNoBox) {
    // The hidden holder is the first child, which is always read.
    screen->setPicker(sprite("root", {hidden(sprite("holder", {box("content_ad300x250_x", 0, 0, 9, 9)})),
                                      hidden(sprite("page_2", {box("content_webview_news", 0, 0, 9, 9)}))}));
    // A hidden page is no page; a hidden holder's places show nothing.
    EXPECT_THAT(take(), IsEmpty());
    EXPECT_FALSE(screen->showingAd());
    EXPECT_EQ(screen->currentPage(), nullptr);
}

// Unlike an advert place, a web view place leaves a trace: its address is written before the
// hidden container stops the view from being made.
TEST_F(PickerChildNames, AWebViewPlaceOfAHiddenContainerOnlyWritesItsAddress) {
    screen->setPicker(sprite("root", {hidden(sprite("holder", {box("content_webview_news", 0, 0, 9, 9)}))}));
    EXPECT_THAT(take(), ElementsAre("log(Opening newsfeed to https://web.example/newsfeed/desktop/news)"));
    EXPECT_FALSE(screen->showingReview());
}

// Worked through: x 4.5 rounds to 5, y is 100 - 5 = 95, the width 200.4 rounds to 200 and the
// height stays 50.
TEST_F(PickerChildNames, TheWebViewRectangleIsMovedByTheContextsYOffset) {
    context->yOffset = -5;
    screen->setPicker(sprite("root", {sprite("bg"), box("content_webview_feed", 4.5f, 100, 200.4f, 50)}));
    EXPECT_THAT(take(), ::testing::Contains("makeWebView(5,95,200,50,https://web.example/newsfeed/desktop/feed,contextHandler)"));
}

// Two links share the package and the first in the list wins. The stat carries the package, not
// the address.
TEST_F(PickerChildNames, AStorePageReportsStatSevenWithThePackage) {
    context->directLinks.emplace_back("air.a", "https://x.example/a");
    context->directLinks.emplace_back("air.a", "https://x.example/second");
    screen->onOpenAppPurchasePage("air.a");
    EXPECT_THAT(take(), ElementsAre("urlHandler.handleURL(https://x.example/a)"));
    EXPECT_THAT(stats, ElementsAre(std::make_pair(7, std::string("air.a"))));
    EXPECT_THAT(debugLines, ::testing::Contains("open app purchase:air.a"));
}

// The button is read three times in all. A binding for each read would load the title three times
// on one click.
TEST_F(PickerChildNames, ASpriteReadAgainKeepsItsFirstBinding) {
    auto button = sprite("btn_loadgame_gameselvane");
    auto root = sprite("root", {sprite("bg"), button});
    screen->setPicker(root);
    screen->parseChildren(*root);
    screen->parseChildren(*root);
    click(*button);
    EXPECT_THAT(take(), ElementsAre("controller.loadGame(gameselvane.so)", "controller.hidePicker()"));
}

// The listener is there before the read, so the screen does not add its own and the quit that the
// name asks for does not run.
TEST_F(PickerChildNames, ASpriteWithAClickListenerOfItsOwnIsLeftAlone) {
    auto button = sprite("btn_quit");
    int own = 0;
    button->addEventListener(platform::runtime::MouseEvent::kClick,
                             platform::runtime::EventListener([&](platform::runtime::Event&) { ++own; }));
    screen->setPicker(sprite("root", {sprite("bg"), button}));
    click(*button);
    EXPECT_EQ(own, 1);
    EXPECT_THAT(take(), IsEmpty());
}

// --- pages ---

class PickerPages : public PickerFixture {
protected:
    std::shared_ptr<Sprite> page1, page2, page3, to2, to1, to3, toMissing;
    // page_1 is the only visible page and so becomes the current one. page_2 has a web view place
    // but no advert, and page_3 has neither, so switching to one or the other shows different
    // calls.
    void SetUp() override {
        PickerFixture::SetUp();
        to2 = sprite("btn_showpage_2");
        to3 = sprite("btn_showpage_3");
        toMissing = sprite("btn_showpage_9");
        page1 = sprite("page_1", {box("content_ad300x250_main", 150, 700, 300, 250), to2, to3, toMissing,
                                  box("content_webview_news", 0, 0, 600, 200)});
        to1 = sprite("btn_showpage_1");
        page2 = hidden(sprite("page_2", {to1, box("content_webview_other", 5, 5, 10, 10)}));
        page3 = hidden(sprite("page_3", {sprite("event_reportGameState_mainMenu")}));
    }
    // Drops the entries of the first read. Changes to the pages that this read should see must be
    // made before the call.
    void read() {
        screen->setPicker(sprite("root", {sprite("bg"), page1, page2, page3}));
        take();
    }
};

// The old page's box and web view are closed before the new page is read, so a switch cannot close
// what the new page has just opened.
TEST_F(PickerPages, ASwitchShutsTheBoxHidesTheWebViewAndReadsTheNewPage) {
    read();
    click(*to3);
    EXPECT_THAT(take(), ElementsAre("box1.shutdownAd()", "webView.hide()", "overlays.check(main_menu)"));
    EXPECT_FALSE(page1->visible());
    EXPECT_TRUE(page3->visible());
    EXPECT_EQ(screen->currentPage(), page3);
    EXPECT_FALSE(screen->showingAd());
    EXPECT_FALSE(screen->showingReview());
    EXPECT_EQ(screen->inGameAd(), nullptr);
    // After a game from the page without a box, none comes back.
    screen->hideItems();
    screen->showItems();
    EXPECT_THAT(take(), IsEmpty());
}

// Places are read in child order, so the advert comes before the web view. The shut box is
// replaced by box2, but the web view was just hidden: no makeWebView appears, only show().
TEST_F(PickerPages, BackToAPageMakesANewBoxAndKeepsItsButtonsBoundOnce) {
    read();
    click(*to2);
    take();
    click(*to1);
    EXPECT_THAT(take(), ElementsAre("webView.hide()", "makeAd(main)", "box2.loadAndShowAd(150,700)",
                                    "log(Opening newsfeed to https://web.example/newsfeed/desktop/news)",
                                    "log(showing web view:(x=0, y=0, w=600, h=200))", "webView.show()"));
    click(*to2);
    // One switch per click, not one per read of page_1.
    EXPECT_THAT(take(), ElementsAre("box2.shutdownAd()", "webView.hide()",
                                    "log(Opening newsfeed to https://web.example/newsfeed/desktop/other)",
                                    "log(showing web view:(x=5, y=5, w=10, h=10))", "webView.show()"));
}

// One web view serves both pages: page_2's place shows the object made for page_1, and no second
// one is made.
TEST_F(PickerPages, AWebViewOfASecondPageShowsTheFirstPagesViewAgain) {
    read();
    click(*to2);
    const auto entries = take();
    EXPECT_THAT(entries, ::testing::Contains("webView.show()"));
    EXPECT_THAT(entries, ::testing::Not(::testing::Contains(::testing::StartsWith("makeWebView"))));
    EXPECT_TRUE(screen->showingReview());
}

// The page is looked up before anything is closed, so no shutdownAd or hide comes before the line,
// and the box stays up.
TEST_F(PickerPages, APageThePickerLacksChangesNothingButOneLine) {
    read();
    click(*toMissing);
    EXPECT_THAT(take(), ElementsAre("log(The picker has no page page_9 to show)"));
    EXPECT_EQ(screen->currentPage(), page1);
    EXPECT_TRUE(page1->visible());
    EXPECT_TRUE(screen->showingAd());
}

TEST_F(PickerPages, TheFirstSwitchWithNoCurrentPageShowsThePage) {
    page1->setVisible(false);
    read();
    EXPECT_EQ(screen->currentPage(), nullptr);
    screen->switchPage("2");
    EXPECT_EQ(screen->currentPage(), page2);
    EXPECT_TRUE(page2->visible());
}

TEST_F(PickerPages, LeavingAndComingBackHidesAndStepsTheBoxAndWebView) {
    read();
    screen->hideItems();
    EXPECT_THAT(take(), ElementsAre("box1.hideAd()", "webView.hide()"));
    screen->showItems();
    EXPECT_THAT(take(), ElementsAre("box1.showNextAd()", "box1.showAd()", "webView.show()"));
}

TEST_F(PickerPages, NextAdStepsTheBoxUntilItIsShutDown) {
    auto next = sprite("btn_showNextAd");
    page1->addChild(next);
    read();
    click(*next);
    EXPECT_THAT(take(), ElementsAre("box1.showNextAd()"));
    // The button keeps its listener after the shut-down, but its click finds no box and does
    // nothing.
    screen->shutDownAd();
    take();
    click(*next);
    EXPECT_THAT(take(), IsEmpty());
}

TEST_F(PickerPages, ABoxGetsTheControllersLog) {
    read();
    ASSERT_EQ(boxes.size(), 1u);
    boxes[0]->log("ad line");
    EXPECT_THAT(take(), ElementsAre("log(ad line)"));
}

// --- the player name ---

class PickerPlayerName : public PickerFixture {
protected:
    std::shared_ptr<TextField> name = field("txt_playerName");
    std::shared_ptr<TextField> deviceId = field("txt_deviceId");
    testsupport::ScriptedExtension oudi{"com.ovk.oudi"};

    void SetUp() override {
        PickerFixture::SetUp();
        oudi.answer("getOUDI", platform::runtime::Value("device-1234"));
        // hpn holds the hidden name; typing it into the name field shows the device id.
        qxgamewrapper::ALSettings::loadXML(
            "<application><description><text lang=\"hpn\">kiq.tul87</text></description></application>");
    }
    void read() { screen->setPicker(sprite("root", {sprite("bg"), name, deviceId})); }
    void type(const std::string& text) {
        // The screen reacts to the change event, so that is sent by hand once the text is set.
        name->setText(text);
        name->dispatchEvent(platform::runtime::events::kChange);
    }
    void focus(bool in) { name->dispatchEvent(in ? platform::runtime::events::kFocusIn : platform::runtime::events::kFocusOut); }
    platform::runtime::Value stored() {
        return platform::runtime::LocalStore::getLocal("sel_name")->data().get("name");
    }
};

// Display and storage differ: the field shows the name with its welcome, while the store holds
// Player alone. The device id is already in its field but stays hidden.
TEST_F(PickerPlayerName, ANewPlayerIsStoredAsPlayerAndWelcomed) {
    read();
    EXPECT_EQ(name->text(), "Welcome Player");
    EXPECT_EQ(stored(), platform::runtime::Value("Player"));
    EXPECT_TRUE(std::filesystem::exists(storageDir / "stores"));
    EXPECT_FALSE(deviceId->visible());
    EXPECT_EQ(deviceId->text(), "device-1234");
}

// Focus takes the welcome off so that the bare name is edited. One character short shows nothing;
// the full name matches in any case and is stored as typed. Leaving the field keeps the id
// visible, and typing another name hides it.
TEST_F(PickerPlayerName, TheHiddenNameInAnyCaseShowsTheDeviceIdWhileTyping) {
    read();
    focus(true);
    EXPECT_EQ(name->text(), "Player");
    type("KIQ.Tul8");
    EXPECT_FALSE(deviceId->visible());
    type("KIQ.Tul87");
    EXPECT_TRUE(deviceId->visible());
    focus(false);
    EXPECT_TRUE(deviceId->visible());
    EXPECT_EQ(stored(), platform::runtime::Value("KIQ.Tul87"));
    focus(true);
    type("Ada");
    EXPECT_FALSE(deviceId->visible());
    focus(false);
    EXPECT_FALSE(deviceId->visible());
    EXPECT_EQ(name->text(), "Welcome Ada");
    EXPECT_EQ(stored(), platform::runtime::Value("Ada"));
}

TEST_F(PickerPlayerName, AnEmptiedNameBecomesPlayer) {
    read();
    focus(true);
    type("");
    focus(false);
    EXPECT_EQ(name->text(), "Welcome Player");
    EXPECT_EQ(stored(), platform::runtime::Value("Player"));
}

TEST_F(PickerPlayerName, TheStoredNameSurvivesTheRun) {
    read();
    focus(true);
    type("Ada");
    focus(false);
    screen.reset();
    // Closing the stores makes the second screen read the name from disk. The new field is needed
    // too, as the old one already shows Welcome Ada and has the first screen's listeners.
    platform::runtime::LocalStore::closeAll();
    name = field("txt_playerName");
    screen = makeScreen();
    read();
    EXPECT_EQ(name->text(), "Welcome Ada");
}

// reset() takes away the setting that SetUp loaded. Without it nothing may match, neither the name
// that works in the other tests nor an emptied field.
TEST_F(PickerPlayerName, WithoutTheSettingNoNameShowsTheDeviceId) {
    qxgamewrapper::ALSettings::reset();
    read();
    type("kiq.tul87");
    EXPECT_FALSE(deviceId->visible());
    type("");
    EXPECT_FALSE(deviceId->visible());
}

TEST_F(PickerPlayerName, AFieldReadTwiceRunsEachStepOnce) {
    auto root = sprite("root", {sprite("bg"), name, deviceId});
    screen->setPicker(root);
    screen->parseChildren(*root);
    focus(true);
    type("Ada");
    focus(false);
    // A second focus-out handler would have wrapped the welcome twice.
    EXPECT_EQ(name->text(), "Welcome Ada");
}

// Typing the hidden name makes the id visible, yet it must not be written anywhere. The journal is
// searched without take(), so the lines of the read are still in it. The typed name is looked for
// in the journal alone.
TEST_F(PickerPlayerName, TheDeviceIdNeverReachesTheLogs) {
    read();
    type("kiq.tul87");
    focus(false);
    for (const auto& line : debugLines) EXPECT_EQ(line.find("device-1234"), std::string::npos) << line;
    for (const auto& line : journal) EXPECT_EQ(line.find("device-1234"), std::string::npos) << line;
    for (const auto& line : journal) EXPECT_EQ(line.find("kiq.tul87"), std::string::npos) << line;
}

}  // namespace
