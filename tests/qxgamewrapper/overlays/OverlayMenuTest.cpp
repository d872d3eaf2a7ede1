// Overlay menus, their items and buttons, drawn from small documents.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "OverlayFixture.h"
#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/TextField.h"
#include "qxgamewrapper/GameConfig.h"
#include "qxgamewrapper/overlays/CustomButton.h"
#include "qxgamewrapper/overlays/MenuItem.h"
#include "qxgamewrapper/overlays/MenuItemBase.h"
#include "qxgamewrapper/overlays/MenuScreen.h"
#include "qxgamewrapper/overlays/MenuScreenManager.h"

namespace qxgamewrapper::overlays {
namespace {

using Phase = platform::runtime::PointerInput::Phase;

// One item element and the values expected from it. text and align are what the item must report,
// not what the document says, so defaults are written out in full.
struct AttributeCase {
    const char* name;
    const char* item;
    const char* action;
    uint32_t color, rollover;
    const char* text;
    double fontSize;
    const char* align;
    double alpha;
};

class MenuItemAttributes : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(MenuItemAttributes, TakeTheDocumentsValuesOrTheirDefaults) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(GetParam().item));
    // The item is built straight from the parsed node, without overlay or stage, so the attributes
    // are tested on their own.
    MenuItemBase item(doc.first_child(), "test");
    EXPECT_EQ(item.action(), GetParam().action);
    EXPECT_EQ(item.color(), GetParam().color);
    EXPECT_EQ(item.rolloverColor(), GetParam().rollover);
    EXPECT_EQ(item.textValue(), GetParam().text);
    EXPECT_DOUBLE_EQ(item.fontSize(), GetParam().fontSize);
    EXPECT_EQ(item.paragraphAlign(), GetParam().align);
    EXPECT_DOUBLE_EQ(item.opacity(), GetParam().alpha);
    // The opacity read from the document is also applied to the display object, which holds it as
    // a float; hence the conversion before comparing.
    EXPECT_FLOAT_EQ(item.alpha(), float(GetParam().alpha));
}

// "AllGiven" writes one colour in decimal and one in hexadecimal: 16777215 is 0xFFFFFF, so both
// notations must be read. "UnreadableNumbers" expects the same values as "NoneGiven": a size of
// 'big' gives the default 10 and a rollover of '0xZZ' the default 0xFF0000, not zero. An empty
// text, by contrast, is a value of its own and does not turn into "default text".
INSTANTIATE_TEST_SUITE_P(
    Items, MenuItemAttributes,
    ::testing::Values(
        AttributeCase{"NoneGiven", "<item type='static'/>", "undefined", 0x000000, 0xFF0000, "default text", 10, "left", 1},
        AttributeCase{"AllGiven",
                      "<item type='static' action='a,b' color='16777215' rollover='0x00ff00' text='Hi' fontsize='15'"
                      " align='center' alpha='.8'/>",
                      "a,b", 0xFFFFFF, 0x00FF00, "Hi", 15, "center", 0.8},
        AttributeCase{"UnreadableNumbers", "<item type='static' color='red' rollover='0xZZ' fontsize='big' alpha=''/>",
                      "undefined", 0x000000, 0xFF0000, "default text", 10, "left", 1},
        AttributeCase{"EmptyTextStaysEmpty", "<item type='static' text=''/>", "undefined", 0, 0xFF0000, "", 10, "left", 1}),
    [](const ::testing::TestParamInfo<AttributeCase>& info) { return std::string(info.param.name); });

TEST(MenuItemText, ExpandsBracesAndBackslashNAndCentresTheTextInItsBox) {
    // GameConfig is shared static state, so it is reset before the test to start from nothing and
    // again at the end to leave nothing for the next one.
    GameConfig::reset();
    GameConfig::set("channelName", "puzzle");
    pugi::xml_document doc;
    // The doubled backslash in the C++ literal puts a backslash and the letter n into the
    // document, not a line break. Turning the two characters into a break is the item's work, as
    // is replacing the name in braces with its GameConfig value.
    ASSERT_TRUE(doc.load_string(
        "<item type='static' medium='text' width='300' height='100' fontsize='15' text='new\\n{channelName} games'/>"));
    MenuItemBase item(doc.first_child(), "test");
    ASSERT_TRUE(item.textField());
    EXPECT_EQ(item.textField()->text(), "new\npuzzle games");
    EXPECT_EQ(item.textField()->defaultTextFormat().font, "Cooper Black") << "whatever the document names";
    EXPECT_FALSE(item.textField()->selectable());
    EXPECT_FALSE(item.mouseChildren()) << "the item takes the pointer as a whole";
    // Measured from the field instead of written as a number, because it depends on the font in
    // use.
    const float textHeight = item.textField()->textHeight();
    EXPECT_GT(textHeight, 15.f) << "two lines";
    // The text is centred in the 100 high box and then raised by 1. With a text height of 40 that
    // would be (100 - 40) / 2 - 1 = 29.
    EXPECT_FLOAT_EQ(item.textField()->y(), (100 - textHeight) / 2 - 1);
    GameConfig::reset();
}

