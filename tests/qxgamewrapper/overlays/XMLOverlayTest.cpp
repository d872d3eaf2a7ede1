// The overlay registry and its overlays: where they sit, at which
// locations they show and close, and the three shipped documents.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OverlayFixture.h"
#include "support/XvfbDisplay.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/TextField.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/GameConfig.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/overlays/MenuItem.h"
#include "qxgamewrapper/overlays/MenuItemBase.h"
#include "qxgamewrapper/overlays/MenuScreen.h"
#include "qxgamewrapper/overlays/MenuScreenManager.h"

namespace qxgamewrapper::overlays {
namespace {

using Names = std::vector<std::string>;

// Fixture for overlays on a stage with a module beneath them. The channel values are set before a
// test registers an overlay; notifyChannel decides the key under which the notifyDynamic panel
// stores its answer, here notifyPuzzles.
class Overlays : public OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        GameConfig::set("notifyChannel", "notifyPuzzles");
        GameConfig::set("channelName", "puzzle");
    }
    // Runs the loop after registering, because documents load asynchronously. When this returns,
    // each entry has either loaded or failed, and overlay(i) follows the order of the entries as
    // long as none was skipped.
    void registerAll(const std::vector<std::string>& entries) {
        for (const auto& e : entries) OverlayManager::registerOverlay(e);
        runLoop();
    }
    void at(const std::string& location) { OverlayManager::checkOverlaysWithGameLocation(location); }
    // Needs a loaded overlay that has a current menu, since neither pointer is checked.
    std::string menuId(XMLOverlay& o) {
        return o.menus()->currentMenu()->renderData().attribute("id").as_string();
    }
};

TEST_F(Overlays, LocationsDuringTheLoadAreStoredAndOnlyTheLastIsChecked) {
    // Registers directly instead of through registerAll, so the loop has not run and both
    // locations arrive while the document is still loading.
    OverlayManager::registerOverlay("notifyDynamic");
    at("game_end");
    at("playing");
    EXPECT_FALSE(overlay(0).loaded());
    EXPECT_TRUE(shown().empty());
    runLoop();
    EXPECT_TRUE(overlay(0).loaded());
    EXPECT_EQ(overlay(0).currentLocation(), "playing");
    EXPECT_TRUE(shown().empty()) << "\"playing\" is not listed";
    at("main_menu");
    EXPECT_EQ(shown(), (Names{"overlay_notifyDynamic"}));
}

// 200,000 entries took a gigabyte and nine seconds at start-up.
TEST_F(Overlays, AHugeOverlayListAndAnOverlongEntryAreLeftOut) {
    std::vector<std::string> lines;
    // The lambda holds a reference to the local list, so the previous writer is put back before
    // the first ASSERT, which could leave the test early.
    const auto before = HostDebug::setWriter([&lines](const std::string& line) { lines.push_back(line); });
    std::vector<std::string> entries(200000, "notifyDynamic");
    entries[1] = std::string(OverlayManager::kMaxEntryLength + 1, 'x');
    // "notifyHiddenObject," has 19 characters, so the entry comes to 19 + 237 = 256, exactly the
    // limit. The entry before it has 257 and is skipped.
    entries[2] = "notifyHiddenObject," + std::string(OverlayManager::kMaxEntryLength - 19, 'y');
    OverlayManager::registerOverlays(entries);
    HostDebug::setWriter(before);
    // The overlong entry still uses up one of the 32 places: 32 are looked at, 31 overlays remain,
    // and 200000 - 32 = 199968 are reported as left out.
    ASSERT_EQ(manager->overlays().size(), OverlayManager::kMaxOverlays - 1) << "the first 32 entries, one too long";
    // Index 1 holds the third entry, because the skipped second one leaves no gap.
    EXPECT_EQ(overlay(1).overlayName, "notifyHiddenObject") << "an entry of the limit's length is kept";
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "overlay entry skipped: its 257 characters are more than 256"),
              1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "overlays: 199968 entries past the first 32 left out"), 1);
    // Bounds the log at 4 * 32 = 128 lines, so a message for each dropped entry would fail at
    // once.
    EXPECT_LT(lines.size(), 4 * OverlayManager::kMaxOverlays) << "no line per entry left out";
}

