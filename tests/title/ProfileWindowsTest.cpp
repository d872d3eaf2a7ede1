// The profile windows: creating a profile by typing its name, a used name,
// selecting and deleting profiles, and the name field's rules.
#include "WindowFlowFixture.h"

#include <pugixml.hpp>

#include "platform/runtime/KeyboardEvent.h"
#include "platform/runtime/Trace.h"
#include "title/windows/NameInputField.h"
#include "title/windows/UIText.h"

namespace {

using B = title::TNonStateButton;
using S = title::TWindowState;
using title::TitleId;
using title::TSaveGame;

// Drives the profile windows from the main menu through real button presses, slot taps and typed
// text. Two ways of counting meet in the checks: slots and choosenPlayerSlot start at 0, with -1
// for no choice, while TSaveGame::lastPlayer is the slot plus one, with 0 for no current player.
// Slot 1 is thus lastPlayer 2.
class ProfileWindowsTest : public WindowFlowFixture {
protected:
    void SetUp() override {
        WindowFlowFixture::SetUp();
        start(TitleId::Selvane, fenlow::Global::MAINMENU_ID);
    }
    void key(bool down, uint32_t code) {
        platform::runtime::KeyboardEvent e(down ? platform::runtime::KeyboardEvent::kKeyDown
                                                : platform::runtime::KeyboardEvent::kKeyUp,
                                           code);
        nativeStage_->dispatchEvent(e);
    }
    // Types as the desktop does: the key down, the text, the key up.
    void type(const std::string& text) {
        for (char c : text) {
            // The code names the key, not the character, so 'a' and 'A' both send 65; the case
            // travels in the text event. The cast keeps std::toupper defined for characters whose
            // char value is negative.
            const uint32_t code = c == ' ' ? 32 : uint32_t(std::toupper(static_cast<unsigned char>(c)));
            key(true, code);
            w().onTextInput(std::string(1, c));
            key(false, code);
        }
    }
    // Leaves the window state after the last press to the caller, since a used name ends in a
    // warning and a new one back at the profile list. A failed ASSERT here ends only this helper,
    // not the test that called it.
    void createNamed(const std::string& name) {
        w().showWindow(int32_t(S::CHANGE_PLAYER));
        press(w().buttonRight, B::CREATE_PLAYER_BUTTON);
        ASSERT_EQ(w().activeState, S::CREATE_NEW_PLAYER);
        type(name);
        press(w().smallButtonRight, B::YES_BUTTON);
    }
};

TEST_F(ProfileWindowsTest, ANewProfileIsTrimmedStoredHighlightedAndGetsTheExtraModes) {
    w().showWindow(int32_t(S::CHANGE_PLAYER));
    EXPECT_EQ(textOf(w().notifInfo), title::ExtendTextField::convertLineBreaks(w().text("W_no_profile_selected")));
    EXPECT_FALSE(w().buttonLeft->enabled());
    EXPECT_TRUE(w().buttonRight->enabled());
    // One button serves two purposes: it closes the window while no used slot is highlighted and
    // selects the player once one is.
    EXPECT_EQ(w().uniButton->idx, B::CANCEL_BUTTON);
    for (auto& name : w().playerNameAr) EXPECT_EQ(name->text(), w().text("W_empty_text"));

    press(w().buttonRight, B::CREATE_PLAYER_BUTTON);
    EXPECT_TRUE(w().inputName->visible());
    EXPECT_FALSE(w().smallButtonRight->enabled()) << "Done waits for a name";
    type("  ");
    EXPECT_EQ(w().inputName->text(), "") << "a name never starts with a blank";
    // The two trailing blanks are accepted by the field and only cut when the profile is stored,
    // which is why the stored name below is shorter than the typed one.
    type("Ann Lee  ");
    EXPECT_TRUE(w().smallButtonRight->enabled());
    press(w().smallButtonRight, B::YES_BUTTON);

    EXPECT_FALSE(w().inputName->visible());
    EXPECT_EQ(w().activeState, S::CHANGE_PLAYER);
    EXPECT_TRUE(TSaveGame::usedSlot[0]);
    EXPECT_EQ(TSaveGame::playerName[0], "Ann Lee");
    // Creating a profile also makes it the current one: slot 0 gives lastPlayer 1.
    EXPECT_EQ(TSaveGame::lastPlayer, 1);
    EXPECT_EQ(TSaveGame::currentPlayer.name, "Ann Lee");
    EXPECT_TRUE(TSaveGame::classicUnlocked[0] && TSaveGame::memoryUnlocked[0] && TSaveGame::survivalUnlocked[0] &&
                TSaveGame::memoryFlashUnlocked[0]);
    EXPECT_TRUE(w().chooseSlotAr[0]->selected);
    EXPECT_EQ(w().playerNameAr[0]->color(), 0xFF0000u);
    EXPECT_EQ(w().uniButton->idx, B::SELECT_PLAYER);
    EXPECT_TRUE(w().buttonLeft->enabled());
}

TEST_F(ProfileWindowsTest, AUsedNameWarnsOnlyAsTypedWithCaseAndBlanksCounting) {
    createNamed("Ann Lee");
    // The second attempt must stop before anything is stored, so slot 1 stays unused.
    createNamed("Ann Lee");
    EXPECT_EQ(w().activeState, S::USED_NAME_WARNING);
    EXPECT_FALSE(TSaveGame::usedSlot[1]);
    press(w().smallUniButton, B::OK_BUTTON);
    EXPECT_EQ(w().activeState, S::CREATE_NEW_PLAYER);
    // Confirming the warning returns to the name window with an empty field, so the refused name
    // has to be typed again in full.
    EXPECT_EQ(w().inputName->text(), "");
    press(w().smallButtonLeft, B::NO_BUTTON);
    EXPECT_EQ(w().activeState, S::CHANGE_PLAYER);

    // Typed with a blank after it, it is not the stored name: a second
    // profile, stored trimmed.
    createNamed("Ann Lee ");
    EXPECT_EQ(w().activeState, S::CHANGE_PLAYER);
    // The comparison uses the text as typed, "Ann Lee " with its blank, and trimming comes
    // afterwards. Two slots can therefore hold the same stored name; trimming before the
    // comparison would turn this case into a warning.
    EXPECT_TRUE(TSaveGame::usedSlot[1]);
    EXPECT_EQ(TSaveGame::playerName[1], "Ann Lee");

    createNamed("ann lee");
    EXPECT_EQ(w().activeState, S::CHANGE_PLAYER);
    EXPECT_EQ(TSaveGame::playerName[2], "ann lee");
    EXPECT_EQ(TSaveGame::lastPlayer, 3);
}

TEST_F(ProfileWindowsTest, SelectLoadsTheTappedProfileAndATapOnTheHighlightSelectsAtOnce) {
    createNamed("Ann");
    createNamed("Bob");
    ASSERT_EQ(TSaveGame::lastPlayer, 2);
    w().showWindow(int32_t(S::CHANGE_PLAYER));
    // Opening the window highlights the current player: lastPlayer 2 is slot 1.
    EXPECT_EQ(w().choosenPlayerSlot, 1);
    tapSlot(0);
    EXPECT_TRUE(w().chooseSlotAr[0]->selected);
    EXPECT_FALSE(w().chooseSlotAr[1]->selected);
    EXPECT_EQ(TSaveGame::lastPlayer, 2) << "a tap on another slot only highlights it";
    // An empty slot can be tapped too, but it offers nothing to select or delete.
    tapSlot(3);
    EXPECT_EQ(w().uniButton->idx, B::CANCEL_BUTTON) << "an empty slot offers Close";
    EXPECT_FALSE(w().buttonLeft->enabled());
    tapSlot(0);
    press(w().uniButton, B::SELECT_PLAYER);
    EXPECT_EQ(TSaveGame::lastPlayer, 1);
    EXPECT_EQ(TSaveGame::currentPlayer.name, "Ann");
    // Selecting closes the whole window: the dimming goes and the slots are hidden with it.
    EXPECT_FALSE(dimShown());
    EXPECT_FALSE(w().chooseSlotAr[0]->visible());

    w().showWindow(int32_t(S::CHANGE_PLAYER));
    tapSlot(1);
    // The second tap lands on the slot already highlighted and does the work of the select button,
    // so no button is pressed here.
    tapSlot(1);
    EXPECT_EQ(TSaveGame::currentPlayer.name, "Bob");
    EXPECT_FALSE(dimShown());
}

TEST_F(ProfileWindowsTest, WithNoCurrentPlayerTheFirstTapOnSlotZeroHighlightsItAndTheSecondSelects) {
    // After a restart with Ada in slot 0 and no current player (Bob, the
    // last one, was deleted), the fresh window layer's chosen slot is 0.
    TSaveGame::usedSlot[0] = true;
    TSaveGame::playerName[0] = "Ada";
    TSaveGame::lastPlayer = 0;
    ASSERT_EQ(w().choosenPlayerSlot, 0);
    w().showWindow(int32_t(S::CHANGE_PLAYER));
    // Opening the window must replace the initial 0 by -1. If 0 stayed, the first tap on slot 0
    // would look like a tap on the highlight and select Ada at once.
    EXPECT_EQ(w().choosenPlayerSlot, -1);
    tapSlot(0);
    EXPECT_TRUE(w().chooseSlotAr[0]->selected);
    EXPECT_EQ(TSaveGame::lastPlayer, 0) << "the first tap only highlights";
    tapSlot(0);
    EXPECT_EQ(TSaveGame::lastPlayer, 1);
    EXPECT_EQ(TSaveGame::currentPlayer.name, "Ada");
}

TEST_F(ProfileWindowsTest, AButtonWhoseTextIsMissingHasAnEmptyLabelAndIsLoggedOnce) {
    auto texts = std::make_shared<pugi::xml_document>();
    // The texts are copied and the copy is changed, so the document that was loaded keeps its
    // entry.
    texts->reset(*w().languageXML);
    texts->document_element().remove_child("W_create_button");
    w().languageXML = texts;
    platform::runtime::Trace::Capture capture;
    w().showWindow(int32_t(S::CHANGE_PLAYER));
    // Shown twice on purpose: the missing text is met both times, yet the log may hold only one
    // line about it.
    w().showWindow(int32_t(S::CHANGE_PLAYER));
    ASSERT_TRUE(w().buttonRight->_text);
    EXPECT_EQ(w().buttonRight->_text->text(), "");
    EXPECT_TRUE(w().buttonRight->visible()) << "the button is still there";
    EXPECT_EQ(capture.count("no \"W_create_button\""), 1u);
    EXPECT_EQ(w().buttonLeft->_text->text(), w().text("W_delete_button")) << "the other labels are unchanged";
    EXPECT_EQ(w().text("W_create_button"), "") << "other texts stay as the file has them";
}

TEST_F(ProfileWindowsTest, DeletingTheCurrentProfileLeavesNoPlayerAndAnotherKeepsTheCurrent) {
    createNamed("Ann");
    createNamed("Bob");
    // Bob (slot 1) is current; delete Ann first.
    w().showWindow(int32_t(S::CHANGE_PLAYER));
    tapSlot(0);
    press(w().buttonLeft, B::DELETE_PLAYER_BUTTON);
    EXPECT_EQ(w().activeState, S::DELETE_PLAYER);
    press(w().smallButtonRight, B::YES_BUTTON);
    // Deleting leaves a gap and moves no one up: Bob stays in slot 1 and lastPlayer stays 2.
    EXPECT_FALSE(TSaveGame::usedSlot[0]);
    EXPECT_EQ(TSaveGame::lastPlayer, 2);
    EXPECT_EQ(TSaveGame::currentPlayer.name, "Bob");
    EXPECT_TRUE(w().chooseSlotAr[1]->selected) << "the current player stays highlighted";

    // No tap is needed first, because the highlight has gone back to Bob after Ann's deletion.
    press(w().buttonLeft, B::DELETE_PLAYER_BUTTON);
    press(w().smallButtonLeft, B::NO_BUTTON);
    // Answering No leaves the profile and its highlight alone, so the delete button can be pressed
    // again straight away.
    EXPECT_TRUE(TSaveGame::usedSlot[1]);
    press(w().buttonLeft, B::DELETE_PLAYER_BUTTON);
    press(w().smallButtonRight, B::YES_BUTTON);
    EXPECT_FALSE(TSaveGame::usedSlot[1]);
    // With the current profile deleted no other takes its place, so the button falls back to
    // closing the window.
    EXPECT_EQ(TSaveGame::lastPlayer, 0);
    EXPECT_EQ(w().uniButton->idx, B::CANCEL_BUTTON);
    for (auto& slot : w().chooseSlotAr) EXPECT_FALSE(slot->selected);
}

// Tests the field by itself, without a window layer. Each row gives the typed text, what the field
// keeps of it and whether that counts as a name. In "Ann 2 Lee!" the digit goes but the blanks on
// both sides stay, so two stand in a row. In the row with bytes above 127 each accented letter is
// two bytes and both are dropped, leaving the plain t.
TEST(WindowNameField, TakesTwelveLettersAndBlanksOnly) {
    struct Case {
        const char* typed;
        const char* kept;
        bool hasName;
    };
    const Case cases[] = {
        {"Abcdefghijklm", "Abcdefghijkl", true},  // a 13th character is not taken
        {"Ann 2 Lee!", "Ann  Lee", true},         // digits and punctuation are not taken
        {" Ann", "Ann", true},                    // no leading blank
        {"A   ", "A   ", true},
        {"\xc3\xa9t\xc3\xa9", "t", true},  // letters outside a-z are not taken
        {"", "", false},
    };
    for (const Case& c : cases) {
        // A new field for each row, so that no text carries over from the row before.
        title::NameInputField field(300, 40, "Merriweather", 30);
        field.type(c.typed);
        EXPECT_EQ(field.text(), c.kept) << c.typed;
        EXPECT_EQ(field.hasName(), c.hasName) << c.typed;
    }
    title::NameInputField field(300, 40, "Merriweather", 30);
    field.type("Ab");
    field.backspace();
    field.backspace();
    // Two letters and three steps back: the third meets an empty field and must change nothing.
    field.backspace();
    EXPECT_EQ(field.text(), "");
}

}  // namespace