TEST(MenuItemText, LeadingAddsSpaceBetweenLinesAndSelectableTextTakesThePointerItself) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<items><item type='static' medium='text' width='300' height='100' text='a\\nb'/>"
                                "<item type='static' medium='text' width='300' height='100' text='a\\nb' leading='12'"
                                " selectable='true' bold='true' embedFont='false'/></items>"));
    MenuItemBase plain(doc.first_child().first_child(), "test");
    MenuItemBase spaced(doc.first_child().last_child(), "test");
    ASSERT_TRUE(plain.textField() && spaced.textField());
    // Two lines have one gap between them, so a leading of 12 adds about 12 to the height, not 24.
    // The tolerance of 1 leaves room for rounding.
    EXPECT_NEAR(spaced.textField()->textHeight() - plain.textField()->textHeight(), 12.f, 1.f);
    EXPECT_TRUE(spaced.textField()->defaultTextFormat().bold);
    EXPECT_FALSE(spaced.textField()->embedFonts());
    EXPECT_TRUE(spaced.textField()->selectable());
    // Selecting text needs the pointer to reach the field inside the item, so mouseChildren is on
    // here, while an item with plain text keeps it off.
    EXPECT_TRUE(spaced.mouseChildren());
}

// A document with two overlays' worth of buttons and the verb "mark" that
// records its argument.
class OverlayMenus : public OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        // The arguments are what follows the verb: 'mark,one' records "mark one". A bare 'mark'
        // has no arguments and records "mark " with a trailing space.
        mark_ = ActionManager::makeHandler([this](const std::vector<std::string>& args) {
            calls.push_back("mark " + (args.empty() ? std::string() : args[0]));
        });
        // Registered after the base SetUp, which clears the ActionManager and would remove the
        // verb again.
        ActionManager::registerAction("mark", mark_);
    }
    // Registers and loads an overlay of that document at the top left of the stage, and shows it.
    XMLOverlay& showDocument(const std::string& name, const std::string& menus, const std::string& config = "") {
        // config goes inside the config element as further attributes, while menus follows it as
        // elements of their own.
        writeDocumentModule(name, "<promotion><config visibleOn='here' " + config + "/>" + menus + "</promotion>");
        // The order matters: the module must be on disk before the overlay is registered, and the
        // loop must have turned to load it before the location is announced. Announcing "here" for
        // a second document also shows an earlier one again, which repeats that one's enter
        // actions.
        OverlayManager::registerOverlay(name);
        runLoop();
        OverlayManager::checkOverlaysWithGameLocation("here");
        // The overlay registered last is at the back of the manager's list, so this is the one
        // just added. The reference holds only as long as the manager keeps the overlay.
        return *manager->overlays().back();
    }
    // Fetched anew on each call because a menu switch replaces the current menu; a pointer kept
    // from before a switch refers to the old one.
    std::shared_ptr<MenuScreen> menuOf(XMLOverlay& o) { return o.menus()->currentMenu(); }
    std::shared_ptr<MenuItem> item(XMLOverlay& o, size_t i) { return menuOf(o)->menuList().at(i); }

    ActionManager::Handler mark_;
};

TEST_F(OverlayMenus, ButtonRunsOnReleaseOverItWhereverThePressBegan) {
    showDocument("doc", "<menu id='root'><item type='button' medium='rect' x='0' y='0' width='100' height='100'"
                        " action='mark,one'/></menu>");
    // The button covers 0 to 100 in both directions, so 300,300 lies outside it and 50,50 inside.
    // The release alone decides whether the action runs, unlike a click, which needs press and
    // release on the same object.
    pointer(Phase::Down, 300, 300);
    pointer(Phase::Up, 50, 50);
    EXPECT_EQ(calls, (std::vector<std::string>{"mark one"})) << "pressed outside, released on it";
    calls.clear();
    pointer(Phase::Down, 50, 50);
    pointer(Phase::Up, 300, 300);
    EXPECT_TRUE(calls.empty()) << "pressed on it, released outside";
}