TEST_F(Overlays, NotificationsShowAtTheMainMenuAndTheQuickLaunchReportClosesThem) {
    registerAll({"notifyDynamic", "notifyHiddenObject", "quickLaunch"});
    at("main_menu");
    // notifyDynamic is shown first and goes to position 1; notifyHiddenObject then takes position
    // 1 and pushes it up, so the list reads in reverse order of registration.
    EXPECT_EQ(shown(), (Names{"overlay_notifyHiddenObject", "overlay_notifyDynamic"}))
        << "each is inserted at layer position 1, directly above the module";
    at("showQuickLaunchSettingsOverlay");
    EXPECT_EQ(shown(), (Names{"overlay_quickLaunch"}));
    EXPECT_EQ(stage->getChildIndex(overlay(2).layer()), 1);
}

// Menu 102 is the "no" state and menu 101 the "yes" state. A tap has to change both the visible
// menu and the stored value, without waiting for another location.
TEST_F(Overlays, TogglingStoresTheAnswerShowsTheOtherMenuAtOnceAndTheNextShowFollowsTheStore) {
    registerAll({"notifyDynamic"});
    at("main_menu");
    EXPECT_EQ(menuId(overlay(0)), "102") << "no stored answer counts as not \"true\"";
    // The panel sits at the top right of the portrait design area: x 150.
    tap(300, 100);
    EXPECT_EQ(menuId(overlay(0)), "101");
    EXPECT_EQ(calls, (Names{"store notifyPuzzles=true"}));
    tap(300, 100);
    EXPECT_EQ(menuId(overlay(0)), "102");
    EXPECT_EQ(store["notifyPuzzles"], "false");
    // Changes the store behind the overlay's back while 102 is on screen. The next location check
    // must read the store again instead of keeping the menu it already shows.
    store["notifyPuzzles"] = "true";
    at("main_menu");
    EXPECT_EQ(menuId(overlay(0)), "101");
}

TEST_F(Overlays, CloseButtonKeepsANotificationAwayButAnotherOverlayClosedByVerbReturns) {
    registerAll({"notifyDynamic", "quickLaunch"});
    at("main_menu");
    // The panel is 450 wide and starts at x 150, so x 575 is 25 in from its right edge.
    tap(575, 25);  // the close button lies above the toggle area
    EXPECT_TRUE(calls.empty()) << "the close does not toggle";
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(overlay(0).closedByUser);
    // Goes to another location and back, to show that closing by hand outlasts a change of
    // location and not just the current visit.
    at("game_end");
    at("main_menu");
    EXPECT_TRUE(shown().empty());

    at("showQuickLaunchSettingsOverlay");
    // Closes by verb, with no tap on the overlay's own button. Such an overlay must come back at
    // its next location.
    ActionManager::doAction("closeOverlay,quickLaunch");
    EXPECT_TRUE(shown().empty());
    at("showQuickLaunchSettingsOverlay");
    EXPECT_EQ(shown(), (Names{"overlay_quickLaunch"}));
}

struct AlignCase {
    const char* name;
    const char* entry;
    const char* orientation;
    float x, y;
};

class OverlayAlign : public Overlays, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(OverlayAlign, PlacesTheMenuAreaOnTheDesignArea) {
    // Orientation and stage have to be in place before the overlay is registered, since the
    // position is read right after the load, with no location reported.
    orientation = GetParam().orientation;
    if (orientation == "landscape") makeStage(1024, 600);
    registerAll({GetParam().entry});
    EXPECT_FLOAT_EQ(overlay(0).menus()->x(), GetParam().x);
    EXPECT_FLOAT_EQ(overlay(0).menus()->y(), GetParam().y);
}

