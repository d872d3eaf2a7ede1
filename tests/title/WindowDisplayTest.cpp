// The window layer's widget set: stacking after every initializeWindow,
// the dim layer's place for every window id, the button dispatch at touch
// down, hiding and disposing per scene.
#include "TitleEngineFixture.h"

#include <filesystem>
#include <set>
#include <utility>

#include "fenlow/cSprite.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/TextureAtlas.h"
#include "platform/gpu2d/Touch.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/Trace.h"
#include "title/windows/CaldrinTexts.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/NameInputField.h"
#include "title/windows/TNonStateButton.h"
#include "title/windows/TWindowState.h"
#include "title/core/WindowStyle.h"
#include "title/windows/UIText.h"

namespace {

using fenlow::Global;
using platform::gpu2d::DisplayObject;
using platform::gpu2d::TouchPhase;
using title::TitleId;
using title::TNonStateButton;
using title::TWindowDisplay;
using title::TWindowState;

// Records the branch each press reaches, with the window shown last.
class RecordingDisplay : public TWindowDisplay {
public:
    std::vector<std::pair<uint32_t, uint32_t>> presses;
    int slotTouches = 0;

protected:
    // Neither override calls the base class, so a press changes nothing but these records and the
    // widgets stay as the test arranged them.
    void actOnButton(uint32_t buttonId) override { presses.emplace_back(buttonId, activeState); }
    void chooseGameSetting(platform::runtime::Event&) override { ++slotTouches; }
};

// The parameter comes through WithParamInterface because the fixture already brings the test base
// class; TestWithParam would add a second one.
class WindowDisplayTest : public TitleEngineFixture, public testing::WithParamInterface<TitleId> {
protected:
    void SetUp() override {
        TitleEngineFixture::SetUp();
        // A failed ASSERT here skips the test body, but TearDown still runs. It therefore has to
        // cope with a display_ that was never made, which reset() on a null pointer does.
        ASSERT_TRUE(std::filesystem::exists(std::string(QX_APP_DIR) + "/data_selvane/English.xml"))
            << "the sample data set is built with the contentgen_data target";
        // This setting is static and would carry over into the next test, so TearDown undoes it
        // with FileStorage::reset().
        platform::runtime::FileStorage::setApplicationDirectory(QX_APP_DIR);
        startRoot(GetParam());
        // The layer the root made is replaced by one that records presses.
        display_ = std::make_shared<RecordingDisplay>();
        title::TGlobalClass::_windowDisplay = display_;
        // Ten frames are a sixth of a second on the manual clock. The assertions after them make
        // sure that the layer has finished loading, because the tests call initializeWindow
        // without waiting any further.
        frames(10);
        ASSERT_TRUE(global().windowLoaded);
        ASSERT_TRUE(display_->_blackScreen);
        ASSERT_FALSE(display_->onLoadProgress);
    }
    void TearDown() override {
        // Only the test's own reference goes here. TGlobalClass::_windowDisplay still holds the
        // display until the base TearDown clears it, after the canvas and Global are gone.
        display_.reset();
        TitleEngineFixture::TearDown();
        platform::runtime::FileStorage::reset();
    }

    RecordingDisplay& w() { return *display_; }
    platform::gpu2d::Sprite& layer() { return *global()._gameS; }
    // Children are listed from bottom to top, so the object with the higher index covers the one
    // with the lower.
    int indexOf(const DisplayObject* o) { return layer().getChildIndex(o); }

    // What a scene has of its own beneath the windows.
    std::shared_ptr<platform::gpu2d::Quad> addSceneObject() {
        // The caller may drop the returned pointer at once and keep the bare address, as the
        // stacking test does: the layer's child list goes on owning the quad.
        auto scene = std::make_shared<platform::gpu2d::Quad>(600.f, 1024.f, 0x224466);
        layer().addChild(scene);
        return scene;
    }

    // A touch the way the engine delivers one: on the object hit at the
    // point, bubbling from there.
    void touchAt(float x, float y, TouchPhase phase) {
        DisplayObject* hit = canvas_->hitTest({x, y});
        ASSERT_NE(hit, nullptr);
        // A strong reference for the length of the dispatch, so that a handler which takes the
        // object off the stage cannot destroy it midway.
        std::shared_ptr<DisplayObject> target = hit->shared_from_this();
        platform::gpu2d::TouchEvent event({platform::gpu2d::Touch(0, x, y, phase, target)});
        target->dispatchEvent(event);
    }
    void touch(const DisplayObject& object, TouchPhase phase) {
        // The touch goes to whatever lies on top at the centre, which need not be `object` itself.
        // The tests with a covered or disabled button depend on this.
        const auto b = object.getBounds(canvas_.get());
        touchAt(b.x + b.width / 2, b.y + b.height / 2, phase);
    }
    // The object a touch at the centre of `object` reaches.
    DisplayObject* hitAt(const DisplayObject& object) {
        const auto b = object.getBounds(canvas_.get());
        return canvas_->hitTest({b.x + b.width / 2, b.y + b.height / 2});
    }