TEST_F(OverlayMenus, StaticItemAboveAButtonTakesTheTapUnlessItIgnoresThePointer) {
    const std::string button = "<item type='button' medium='rect' width='100' height='100' action='mark,under'/>";
    // Both menus hold the same two items, the static one covering the upper half of the button.
    // They differ only in mouseEnabled, so a different result of the same tap comes from that
    // attribute.
    XMLOverlay& o = showDocument(
        "doc", "<menu id='root'>" + button + "<item type='static' medium='rectFilled' width='100' height='50'/></menu>"
               "<menu id='through'>" + button +
               "<item type='static' medium='rectFilled' width='100' height='50' mouseEnabled='false'/></menu>");
    // At y 25 the static item lies above the button and takes the tap although it has no action; y
    // 75 is past its height of 50.
    tap(50, 25);
    EXPECT_TRUE(calls.empty());
    tap(50, 75);
    EXPECT_EQ(calls, (std::vector<std::string>{"mark under"})) << "below the static item the button takes it";
    calls.clear();
    o.showMenu("through");
    tap(50, 25);
    EXPECT_EQ(calls, (std::vector<std::string>{"mark under"}));
}

TEST_F(OverlayMenus, ReleaseStopsAtTheButton) {
    showDocument("doc", "<menu id='root'><item type='button' medium='rect' width='100' height='100' action='mark,x'/></menu>");
    // Counts the releases that bubble up to the stage. The tap on the button must add none; the
    // tap on the empty area then adds one, which proves that the listener works and the zero is no
    // accident.
    int heardByStage = 0;
    stage->addEventListener(platform::runtime::MouseEvent::kMouseUp,
                            platform::runtime::EventListener([&](platform::runtime::Event&) { ++heardByStage; }));
    tap(50, 50);
    EXPECT_EQ(heardByStage, 0);
    tap(300, 300);
    EXPECT_EQ(heardByStage, 1);
}

TEST_F(OverlayMenus, TextButtonTakesItsRolloverColourWhileThePointerIsOverAndStaticTextNever) {
    XMLOverlay& o = showDocument(
        "doc", "<menu id='root'>"
               "<item type='button' medium='text' width='100' height='40' text='Go' color='0x0000FF' rollover='0x00FF00'/>"
               "<item type='static' medium='text' y='100' width='100' height='40' text='Info' color='0x0000FF'"
               " rollover='0x00FF00'/></menu>");
    // Reads the format from the field at each call, so a colour changed by a pointer move is seen.
    const auto colourOf = [&](size_t i) { return item(o, i)->myItem()->textField()->defaultTextFormat().color; };
    pointer(Phase::Move, 50, 20);
    EXPECT_EQ(colourOf(0), 0x00FF00u);
    // A single move covers two cases: it leaves the button, which ends at y 40, and enters the
    // static text, which spans y 100 to 140.
    pointer(Phase::Move, 50, 120);
    EXPECT_EQ(colourOf(0), 0x0000FFu) << "back when the pointer leaves";
    // The static item names a rollover colour too, yet keeps its own while the pointer is over it.
    EXPECT_EQ(colourOf(1), 0x0000FFu);
}

TEST_F(OverlayMenus, DropShadowTakesItsRolloverValuesWhileThePointerIsOver) {
    XMLOverlay& o = showDocument(
        "doc", "<menu id='root'><item type='button' medium='rect' width='100' height='100'>"
               "<filter type='dropShadow' distance='2' color='0x111111'><rollover distance='6' color='0x222222'/></filter>"
               "<filter type='glow'/></item></menu>");
    // Asks the item for its filters afresh each time, because the rollover changes them.
    const auto filters = [&] { return item(o, 0)->myItem()->filters(); };
    ASSERT_EQ(filters().size(), 1u) << "only drop shadows are built";
    EXPECT_FLOAT_EQ(filters()[0].distance, 2);
    // The document gives only distance and colour, so angle 45, blur 5, strength 2 and quality 3
    // are the defaults of a drop shadow.
    EXPECT_FLOAT_EQ(filters()[0].angle, 45) << "the default angle";
    EXPECT_FLOAT_EQ(filters()[0].blurX, 5);
    EXPECT_FLOAT_EQ(filters()[0].strength, 2);
    EXPECT_EQ(filters()[0].quality, 3);
    pointer(Phase::Move, 50, 50);
    // The rollover element replaces the values it names, here distance 2 by 6 and the colour, and
    // leaving the item brings the first ones back.
    EXPECT_FLOAT_EQ(filters()[0].distance, 6);
    EXPECT_EQ(filters()[0].color, 0x222222u);
    pointer(Phase::Move, 300, 300);
    EXPECT_FLOAT_EQ(filters()[0].distance, 2);
}