// The notifyDynamic panel is 450 x 135 on a design area of 600 x 1024, or 1024 x 600 in landscape.
// Right gives 600 - 450 = 150 or 1024 - 450 = 574, bottom gives 1024 - 135 = 889, and centred
// gives (1024 - 450) / 2 = 287 and (600 - 135) / 2 = 232.5. Words in the entry replace the
// document's alignment altogether: with "bottom" alone the horizontal side falls back to left, not
// to the document's right.
INSTANTIATE_TEST_SUITE_P(
    Entries, OverlayAlign,
    ::testing::Values(AlignCase{"DocumentTopRightPortrait", "notifyDynamic", "portrait", 150, 0},
                      AlignCase{"DocumentTopRightLandscape", "notifyDynamic", "landscape", 574, 0},
                      AlignCase{"BottomAloneIsBottomLeft", "notifyDynamic,bottom", "portrait", 0, 889},
                      AlignCase{"BothFromTheEntry", "notifyDynamic,center,center", "landscape", 287, 232.5f},
                      AlignCase{"UnknownWordsAreTopLeft", "notifyDynamic,middle,centre", "portrait", 0, 0},
                      AlignCase{"NoSizeSitsAtTheOrigin", "notifyHiddenObject", "portrait", 0, 0}),
    [](const ::testing::TestParamInfo<AlignCase>& info) { return std::string(info.param.name); });

// Window sizes the design area does not know: the panel keeps its size and
// its alignment against the stage that the player sees.
struct StageCase {
    const char* name;
    const char* entry;
    int stageW, stageH;
    float x, y;              // at that size
    float grownX, grownY;    // once the window is twice as wide and high
};

// GoogleTest prints a parameter type it does not know as raw bytes, which here would include
// pointer values that can differ from run to run. Printing the name keeps the output stable and
// readable.
void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }

class OverlayOnStage : public Overlays, public ::testing::WithParamInterface<StageCase> {};

TEST_P(OverlayOnStage, AlignsTheMenuAreaAgainstTheStageAtItsSizeAndAfterAResize) {
    const StageCase& c = GetParam();
    // Derived from the size, so a row cannot contradict itself; a square window would count as
    // portrait.
    orientation = c.stageW > c.stageH ? "landscape" : "portrait";
    makeStage(c.stageW, c.stageH);
    registerAll({c.entry});
    EXPECT_FLOAT_EQ(overlay(0).menus()->x(), c.x);
    EXPECT_FLOAT_EQ(overlay(0).menus()->y(), c.y);
    // Only the stage changes here: no location is reported and the loop is not run, so the new
    // position must come from the resize itself.
    stage->resized(c.stageW * 2, c.stageH * 2);
    EXPECT_FLOAT_EQ(overlay(0).menus()->x(), c.grownX);
    EXPECT_FLOAT_EQ(overlay(0).menus()->y(), c.grownY);
}

// Right-aligned rows are the stage width less 450: 800 - 450 = 350, and 1600 - 450 = 1150 once
// doubled. The message panel is 500 x 300 and centred: (800 - 500) / 2 = 150 and (600 - 300) / 2 =
// 150, then (1600 - 500) / 2 = 550 and (1200 - 300) / 2 = 450.
INSTANTIATE_TEST_SUITE_P(
    Windows, OverlayOnStage,
    ::testing::Values(StageCase{"TopRightAt800x600", "notifyDynamic", 800, 600, 350, 0, 1150, 0},
                      StageCase{"TopRightAt1280x1024", "notifyDynamic", 1280, 1024, 830, 0, 2110, 0},
                      StageCase{"TopRightAt562x960", "notifyDynamic", 562, 960, 112, 0, 674, 0},
                      StageCase{"CentredAt800x600", "message", 800, 600, 150, 150, 550, 450}),
    [](const ::testing::TestParamInfo<StageCase>& info) { return std::string(info.param.name); });