    // The title screen's widgets from bottom to top, read from the display at the time of the
    // call. Kill empties the slot lists and drops several of these widgets, so the list must be
    // fetched again after each rebuild. Slots and player names alternate: slot 0, name 0, slot 1,
    // name 1 and so on.
    std::vector<const DisplayObject*> titleScreenStack() {
        std::vector<const DisplayObject*> s{w()._blackScreen.get()};
        for (size_t k = 0; k < w().chooseSlotAr.size(); ++k) {
            s.push_back(w().chooseSlotAr[k].get());
            s.push_back(w().playerNameAr[k].get());
        }
        s.insert(s.end(), {w().picture.get(), w().silhouette.get(), w().word.get()});
        for (size_t c = 0; c < 3; ++c) {
            s.push_back(w().modeTextAr[c].get());
            // The circular sample frames go in right after their mode labels.
            if (c < w().bubbleAr.size()) s.push_back(w().bubbleAr[c].get());
            s.insert(s.end(), {w().difficultyTextAr[c].get(), w().difficultyInfoAr[c].get()});
        }
        appendLargeFrame(s);
        s.insert(s.end(), {w().closeButton.get(), w().redText.get()});
        appendSmallFrame(s);
        s.push_back(w().inputName.get());
        return s;
    }
    // The level scene keeps both frames in the same relative order as the title screen, with its
    // own switches between them. The leaderboard pair comes last, and only in a title that has it.
    std::vector<const DisplayObject*> levelSceneStack() {
        std::vector<const DisplayObject*> s{w()._blackScreen.get()};
        appendLargeFrame(s);
        s.insert(s.end(), {w().soundText.get(), w().soundButton.get(), w().relaxText.get(), w().relaxButton.get(),
                           w().closeButton.get()});
        appendSmallFrame(s);
        if (w().leaderBoardBtn) s.insert(s.end(), {w().leaderBoardBtn.get(), w().submitScoreBtn.get()});
        return s;
    }
    void appendLargeFrame(std::vector<const DisplayObject*>& s) {
        s.insert(s.end(), {w().widgetBG.get(), w().buttonLeft.get(), w().buttonRight.get(), w().uniButton.get(),
                           w().widgetNotifMenu.get(), w().widgetNotifInfo.get(), w().notifMenu.get(),
                           w().notifInfo.get()});
    }
    void appendSmallFrame(std::vector<const DisplayObject*>& s) {
        s.insert(s.end(), {w().arcadePercentageText.get(), w().arcadeScoreText.get(), w().arcadeBonusScoreText.get(),
                           w().arcadeBonusScoreTextSmall.get(), w().smallWidgetBG.get(),
                           w().smallWidgetNotifMenu.get(), w().smallWidgetNotifInfo.get(),
                           w().smallButtonLeft.get(), w().smallButtonRight.get(), w().smallUniButton.get(),
                           w().smallCloseButton.get()});
    }

    // The layer from bottom to top must be: scene objects, then `expected`.
    void expectStack(const std::vector<const DisplayObject*>& expected, const std::set<const DisplayObject*>& scene,
                     const char* when) {
        // Checked before anything else because the failure message further down calls name() on
        // these pointers.
        for (const DisplayObject* o : expected) ASSERT_NE(o, nullptr) << when;
        const auto& children = layer().children();
        // The exact count makes a widget left over from an earlier scene fail, and it keeps the
        // index first + i inside the child list.
        ASSERT_EQ(children.size(), expected.size() + scene.size()) << when;
        const size_t first = scene.size();
        // Scene objects may lie in any order among themselves, as long as they are all at the
        // bottom. With three of them, the dim layer as expected[0] must be child 3.
        for (size_t i = 0; i < first; ++i) EXPECT_TRUE(scene.count(children[i].get())) << when << ": child " << i;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(children[first + i].get(), expected[i])
                << when << ": place " << i << " holds \"" << children[first + i]->name() << "\", expected \""
                << expected[i]->name() << "\"";
    }

    // The eight buttons that outlast Kill, in the order buttonAr has to list them; comparing
    // vectors checks the order as well as the members.
    std::vector<const DisplayObject*> frameButtons() {
        return {w().buttonLeft.get(),      w().buttonRight.get(),      w().uniButton.get(),
                w().closeButton.get(),     w().smallButtonLeft.get(),  w().smallButtonRight.get(),
                w().smallUniButton.get(),  w().smallCloseButton.get()};
    }
    std::vector<const DisplayObject*> buttonList() {
        std::vector<const DisplayObject*> out;
        for (auto& b : w().buttonAr) out.push_back(b.get());
        return out;
    }