TEST_F(OverlayMenus, ItemsKeepTheirOrderVisibilityNameAndPlaceAndOtherTypesStayEmpty) {
    XMLOverlay& o = showDocument(
        "doc", "<menu id='root'><item type='static' medium='rectFilled' x='10' y='20' width='5' height='5' name='a'/>"
               "<item type='static' medium='rectFilled' width='5' height='5' visible='yes'/>"
               "<item type='banner' medium='rectFilled' width='5' height='5'/>"
               "<item type='static' medium='oval' scaleX='2' alpha='0.5'/></menu>");
    // A reference into the current menu; it stays usable because this test switches no menu.
    const auto& list = menuOf(o)->menuList();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0]->name(), "a");
    EXPECT_FLOAT_EQ(list[0]->x(), 10);
    EXPECT_FLOAT_EQ(list[0]->y(), 20);
    EXPECT_FALSE(list[1]->visible()) << "anything but \"true\" hides it";
    // The hidden item remains a child at index 1, so hiding an item does not shift the ones behind
    // it.
    EXPECT_EQ(menuOf(o)->getChildIndex(list[1]), 1) << "and it keeps its place";
    // An unknown type still takes up an entry in the list, so later items keep their index, but it
    // has no inner item; code that walks the list has to allow for null here.
    EXPECT_EQ(list[2]->myItem(), nullptr);
    ASSERT_NE(list[3]->myItem(), nullptr);
    // An unknown medium differs from an unknown type: the inner item exists and takes its
    // attributes, but it has no graphics.
    EXPECT_TRUE(list[3]->myItem()->graphics().empty()) << "an unknown medium draws nothing";
    EXPECT_FLOAT_EQ(list[3]->myItem()->scaleX(), 2) << "but its scale and opacity apply";
    EXPECT_FLOAT_EQ(list[3]->myItem()->alpha(), 0.5f);
}

TEST_F(OverlayMenus, MenuSwitchIsScopedToItsOwnOverlayAndEnterActionsAreNot) {
    const std::string menus =
        "<menu id='root'><item type='button' medium='rect' width='100' height='100' action='showMenu,two'/></menu>"
        "<menu id='two'><enterAction action='showMenu,root'/><enterAction action='mark,entered'/></menu>";
    XMLOverlay& first = showDocument("first", menus);
    // Placed at the right edge with a width of 100, away from the tap at x 50, so the tap reaches
    // the first overlay alone.
    XMLOverlay& second = showDocument("second", menus, "alignX='right' width='100'");
    tap(50, 50);
    // Both documents have a menu "two", but the button's plain showMenu moves only the overlay it
    // belongs to. The same plain verb in an enter action finds no overlay, otherwise the first one
    // would be back at "root"; the enter action after it still runs.
    EXPECT_EQ(first.menus()->currentMenu()->renderData().attribute("id").as_string(), std::string("two"));
    EXPECT_EQ(second.menus()->currentMenu()->renderData().attribute("id").as_string(), std::string("root"));
    EXPECT_EQ(calls, (std::vector<std::string>{"mark entered"})) << "the enter action's menu switch reached no overlay";
}

// Menus whose enter actions show menus of their own overlay by its full
// verb, as a stored document could: each show enters once, and the switch
// asked from inside it is refused with a debug line.
struct EnterCycle {
    // name becomes part of the test's name, and menus is the body of the document. Menu 102 must
    // exist in it, since the test opens the overlay with that one.
    const char* name;
    const char* menus;
    const char* refused;  // the menu the first show's enter action asked for
};

// Takes its parameter through WithParamInterface because OverlayMenus is already a test fixture;
// TestWithParam would bring in a second testing::Test base.
class EnterCycles : public OverlayMenus, public ::testing::WithParamInterface<EnterCycle> {};