TEST_F(Overlays, ABackgroundCoversTheWholeStageAfterTheWindowGrew) {
    // The message text is set before registration, so it is there when the document loads.
    GameConfig::set("testingMessage", "showLeaderboard: high scores");
    makeStage(800, 600);
    orientation = "landscape";
    registerAll({"message"});
    at("message");
    stage->resized(1280, 1024);
    // A tap in the far corner that the design area never reached lands on the background.
    platform::runtime::DisplayObject* target = stage->targetAt(1270, 1010);
    ASSERT_NE(target, nullptr);
    bool inOverlay = false;
    // The hit object may be nested anywhere inside the overlay, so the walk goes up through the
    // parents until it meets the overlay's layer or runs out.
    for (auto* o = target; o; o = o->parent()) inOverlay = inOverlay || o == overlay(0).layer().get();
    EXPECT_TRUE(inOverlay) << "the corner belongs to the overlay, not to the module beneath";
    // The panel is centred again on the grown stage: (1280 - 500) / 2 = 390 and (1024 - 300) / 2 =
    // 362.
    EXPECT_FLOAT_EQ(overlay(0).menus()->x(), 390);
    EXPECT_FLOAT_EQ(overlay(0).menus()->y(), 362);
}

TEST_F(Overlays, WithoutAutoHideAnOverlayStaysUntilClosedAndHoldsTheModulesInput) {
    GameConfig::set("testingMessage", "showLeaderboard: high scores");
    registerAll({"message"});
    at("message");
    ASSERT_EQ(shown(), (Names{"overlay_message"}));
    EXPECT_EQ(calls, (Names{"module input off"})) << "its background takes every tap";
    // Neither location belongs to the message, yet it stays, unlike the notifications, which
    // disappear when another location is reported.
    at("main_menu");
    at("playing");
    EXPECT_EQ(shown(), (Names{"overlay_message"}));
    std::string text;
    // Tells a missing text item from one whose text is empty, so the failure message points to the
    // right cause.
    bool found = false;
    for (const auto& item : overlay(0).menus()->currentMenu()->menuList()) {
        if (item->name() == "txt_message" && item->myItem()->textField()) {
            text = item->myItem()->textField()->text();
            found = true;
        }
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(text, "showLeaderboard: high scores");
    // The close button: the panel of 500 x 300 is centred, its button at the top right.
    tap(50 + 500 - 25, 362 + 25);
    EXPECT_TRUE(shown().empty());
    // The input must be given back exactly once on closing; a missing "on" would leave the module
    // deaf to taps after the overlay is gone.
    EXPECT_EQ(calls, (Names{"module input off", "module input on"}));
    at("message");
    EXPECT_EQ(shown(), (Names{"overlay_message"})) << "only the notifications stay away once closed";
}

// Verbs are keyed by overlay name, so both copies must react to one action. A second registration
// that replaced the first one's handler would leave one copy unchanged.
TEST_F(Overlays, OneNameRegisteredTwiceGivesTwoOverlaysThatShareTheirVerbs) {
    registerAll({"quickLaunch", "quickLaunch"});
    at("showQuickLaunchSettingsOverlay");
    EXPECT_EQ(shown().size(), 2u);
    ActionManager::doAction("showMenuquickLaunch,none");
    // The current menu is dereferenced here, so after the verb there must still be a menu object,
    // only one without items.
    EXPECT_TRUE(overlay(0).menus()->currentMenu()->menuList().empty());
    EXPECT_TRUE(overlay(1).menus()->currentMenu()->menuList().empty());
    ActionManager::doAction("close,quickLaunch");
    EXPECT_TRUE(shown().empty());
}

TEST_F(Overlays, VisibleOnPiecesMatchExactlyAndTheFirstMenuComesFromTheLocation) {
    // The list splits at commas only, into "main_menu", " level_end" and "more_games". The
    // attribute more_games='b' names the first menu for that location; main_menu has no such
    // attribute and falls back to defaultMenu.
    writeDocumentModule("promo", "<promotion><config visibleOn='main_menu, level_end,more_games' defaultMenu='a'"
                                 " more_games='b' layerPosition='5'/><menu id='a'/><menu id='b'/></promotion>");
    registerAll({"promo"});
    at("level_end");
    EXPECT_TRUE(shown().empty()) << "a blank after the comma is part of the piece";
    at("main_menu");
    EXPECT_EQ(menuId(overlay(0)), "a");
    // The document asks for position 5, but the stage has only the module below, so the layer ends
    // up at 1.
    EXPECT_EQ(stage->getChildIndex(overlay(0).layer()), 1) << "no further than the number of layers";
    at("more_games");
    // The overlay is already visible with menu a; the new location must still switch it to its own
    // menu.
    EXPECT_EQ(menuId(overlay(0)), "b");
}

// The menu's enter action shows the same menu again, which would never end if it were carried out.
// It is refused with a log line while the menu itself still appears.
TEST_F(Overlays, StoredDocumentWhoseMenuShowsItselfShowsAtEveryListedLocation) {
    // Written to the storage directory under the name of a shipped overlay, so the test also shows
    // that the stored copy is preferred.
    writeDocumentModuleIn(storageDir, "notifyDynamic",
                          "<promotion><config visibleOn='main_menu' defaultMenu='102'/><menu id='102' name='no'>"
                          "<enterAction action='showMenunotifyDynamic,102'/></menu></promotion>");
    registerAll({"notifyDynamic"});
    for (const char* location : {"main_menu", "playing", "main_menu"}) at(location);
    EXPECT_EQ(shown(), (Names{"overlay_notifyDynamic"}));
    EXPECT_EQ(menuId(overlay(0)), "102");
    EXPECT_TRUE(overlay(0).menus()->currentMenu()->menuList().empty()) << "the stored copy, not the shipped panel";
    // Three locations are reported but only main_menu is listed, twice, so the enter action is
    // refused twice.
    EXPECT_EQ(std::count(debugLines.begin(), debugLines.end(),
                         "Menu 102 of overlay notifyDynamic not shown: a menu's enter action cannot show a menu"),
              2);
}

struct BrokenCase {
    const char* name;
    const char* document;  // null: no module at all
};

class BrokenOverlay : public Overlays, public ::testing::WithParamInterface<BrokenCase> {};

// The broken overlay is registered ahead of a good one, so a failure that stopped the loading or
// the location check would keep quickLaunch from showing.
TEST_P(BrokenOverlay, NeverShowsAndLeavesTheOthersAlone) {
    if (GetParam().document) writeDocumentModule("broken", GetParam().document);
    registerAll({"broken", "quickLaunch"});
    at("showQuickLaunchSettingsOverlay");
    EXPECT_TRUE(overlay(0).failed());
    EXPECT_EQ(shown(), (Names{"overlay_quickLaunch"}));
}

// Three stages of failure: nothing to load, a document cut off inside a tag, and a well-formed
// document that lacks the config element.
INSTANTIATE_TEST_SUITE_P(
    Modules, BrokenOverlay,
    ::testing::Values(BrokenCase{"MissingModule", nullptr},
                      BrokenCase{"UnreadableDocument", "<promotion><config visibleOn='x'"},
                      BrokenCase{"NoConfig", "<promotion><menu id='root'/></promotion>"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

struct ScaleCase {
    const char* name;
    int width, height;
    float x, y;
};

class OverlayScale : public Overlays, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(OverlayScale, NoScaleForcedScalesEachDirectionOnItsOwn) {
    // The setting must be loaded before the stage is made and the overlay registered, because the
    // scale follows from it.
    ASSERT_TRUE(ALSettings::loadXML("<application><id>x</id><description><text lang=\"stg\">noScaleForced</text>"
                                    "</description></application>"));
    orientation = "landscape";
    makeStage(GetParam().width, GetParam().height);
    registerAll({"quickLaunch"});
    at("showQuickLaunchSettingsOverlay");
    EXPECT_FLOAT_EQ(overlay(0).layer()->scaleX(), GetParam().x);
    EXPECT_FLOAT_EQ(overlay(0).layer()->scaleY(), GetParam().y);
}

// Each factor is stage over design size: 2048 / 1024 = 2 and 1200 / 600 = 2, then 1280 / 1024 =
// 1.25 and 600 / 600 = 1. The second row would fail if one common factor served both directions.
INSTANTIATE_TEST_SUITE_P(Stages, OverlayScale,
                         ::testing::Values(ScaleCase{"TwiceTheDesign", 2048, 1200, 2, 2},
                                           ScaleCase{"AQuarterWider", 1280, 600, 1.25f, 1}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

TEST_F(Overlays, OtherStageSettingsLeaveTheLayerUnscaled) {
    // Exactly twice the 600 x 1024 portrait area, so a layer that was scaled after all would read
    // 2 instead of 1.
    makeStage(1200, 2048);
    registerAll({"quickLaunch"});
    at("showQuickLaunchSettingsOverlay");
    EXPECT_FLOAT_EQ(overlay(0).layer()->scaleX(), 1);
}

// The shipped documents as the player sees them: their items, texts and
// buttons.
TEST_F(Overlays, ShippedNotificationPanelHoldsItsEightItemsAndItsTexts) {
    registerAll({"notifyDynamic"});
    at("main_menu");
    const auto& items = overlay(0).menus()->currentMenu()->menuList();
    // Stops the test on a wrong count, because the lines below index up to item 7.
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[1]->myData().attribute("source").as_string(), std::string("smallSad.png"));
    EXPECT_EQ(items[3]->myItem()->textField()->text(),
              "Receive notifications when we\nrelease new puzzle games?");
    EXPECT_EQ(items[4]->myItem()->textField()->text(), "No");
    EXPECT_EQ(items[5]->myItem()->textField()->text(), "Tap to toggle");
    // The item keeps the placeholder {notifyChannel} as written. It is filled in later, on the way
    // to the store, where the toggle test sees notifyPuzzles.
    EXPECT_EQ(items[6]->myItem()->action(), "showMenu,101;setVar,{notifyChannel},true");
    EXPECT_EQ(items[7]->myItem()->action(), "closeOverlay,notifyDynamic");
}

TEST_F(Overlays, ShippedHiddenObjectPanelStoresItsFixedKey) {
    registerAll({"notifyHiddenObject"});
    at("game_end");
    EXPECT_EQ(menuId(overlay(0)), "102");
    tap(300, 60);
    // The key is the overlay's own and not the notifyPuzzles set in the fixture, so this panel
    // does not depend on the configured channel.
    EXPECT_EQ(calls, (Names{"store notifyHiddenObject=true"}));
    EXPECT_EQ(menuId(overlay(0)), "101");
}

TEST_F(Overlays, ShippedQuickLaunchPanelNamesOurApplicationAndOpensTheSettings) {
    const auto settings = ActionManager::makeHandler([this](const std::vector<std::string>&) { calls.push_back("settings"); });
    ActionManager::registerAction("showQuickLaunchSettings", settings);
    registerAll({"quickLaunch"});
    at("showQuickLaunchSettingsOverlay");
    EXPECT_EQ(menuId(overlay(0)), "root");
    bool named = false;
    for (const auto& item : overlay(0).menus()->currentMenu()->menuList()) {
        const auto& field = item->myItem() ? item->myItem()->textField() : nullptr;
        if (field && field->text().find("on your lock screen") != std::string::npos) named = true;
    }
    EXPECT_TRUE(named);
    tap(300, 100);
    EXPECT_EQ(calls, (Names{"settings"}));
}

// What a player sees: the panel's black backing over the module's white,
// its picture and texts, and nothing of the overlay outside the panel; a
// window under Xvfb draws the same chosen pixels as the headless surface.
class OverlayPixels : public Overlays {
protected:
    // Clears to opaque black first, so pixels that nothing draws on read the same on both
    // renderers.
    std::vector<uint32_t> draw(platform::render::Renderer& renderer) {
        renderer.clear({0, 0, 0, 255});
        stage->draw(renderer);
        return renderer.readPixels();
    }
    // Rows are 600 pixels wide, so this fits only surfaces of that width. The mask drops the top
    // byte, and at() throws if the surface is smaller than expected.
    static uint32_t px(const std::vector<uint32_t>& v, int x, int y) { return v.at(size_t(y) * 600 + size_t(x)) & 0xFFFFFF; }
    // Returns the largest difference of the three colour bytes, not their sum: 0xFFFFFF against
    // 0xF7FFFE gives 8.
    static int channelDiff(uint32_t a, uint32_t b) {
        int d = 0;
        for (int s : {0, 8, 16}) d = std::max(d, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
        return d;
    }
    // Lit pixels of the white "Tap to toggle" in its box.
    static int lit(const std::vector<uint32_t>& v) {
        // Counts pixels whose low byte is above 0x80. The dark backing stays well below that, so
        // only the bright parts of the letters count.
        int n = 0;
        for (int y = 1 + 106; y < 1 + 106 + 27; ++y)
            for (int x = 150 + 316; x < 600; ++x) n += (px(v, x, y) & 0xFF) > 0x80;
        return n;
    }
};

TEST_F(OverlayPixels, PanelDrawsOverTheModuleAlikeHeadlessAndInAWindow) {
    // A white module makes the expected values simple: 0xFFFFFF wherever the overlay draws
    // nothing.
    module->graphics().beginFill(0xFFFFFF);
    module->graphics().drawRect(0, 0, 600, 1024);
    module->graphics().endFill();
    registerAll({"notifyDynamic"});
    at("main_menu");
    auto headless = platform::render::Renderer::createHeadless(600, 1024);
    ASSERT_TRUE(headless);
    const auto soft = draw(*headless);
    EXPECT_EQ(px(soft, 100, 100), 0xFFFFFFu) << "left of the panel";
    EXPECT_EQ(px(soft, 300, 300), 0xFFFFFFu) << "below the panel";
    // Black at .8 over white leaves 255 * 0.2 = 51, or 0x33, which the two bounds enclose with
    // room for rounding.
    const uint32_t backing = px(soft, 160, 130);
    EXPECT_LT(backing & 0xFF, 0x40u) << "the panel's backing at .8 black over white";
    EXPECT_GT(backing & 0xFF, 0x20u);
    EXPECT_GT(lit(soft), 40) << "the white toggle hint";

    struct Probe {
        int x, y;
        const char* what;
    };
    const Probe probes[] = {{100, 100, "module"}, {160, 130, "backing"}, {525, 90, "picture"},
                            {300, 20, "smoke picture"}, {575, 25, "close button"}};
    XvfbDisplay x11;
    // Without a display only the comparison with a window is skipped; the headless checks above
    // have already run and still count.
    if (!x11.up()) GTEST_SKIP() << x11.error();
    SDL_Window* window = SDL_CreateWindow("overlay", 0, 0, 600, 1024, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        // The inner block ends the renderer's life before SDL_DestroyWindow, so it never outlasts
        // the window it draws to.
        auto windowed = platform::render::Renderer::createForWindow(window, true);
        ASSERT_TRUE(windowed);
        const auto win = draw(*windowed);
        // A software renderer must match the headless surface exactly; any other driver may differ
        // by up to 8 of 255 in a channel.
        const int tolerance = windowed->isSoftware() ? 0 : 8;
        for (const auto& p : probes)
            EXPECT_LE(channelDiff(px(win, p.x, p.y), px(soft, p.x, p.y)), tolerance) << p.what << " on " << windowed->driverInfo();
        // Letter edges may differ between drivers, so the count is compared with a tenth plus 2 as
        // leeway: 200 lit pixels allow 22 either way.
        EXPECT_NEAR(lit(win), lit(soft), lit(soft) / 10 + 2);
    }
    SDL_DestroyWindow(window);
}

}  // namespace
}  // namespace qxgamewrapper::overlays