    std::shared_ptr<RecordingDisplay> display_;
};

// Every new scene puts its own object on top of the layer, so initializeWindow has to lift the dim
// layer and the widgets above it each time. Going through three levels and back to the title
// screen shows that this holds repeatedly and that nothing piles up.
TEST_P(WindowDisplayTest, StackingOrderAfterRepeatedInitializeWindow) {
    // The layer holds only what the scene and the layer itself put there.
    std::set<const DisplayObject*> scene;
    // The dim layer is left out here because both expected stacks already begin with it; counted
    // twice, it would upset the size check.
    for (auto& c : layer().children())
        if (c != w()._blackScreen) scene.insert(c.get());

    scene.insert(addSceneObject().get());
    w().initializeWindow(Global::MAINMENU_ID);
    expectStack(titleScreenStack(), scene, "first title screen");
    EXPECT_EQ(buttonList(), frameButtons());
    EXPECT_TRUE(w().Create);

    for (int level = 1; level <= 3; ++level) {
        // The first level is entered from the title screen, so that scene's windows are hidden and
        // killed. Later levels clear up after the level before.
        w().hideAllWindow(level == 1 ? Global::MAINMENU_ID : Global::GAMESCREEN_ID);
        w().Kill(level == 1 ? Global::MAINMENU_ID : Global::GAMESCREEN_ID);
        scene.insert(addSceneObject().get());
        w().initializeWindow(Global::GAMESCREEN_ID);
        const std::string when = "level " + std::to_string(level);
        expectStack(levelSceneStack(), scene, when.c_str());
        std::vector<const DisplayObject*> buttons = frameButtons();
        buttons.insert(buttons.end(), {w().soundButton.get(), w().relaxButton.get()});
        if (w().leaderBoardBtn) buttons.insert(buttons.end(), {w().leaderBoardBtn.get(), w().submitScoreBtn.get()});
        EXPECT_EQ(buttonList(), buttons) << when;
        EXPECT_TRUE(w().chooseSlotAr.empty()) << when;
        EXPECT_FALSE(w().redText) << when;
    }

    w().hideAllWindow(Global::GAMESCREEN_ID);
    w().Kill(Global::GAMESCREEN_ID);
    EXPECT_EQ(buttonList(), frameButtons());
    EXPECT_FALSE(w().soundText);
    EXPECT_FALSE(w().leaderBoardBtn);
    scene.insert(addSceneObject().get());
    w().initializeWindow(Global::MAINMENU_ID);
    expectStack(titleScreenStack(), scene, "title screen again");
    EXPECT_EQ(buttonList(), frameButtons());
    EXPECT_EQ(w().chooseSlotAr.size(), 5u);
    // The members without "Ar" refer to the widget of their kind that was built last.
    EXPECT_EQ(w().chooseSlot, w().chooseSlotAr.back());
    EXPECT_EQ(w().difficultyInfo, w().difficultyInfoAr.back());
}

// Without a Kill in between, a second call must find the scene built and add nothing. The button
// total is 8 for the frames and 2 for the switches, so 10, or 12 with the leaderboard pair.
TEST_P(WindowDisplayTest, InitializeWindowTwiceWithoutKillBuildsTheSceneOnce) {
    w().initializeWindow(Global::GAMESCREEN_ID);
    const int children = layer().numChildren();
    w().initializeWindow(Global::GAMESCREEN_ID);
    EXPECT_EQ(layer().numChildren(), children);
    // Frame buttons and the two toggles, and the leaderboard pair where the title has it.
    EXPECT_EQ(w().buttonAr.size(), title::WindowStyle::current().leaderboards ? 12u : 10u);
    // Now the other scene is asked for while the level's widgets still exist. Two calls must still
    // give 5 slots, not 10.
    w().initializeWindow(Global::MAINMENU_ID);
    w().initializeWindow(Global::MAINMENU_ID);
    EXPECT_EQ(w().chooseSlotAr.size(), 5u);
    EXPECT_EQ(w().playerNameAr.size(), 5u);
    EXPECT_EQ(w().modeTextAr.size(), 3u);
}

TEST_P(WindowDisplayTest, EveryWidgetIsBuiltHiddenFromTheWindowsAtlas) {
    // Opened before the first build, so that the trace lines of both scenes are collected for the
    // count at the end.
    platform::runtime::Trace::Capture capture;
    w().initializeWindow(Global::MAINMENU_ID);
    for (const DisplayObject* o : titleScreenStack()) EXPECT_FALSE(o->visible()) << o->name();
    // The first scene is removed before the second is built, so each stack is judged by itself.
    w().Kill(Global::MAINMENU_ID);
    w().initializeWindow(Global::GAMESCREEN_ID);
    for (const DisplayObject* o : levelSceneStack()) EXPECT_FALSE(o->visible()) << o->name();
    ASSERT_TRUE(w().windowsAtlas);
    EXPECT_GT(w().widgetBG->width(), 0.f);
    EXPECT_GT(w().smallWidgetBG->width(), 0.f);
    EXPECT_GT(w().buttonLeft->_image->width(), 0.f);
    if (title::WindowStyle::current().leaderboards) {
        ASSERT_TRUE(w().leaderBoardBtn && w().submitScoreBtn);
        EXPECT_EQ(w().leaderBoardBtn->idx, TNonStateButton::LEADERBOARD_BUTTON);
        EXPECT_EQ(w().submitScoreBtn->idx, TNonStateButton::SUBMIT_SCORE_BUTTON);
    } else {
        EXPECT_FALSE(w().leaderBoardBtn || w().submitScoreBtn);
    }
    // Every frame the layer asks for is in the generated atlas.
    EXPECT_EQ(capture.count("has no frame"), 0u);
}

// Windows anchored to each widget, as the window table gives them.
const std::vector<uint32_t> kSmallFrameWindows = {1,  3,  5,  6,  7,  8,  9,  10, 11, 12, 13, 15, 16, 17,
                                                  21, 22, 23, 24, 25, 27, 29, 30, 31, 32, 39, 40, 62};
const std::vector<uint32_t> kLargeFrameWindows = {4,  28, 33, 34, 35, 36, 37, 38, 41, 42, 43, 44, 45,
                                                  46, 47, 48, 49, 50, 51, 52, 53, 59, 60, 61, 70};
// These windows hang on the first choice slot. Together the three lists hold 27 + 25 + 5 = 57 ids,
// the total the next test counts.
const std::vector<uint32_t> kSlotWindows = {2, 18, 19, 20, 26};

TEST_P(WindowDisplayTest, ShowWindowPutsTheDimLayerDirectlyBeneathTheAnchor) {
    // The title screen is used because it is the scene that has the choice slots as well as both
    // frames, so all three anchors exist.
    w().initializeWindow(Global::MAINMENU_ID);
    const std::vector<std::pair<const std::vector<uint32_t>*, const DisplayObject*>> groups = {
        {&kSmallFrameWindows, w().smallWidgetBG.get()},
        {&kLargeFrameWindows, w().widgetBG.get()},
        {&kSlotWindows, w().chooseSlotAr.front().get()}};
    size_t ids = 0;
    for (const auto& [list, anchor] : groups) {
        for (uint32_t id : *list) {
            // Hidden again before each id; otherwise the dim layer shown for the previous window
            // would pass the visibility check for this one.
            w()._blackScreen->setVisible(false);
            w().showWindow(int32_t(id));
            EXPECT_EQ(w().activeState, id);
            EXPECT_TRUE(w()._blackScreen->visible()) << "window " << id;
            // With the anchor at index 20, the dim layer has to be at 19: whatever lies lower is
            // dimmed, and the anchor with everything above it is not.
            EXPECT_EQ(indexOf(w()._blackScreen.get()) + 1, indexOf(anchor))
                << "window " << id << " should lie directly over the dim layer at " << anchor->name();
            EXPECT_EQ(w().anchorOf(id), anchor) << "window " << id;
            ++ids;
        }
    }
    EXPECT_EQ(ids, 57u) << "every window id but 14";
}

TEST_P(WindowDisplayTest, AnIdWithoutAWindowOnlySetsTheIdAndEnablesTheSixFrameButtons) {
    w().initializeWindow(Global::MAINMENU_ID);
    const int dimAt = indexOf(w()._blackScreen.get());
    // Besides 14 and 0, these ids come from the gaps in the window lists (54 and 58 between 53 and
    // 59, 63 and 69 between 62 and 70) and from beyond their end.
    for (int32_t id : {14, 0, 54, 58, 63, 69, 71, 255}) {
        // Everything is disabled first, so a button found enabled afterwards was enabled by this
        // showWindow call. The two close buttons must still be disabled at the end.
        for (auto& b : w().buttonAr) b->enabled(false);
        w().showWindow(id);
        EXPECT_EQ(w().activeState, uint32_t(id));
        EXPECT_FALSE(w()._blackScreen->visible()) << id;
        EXPECT_EQ(indexOf(w()._blackScreen.get()), dimAt) << id;
        EXPECT_EQ(w().anchorOf(uint32_t(id)), nullptr) << id;
        for (auto* b : {&w().buttonLeft, &w().buttonRight, &w().uniButton, &w().smallButtonLeft,
                        &w().smallButtonRight, &w().smallUniButton})
            EXPECT_TRUE((*b)->enabled()) << (*b)->name() << " after " << id;
        EXPECT_FALSE(w().closeButton->enabled()) << id;
        EXPECT_FALSE(w().smallCloseButton->enabled()) << id;
    }
    for (const DisplayObject* o : titleScreenStack()) EXPECT_FALSE(o->visible()) << o->name();
}

TEST_P(WindowDisplayTest, ASmallWindowOverALargeOneDimsItAndItsButtonsTakeNoTouch) {
    w().initializeWindow(Global::GAMESCREEN_ID);
    w().showWindow(TWindowState::PAUSE_GAME);
    // What the pause window's own step would show.
    w().widgetBG->setVisible(true);
    w().buttonLeft->setVisible(true);
    w().buttonLeft->idx = TNonStateButton::MAINMENU_BUTTON;
    // The hit object may be a part of the button, such as its picture or label, so the check
    // accepts any descendant of the button.
    EXPECT_TRUE(w().buttonLeft->isSelfOrAncestorOf(hitAt(*w().buttonLeft)));

    // This window uses the small frame, whose widgets lie above the large frame's. The dim layer
    // moves up between the two and so covers the large window's buttons, although they stay
    // visible and enabled.
    w().showWindow(TWindowState::EXIT_WINDOW);
    EXPECT_TRUE(w().widgetBG->visible()) << "showWindow hides nothing";
    EXPECT_TRUE(w().buttonLeft->visible());
    EXPECT_LT(indexOf(w().buttonLeft.get()), indexOf(w()._blackScreen.get()));
    EXPECT_EQ(hitAt(*w().buttonLeft), w()._blackScreen.get());
    touch(*w().buttonLeft, TouchPhase::began);
    EXPECT_TRUE(w().presses.empty());

    // Shown again, the large window lies above the dim layer once more.
    w().showWindow(TWindowState::PAUSE_GAME);
    // The same touch now gets through, because the dim layer has gone back beneath the large
    // frame. The recorded 28 is the id of the pause window.
    touch(*w().buttonLeft, TouchPhase::began);
    EXPECT_EQ(w().presses, (std::vector<std::pair<uint32_t, uint32_t>>{{TNonStateButton::MAINMENU_BUTTON, 28u}}));
}

TEST_P(WindowDisplayTest, AChoiceWindowWithoutItsSlotsShowsNoDimLayer) {
    // The level scene has no choice slots, so this window has no anchor to put the dim layer
    // under. The window id is set all the same.
    w().initializeWindow(Global::GAMESCREEN_ID);
    w().showWindow(TWindowState::CHANGE_PLAYER);
    EXPECT_EQ(w().activeState, TWindowState::CHANGE_PLAYER);
    EXPECT_FALSE(w()._blackScreen->visible());
}

TEST_P(WindowDisplayTest, ButtonsActAtTouchDownByIdAndWindow) {
    w().initializeWindow(Global::GAMESCREEN_ID);
    w().showWindow(TWindowState::ARCADE_LEVEL_COMPLETE);
    // A third button of the level scene: the leaderboard where the title has it.
    const auto third = w().leaderBoardBtn ? w().leaderBoardBtn : w().soundButton;
    for (auto* b : {&w().buttonLeft, &w().buttonRight}) (*b)->setVisible(true);
    third->setVisible(true);
    // The leaderboard button gets its id when it is built; the sound button is given one here, so
    // that its press can be told apart.
    if (!w().leaderBoardBtn) third->idx = TNonStateButton::SOUND_BUTTON;
    w().buttonLeft->idx = TNonStateButton::MAINMENU_BUTTON;
    w().buttonRight->idx = TNonStateButton::NEXT_LEVEL;

    // Three phases other than began, all on a visible button that has an id, so a press recorded
    // here could only come from the phase.
    touch(*w().buttonRight, TouchPhase::moved);
    touch(*w().buttonRight, TouchPhase::stationary);
    touch(*w().buttonRight, TouchPhase::ended);
    EXPECT_TRUE(w().presses.empty()) << "only a touch going down acts";

    touch(*w().buttonRight, TouchPhase::began);
    touch(*w().buttonLeft, TouchPhase::began);
    touch(*third, TouchPhase::began);
    using P = std::vector<std::pair<uint32_t, uint32_t>>;
    const uint32_t thirdId = w().leaderBoardBtn ? TNonStateButton::LEADERBOARD_BUTTON : TNonStateButton::SOUND_BUTTON;
    EXPECT_EQ(w().presses, (P{{TNonStateButton::NEXT_LEVEL, 36u},
                              {TNonStateButton::MAINMENU_BUTTON, 36u},
                              {thirdId, 36u}}));

    // A touch on the label acts for its button.
    w().presses.clear();
    const auto b = w().buttonRight->_text->getBounds(canvas_.get());
    // Aims 5 units inside the label's left edge and not at the button's centre. The event bubbles
    // from the object hit up to the button, which then acts with its own id.
    touchAt(b.x + 5, b.y + b.height / 2, TouchPhase::began);
    EXPECT_EQ(w().presses, (P{{TNonStateButton::NEXT_LEVEL, 36u}}));
}

TEST_P(WindowDisplayTest, UnsetBonusLevelAndDisabledButtonsDoNothing) {
    w().initializeWindow(Global::GAMESCREEN_ID);
    w().showWindow(TWindowState::LEVEL_COMPLETE);
    w().smallButtonLeft->setVisible(true);
    // Neither 0, the unset id, nor BONUS_LEVEL may get as far as actOnButton, where the presses
    // are recorded. The filter therefore has to sit before that call.
    for (uint32_t id : {0u, TNonStateButton::BONUS_LEVEL}) {
        w().smallButtonLeft->idx = id;
        touch(*w().smallButtonLeft, TouchPhase::began);
    }
    EXPECT_TRUE(w().presses.empty());

    w().smallButtonLeft->idx = TNonStateButton::YES_BUTTON;
    w().smallButtonLeft->enabled(false);
    // A disabled button drops out of the hit test altogether, so the touch that follows goes to
    // something else.
    EXPECT_FALSE(w().smallButtonLeft->isSelfOrAncestorOf(hitAt(*w().smallButtonLeft)));
    touch(*w().smallButtonLeft, TouchPhase::began);
    EXPECT_TRUE(w().presses.empty());

    // The next window enables it again.
    w().showWindow(TWindowState::LEVEL_COMPLETE);
    // The button kept its id and its visibility; showWindow only had to enable it for the same
    // touch to count.
    touch(*w().smallButtonLeft, TouchPhase::began);
    EXPECT_EQ(w().presses.size(), 1u);
}

TEST_P(WindowDisplayTest, NoButtonActsBetweenKillAndTheNextInitializeWindow) {
    w().initializeWindow(Global::MAINMENU_ID);
    w().showWindow(TWindowState::EXIT_WINDOW);
    w().smallButtonLeft->setVisible(true);
    w().smallButtonLeft->idx = TNonStateButton::CONFIRMEXIT_BUTTON;
    w().chooseSlotAr.front()->setVisible(true);
    touch(*w().smallButtonLeft, TouchPhase::began);
    EXPECT_EQ(w().presses.size(), 1u);

    w().hideAllWindow(Global::MAINMENU_ID);
    w().Kill(Global::MAINMENU_ID);
    // Frame buttons remain on the layer after Kill and can be shown again. The dim layer is hidden
    // so that it cannot be what stops the touch: the press count staying at 1 is then due to the
    // button.
    w()._blackScreen->setVisible(false);
    w().smallButtonLeft->setVisible(true);
    touch(*w().smallButtonLeft, TouchPhase::began);
    EXPECT_EQ(w().presses.size(), 1u);
    EXPECT_TRUE(w().chooseSlotAr.empty());

    w().initializeWindow(Global::GAMESCREEN_ID);
    w().smallButtonLeft->setVisible(true);
    // No showWindow comes before this touch, so initializeWindow alone is enough to make the
    // button act again.
    touch(*w().smallButtonLeft, TouchPhase::began);
    EXPECT_EQ(w().presses.size(), 2u);
}

TEST_P(WindowDisplayTest, SlotTouchesGoToTheSlotHandler) {
    w().initializeWindow(Global::MAINMENU_ID);
    w().showWindow(TWindowState::CHANGE_PLAYER);
    w().chooseSlotAr[2]->setVisible(true);
    // A slot takes its own route: chooseGameSetting is called, and actOnButton is not.
    touch(*w().chooseSlotAr[2], TouchPhase::began);
    EXPECT_EQ(w().slotTouches, 1);
    EXPECT_TRUE(w().presses.empty());
}

TEST_P(WindowDisplayTest, KillDoesNothingWhileTheLoadRuns) {
    w().initializeWindow(Global::MAINMENU_ID);
    // The flag is set by hand to imitate a running load. Kill must then leave the lists and single
    // widgets alone; once the flag is cleared, the same call empties the lists and nulls the
    // pointers.
    w().onLoadProgress = true;
    w().Kill(Global::MAINMENU_ID);
    EXPECT_EQ(w().chooseSlotAr.size(), 5u);
    EXPECT_TRUE(w().redText);
    w().onLoadProgress = false;
    w().Kill(Global::MAINMENU_ID);
    EXPECT_TRUE(w().chooseSlotAr.empty());
    EXPECT_FALSE(w().redText);
    EXPECT_FALSE(w().picture);
    EXPECT_FALSE(w().word);
}

TEST_P(WindowDisplayTest, HideAllWindowHidesTheFrameWidgetsOfItsScene) {
    w().hideAllWindow(Global::MAINMENU_ID);  // nothing built yet: nothing to hide
    w().initializeWindow(Global::GAMESCREEN_ID);
    auto showAll = [&] {
        for (const DisplayObject* o : levelSceneStack()) const_cast<DisplayObject*>(o)->setVisible(true);
    };
    // The widgets that no hideAllWindow call in this test hides. In a title without the
    // leaderboard pair two entries are null, which does no harm because the level stack then holds
    // no such entry to compare.
    const std::vector<const DisplayObject*> kept = {w()._blackScreen.get(), w().relaxText.get(),
                                                    w().relaxButton.get(), w().leaderBoardBtn.get(),
                                                    w().submitScoreBtn.get()};
    const std::vector<const DisplayObject*> levelOnly = {w().arcadeBonusScoreTextSmall.get(), w().soundText.get(),
                                                         w().soundButton.get()};
    showAll();
    // This id hides nothing here. MAINMENU_ID, used next, hides the frame widgets even though the
    // level scene is the one built, but leaves the three in levelOnly; GAMESCREEN_ID hides those
    // as well.
    w().hideAllWindow(Global::MATCH3SCREEN_ID);
    for (const DisplayObject* o : levelSceneStack()) EXPECT_TRUE(o->visible()) << o->name();

    w().hideAllWindow(Global::MAINMENU_ID);
    for (const DisplayObject* o : levelSceneStack()) {
        const bool stays = std::count(kept.begin(), kept.end(), o) || std::count(levelOnly.begin(), levelOnly.end(), o);
        EXPECT_EQ(o->visible(), stays) << o->name();
    }
    showAll();
    w().hideAllWindow(Global::GAMESCREEN_ID);
    for (const DisplayObject* o : levelSceneStack())
        EXPECT_EQ(o->visible(), bool(std::count(kept.begin(), kept.end(), o))) << o->name();
}

TEST_P(WindowDisplayTest, ReloadTextKeepsTheText) {
    w().initializeWindow(Global::MAINMENU_ID);
    // An empty text, a real line break, a single backslash (written as two in the source) and a
    // text with spaces, a colon and a comma: a reload that escaped, trimmed or parsed its text
    // would change one of them.
    for (const char* text : {"", "Two\nlines", "a\\b", "Score : 1,234"}) {
        title::ExtendTextField& field = *w().widgetNotifInfo;
        static_cast<platform::gpu2d::TextField&>(field).setText(text);
        w().reloadText(field);
        EXPECT_EQ(field.text(), text);
    }
}

// A window key's text as the title has it: its text file, or Caldrin's own table.
std::string titleText(const std::string& key) {
    // Expected words are looked up, not written into the tests. A missing key could make two empty
    // texts match, so some callers first assert that the text is not empty.
    if (!title::TitleProfile::current().hasLanguageXml) return title::CaldrinTexts::get(key);
    return title::UIText().get(key);
}

TEST_P(WindowDisplayTest, FirstTextsAndListsComeFromTheTitlesTexts) {
    // The title screen comes and goes first, so the texts and lists are read after a change of
    // scene.
    w().initializeWindow(Global::MAINMENU_ID);
    w().Kill(Global::MAINMENU_ID);
    w().initializeWindow(Global::GAMESCREEN_ID);
    const bool ownTexts = !title::TitleProfile::current().hasLanguageXml;
    ASSERT_FALSE(titleText("W_yes_button").empty());
    ASSERT_FALSE(titleText("W_no_button").empty());
    EXPECT_EQ(w().buttonLeft->_text->text(), titleText("W_yes_button"));
    EXPECT_EQ(w().smallButtonRight->_text->text(), titleText("W_no_button"));
    EXPECT_EQ(w().uniButton->_text->text(), titleText("W_moregames_button"));
    // A close button drawn as a picture carries no caption.
    EXPECT_EQ(w().closeButton->_text->text(),
              title::WindowStyle::current().closeButtonFrame.empty() ? titleText("W_cancel_button") : "");
    EXPECT_EQ(w().widgetNotifMenu->text(), titleText("W_exit_title"));
    EXPECT_EQ(w().soundText->text(), titleText("W_sound_text_only"));
    EXPECT_EQ(w().relaxButton->_text->text(),
              titleText(title::TGlobalClass::relaxModeOn ? "W_on_button" : "W_off_button"));
    if (w().leaderBoardBtn) {
        EXPECT_EQ(w().leaderBoardBtn->_text->text(), "Leaderboard");
        EXPECT_EQ(w().submitScoreBtn->_text->text(), "Submit Score");
    }
    // A title with its own table is compared with that table as a whole and ends here; the
    // numbered keys below are looked up in the text file.
    if (ownTexts) {
        EXPECT_EQ(w().helpTitle, title::CaldrinTexts::helpTitle());
        EXPECT_EQ(w().helpInfo, title::CaldrinTexts::helpInfo());
        EXPECT_EQ(w().match3ItemType, title::CaldrinTexts::match3ItemType());
        return;
    }
    const title::UIText texts;
    ASSERT_FALSE(texts.get("Help_Title_13").empty());
    // The lists count from 0 and the keys from 1, so entry 0 is Help_Title_1 and entry 12 is
    // Help_Text_13.
    ASSERT_EQ(w().helpTitle.size(), 13u);
    ASSERT_EQ(w().helpInfo.size(), 13u);
    EXPECT_EQ(w().helpTitle[0], texts.get("Help_Title_1"));
    EXPECT_EQ(w().helpInfo[12], texts.get("Help_Text_13"));
    // Here entry 0 is a blank, which makes the index equal to the key's number: nine entries for
    // the keys 1 to 8.
    ASSERT_EQ(w().match3ItemType.size(), 9u);
    EXPECT_EQ(w().match3ItemType[0], "");
    EXPECT_EQ(w().match3ItemType[8], texts.get("Match3_Items_8"));
}

TEST_P(WindowDisplayTest, RelaxSwitchCaptionFollowsTheRelaxOption) {
    for (bool relax : {true, false}) {
        // The option is set before the scene is built, and Kill ends each pass. Without that Kill
        // the second pass would find the scene already built and would not show a caption made for
        // the new value.
        title::TGlobalClass::relaxModeOn = relax;
        w().initializeWindow(Global::GAMESCREEN_ID);
        ASSERT_FALSE(titleText(relax ? "W_on_button" : "W_off_button").empty());
        EXPECT_EQ(w().relaxButton->_text->text(), titleText(relax ? "W_on_button" : "W_off_button"));
        EXPECT_EQ(w().soundButton->_text->text(), titleText("W_on_button"));
        w().Kill(Global::GAMESCREEN_ID);
    }
}

INSTANTIATE_TEST_SUITE_P(Titles, WindowDisplayTest, testing::Values(TitleId::Selvane, TitleId::Orrick, TitleId::Caldrin),
                         [](const testing::TestParamInfo<TitleId>& info) { return titleName(info.param); });

// The look of the shared widgets in each title.
struct StyleCase {
    TitleId title;
    const char* buttonFont;
    // The inset is taken off the frame's width: a frame 500 wide with an inset of 100 gives a text
    // box 400 wide.
    float smallUniSize, smallUniScale, leaderboardSize, widgetNotifInfoInset, widgetNotifInfoHeight, notifInfoSize;
    const char* infoFont;
};

class WindowStyleTest : public WindowDisplayTest {};

// Any id but Orrick gets Selvane's values, so this suite is run for these two titles only.
const StyleCase& styleOf(TitleId id) {
    static const StyleCase selvane{TitleId::Selvane, "Merriweather", 27, 1.f, 32, 100, 400, 30, "Merriweather"};
    static const StyleCase orrick{TitleId::Orrick, "mulan 35", 35, 0.9f, 35, 200, 300, 45, "sortsmillgoudy"};
    return id == TitleId::Orrick ? orrick : selvane;
}

TEST_P(WindowStyleTest, WidgetsFollowTheTitlesArt) {
    const StyleCase& c = styleOf(GetParam());
    w().initializeWindow(Global::MAINMENU_ID);
    w().Kill(Global::MAINMENU_ID);
    w().initializeWindow(Global::GAMESCREEN_ID);
    ASSERT_TRUE(w().windowsAtlas);
    const auto picture = w().windowsAtlas->getTexture(GetParam() == TitleId::Orrick ? "button_1" : "button");
    ASSERT_TRUE(picture);
    for (auto& b : w().buttonAr) {
        EXPECT_EQ(b->_image->texture(), picture) << b->name();
        EXPECT_EQ(b->_text->fontName(), c.buttonFont) << b->name();
        EXPECT_EQ(b->_text->color(), 0xFFFFFFu) << b->name();
    }
    // Font sizes are whole numbers, which a float holds exactly, so they are compared directly.
    // Scales such as 0.9 have no exact float value, hence the tolerant comparison.
    EXPECT_EQ(w().smallUniButton->_text->fontSize(), c.smallUniSize);
    EXPECT_FLOAT_EQ(w().smallUniButton->scaleX(), c.smallUniScale);
    EXPECT_EQ(w().leaderBoardBtn->_text->fontSize(), c.leaderboardSize);
    EXPECT_EQ(w().submitScoreBtn->_text->fontSize(), 32.f);
    EXPECT_FLOAT_EQ(w().buttonLeft->scaleX(), 0.7f);
    EXPECT_FLOAT_EQ(w().uniButton->scaleX(), 0.9f);
    EXPECT_FLOAT_EQ(w().soundButton->scaleX(), 0.6f);
    EXPECT_EQ(w().widgetNotifInfo->boxWidth(), w().widgetBG->width() - c.widgetNotifInfoInset);
    EXPECT_EQ(w().widgetNotifInfo->boxHeight(), c.widgetNotifInfoHeight);
    EXPECT_EQ(w().widgetNotifInfo->fontName(), c.infoFont);
    EXPECT_EQ(w().notifInfo->fontSize(), c.notifInfoSize);
    EXPECT_EQ(w().widgetNotifMenu->boxWidth(), w().widgetBG->width());
    EXPECT_EQ(w().smallWidgetNotifMenu->boxWidth(), w().smallWidgetBG->width());
}

TEST_P(WindowStyleTest, OrrickResetsTheFrameTitlesAndSmallBodyAtEveryWindow) {
    w().initializeWindow(Global::GAMESCREEN_ID);
    const float size = w().smallWidgetNotifInfo->fontSize();
    // The three values are put out of place by hand before a window is shown. In Orrick showWindow
    // has to bring them back to 1, 1 and 30; in the other title it must leave 0.8, 0.9 and 45
    // untouched.
    w().widgetNotifMenu->setScaleX(0.8f);
    w().smallWidgetNotifMenu->setScaleX(0.9f);
    w().smallWidgetNotifInfo->setFontSize(45.f);
    w().showWindow(TWindowState::SHOW_MINIGAME);
    if (GetParam() == TitleId::Orrick) {
        EXPECT_EQ(size, 30.f);
        EXPECT_EQ(w().widgetNotifMenu->scaleX(), 1.f);
        EXPECT_EQ(w().smallWidgetNotifMenu->scaleX(), 1.f);
        EXPECT_EQ(w().smallWidgetNotifInfo->fontSize(), 30.f);
    } else {
        EXPECT_FLOAT_EQ(w().widgetNotifMenu->scaleX(), 0.8f);
        EXPECT_FLOAT_EQ(w().smallWidgetNotifMenu->scaleX(), 0.9f);
        EXPECT_EQ(w().smallWidgetNotifInfo->fontSize(), 45.f);
    }
}

INSTANTIATE_TEST_SUITE_P(Titles, WindowStyleTest, testing::Values(TitleId::Selvane, TitleId::Orrick),
                         [](const testing::TestParamInfo<TitleId>& info) { return titleName(info.param); });

}  // namespace