TEST_P(EnterCycles, EnterActionThatShowsAMenuIsRefusedAndTheMenuStaysUsable) {
    XMLOverlay& o = showDocument("doc", GetParam().menus, "defaultMenu='102'");
    ASSERT_TRUE(menuOf(o));
    EXPECT_EQ(menuOf(o)->renderData().attribute("id").as_string(), std::string("102"));
    EXPECT_TRUE(menuOf(o)->active());
    // A single child shows that the refused switch left no second menu behind in the area.
    EXPECT_EQ(o.menus()->numChildren(), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"mark 102"})) << "entered once; its other enter actions ran";
    const std::string refused = std::string("Menu ") + GetParam().refused +
                                " of overlay doc not shown: a menu's enter action cannot show a menu";
    // Exactly one line, since a cycle that went on would log more than one.
    EXPECT_EQ(std::count(debugLines.begin(), debugLines.end(), refused), 1);

    calls.clear();
    tap(50, 50);  // the button switches menus as ever
    EXPECT_EQ(menuOf(o)->renderData().attribute("id").as_string(), std::string("101"));
    // In both documents menu 101 records its mark on entry. In the second one it first asks for
    // menu 102, which is refused, and the action after the semicolon still runs.
    EXPECT_EQ(calls, (std::vector<std::string>{"mark 101"}));
}

// The verb 'showMenu' followed by the overlay's name reaches that overlay from an enter action,
// which the plain verb does not. In the first document menu 102 asks for itself; in the second it
// asks for 101, which would ask for 102 again and so on. The button in both uses the plain verb,
// as buttons may.
INSTANTIATE_TEST_SUITE_P(
    Documents, EnterCycles,
    ::testing::Values(
        EnterCycle{"MenuShowsItself",
                   "<menu id='101' name='yes'><enterAction action='mark,101'/></menu>"
                   "<menu id='102' name='no'><enterAction action='showMenudoc,102'/><enterAction action='mark,102'/>"
                   "<item type='button' medium='rect' width='100' height='100' action='showMenu,101'/></menu>",
                   "102"},
        EnterCycle{"TwoMenusShowEachOther",
                   "<menu id='101'><enterAction action='showMenudoc,102;mark,101'/></menu>"
                   "<menu id='102'><enterAction action='showMenudoc,101'/><enterAction action='mark,102'/>"
                   "<item type='button' medium='rect' width='100' height='100' action='showMenu,101'/></menu>",
                   "101"}),
    [](const ::testing::TestParamInfo<EnterCycle>& info) { return std::string(info.param.name); });

TEST_F(OverlayMenus, MenusOfTwoOverlaysThatShowEachOtherEnterOnceEach) {
    // Shown while "right" is not registered yet, so the request for that overlay's menu comes to
    // nothing and only the mark is recorded.
    showDocument("left", "<menu id='root'><enterAction action='showMenuright,root'/><enterAction action='mark,left'/></menu>");
    XMLOverlay& right = showDocument(
        "right", "<menu id='root'><enterAction action='showMenuleft,root'/><enterAction action='mark,right'/></menu>",
        "alignX='right' width='100'");
    // "here" shows the left one alone, then both: each show enters its menu once.
    EXPECT_EQ(calls, (std::vector<std::string>{"mark left", "mark left", "mark right"}));
    EXPECT_TRUE(menuOf(right)->active());
    // Comes from the second time the left overlay is shown, when the right one is registered. The
    // line for the left overlay below comes from the right menu's own entry.
    EXPECT_EQ(std::count(debugLines.begin(), debugLines.end(),
                         "Menu root of overlay right not shown: a menu's enter action cannot show a menu"),
              1);
    EXPECT_EQ(std::count(debugLines.begin(), debugLines.end(),
                         "Menu root of overlay left not shown: a menu's enter action cannot show a menu"),
              1);
}

TEST_F(OverlayMenus, UnknownMenuLeavesTheAreaEmptyAndDisposesTheOldMenu) {
    XMLOverlay& o = showDocument("doc", "<menu id='root'><item type='static' medium='rect'/></menu>");
    // Keeps the old menu alive after the overlay lets go of it, so that its state can be checked.
    const auto old = menuOf(o);
    o.showMenu("nowhere");
    EXPECT_FALSE(old->active());
    EXPECT_EQ(old->parent(), nullptr);
    // An unknown id still gives an active menu, one without items, so callers find a current menu
    // instead of null. It takes the place of the old one, hence the single child below.
    EXPECT_TRUE(menuOf(o)->active());
    EXPECT_TRUE(menuOf(o)->menuList().empty());
    EXPECT_EQ(o.menus()->numChildren(), 1);
}

}  // namespace
}  // namespace qxgamewrapper::overlays
