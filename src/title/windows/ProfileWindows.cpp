/*
 * Runs the windows for choosing, creating and deleting player profiles. show() fills a window, and
 * act() takes its buttons and moves between the list, the name window and the warnings, mostly by
 * opening the next one through TWindowDisplay. Two marks track the choice in the list:
 * choosenPlayerSlot is the slot tapped last, used or empty, and the highlight marks a used slot
 * that can be selected. Slots count from 0, while TSaveGame::lastPlayer counts from 1. Selecting
 * loads the profile, updates the menu's greeting and closes the list before any menu rebuild.
 */
#include "title/windows/ProfileWindows.h"

#include "fenlow/Global.h"
#include "fenlow/cSprite.h"
#include "platform/gpu2d/Quad.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/Value.h"
#include "title/core/MenuNavigator.h"
#include "title/core/Settings.h"
#include "title/core/TGlobalClass.h"
#include "title/save/TSaveGame.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/NameInputField.h"
#include "title/windows/TNonStateButton.h"
#include "title/windows/TWindowDisplay.h"
#include "title/windows/TWindowState.h"
#include "title/windows/TitleScreenWindows.h"
#include "title/windows/UIText.h"
#include "title/core/WindowStyle.h"

namespace title {

namespace {

using B = TNonStateButton;
using S = TWindowState;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr float kListScale = 0.8f;
constexpr float kRowGap = 10.f;
constexpr float kCanvasWidth = 600.f, kCanvasHeight = 1024.f;

template <class T>
void hide(const std::shared_ptr<T>& widget) {
    if (widget) widget->setVisible(false);
}

bool validSlot(int32_t slot) { return slot >= 0 && slot < TSaveGame::kSlots; }

}  // namespace

bool ProfileWindows::anySlotUsed() {
    for (bool used : TSaveGame::usedSlot)
        if (used) return true;
    return false;
}

bool ProfileWindows::nameInUse(const std::string& name) {
    // The name as typed, blanks and case included.
    for (int slot = 0; slot < TSaveGame::kSlots; ++slot)
        if (TSaveGame::usedSlot[size_t(slot)] && TSaveGame::playerName[size_t(slot)] == name) return true;
    return false;
}

// Gives the first selected slot or -1. highlight() clears the old mark before it sets a new one,
// so at most one slot is selected through it.
int32_t ProfileWindows::highlighted() const {
    for (size_t k = 0; k < w_.chooseSlotAr.size(); ++k)
        if (w_.chooseSlotAr[k]->selected) return int32_t(k);
    return -1;
}

bool ProfileWindows::show(uint32_t id) {
    switch (id) {
    case S::CHANGE_PLAYER:
        layOutList();
        return true;
    case S::CREATE_NEW_PLAYER:
        showNameWindow();
        return true;
    case S::DELETE_PLAYER:
        if (w_.smallWidgetBG) w_.smallWidgetBG->setVisible(true);
        w_.showText(w_.smallWidgetNotifMenu, w_.text("W_delete_profile_title"));
        w_.showText(w_.smallWidgetNotifInfo, w_.text("W_delete_profile_info"));
        w_.setButton(w_.smallButtonLeft, "W_no_button", B::NO_BUTTON);
        w_.setButton(w_.smallButtonRight, "W_yes_button", B::YES_BUTTON);
        return true;
    case S::USED_NAME_WARNING:
        if (w_.smallWidgetBG) w_.smallWidgetBG->setVisible(true);
        w_.showText(w_.smallWidgetNotifMenu, w_.text("W_same_name_title"));
        w_.showText(w_.smallWidgetNotifInfo, w_.text("W_same_name_info"));
        w_.setButton(w_.smallUniButton, "W_ok_button", B::OK_BUTTON);
        return true;
    default:
        return false;
    }
}

// One button serves two purposes: it selects while a used slot is highlighted and closes the list
// otherwise. Its id changes with its label, and act() goes by that id.
void ProfileWindows::setCentre(bool select) {
    if (select) w_.setButton(w_.uniButton, "W_select_button", B::SELECT_PLAYER);
    else w_.setButton(w_.uniButton, "W_close_button", B::CANCEL_BUTTON);
}

void ProfileWindows::clearHighlight() {
    for (auto& slot : w_.chooseSlotAr) slot->selected = false;
    for (auto& name : w_.playerNameAr) name->setColor(kWhite);
}

// A slot out of range ends with nothing highlighted, because the old mark is cleared before the
// check.
void ProfileWindows::highlight(int32_t slot) {
    clearHighlight();
    if (!validSlot(slot) || size_t(slot) >= w_.chooseSlotAr.size()) return;
    w_.chooseSlotAr[size_t(slot)]->selected = true;
    if (size_t(slot) < w_.playerNameAr.size())
        w_.playerNameAr[size_t(slot)]->setColor(WindowStyle::current().chosenNameColor);
}

// Starts the list from a neutral state, then applies the current profile on top if there is one.
// The order matters: later steps overwrite the hint text and button states set earlier.
void ProfileWindows::layOutList() {
    w_.showText(w_.notifMenu, w_.text("W_select_profile_title"));
    if (w_.notifInfo) w_.notifInfo->setColor(WindowStyle::current().profileHintColor);
    w_.showText(w_.notifInfo, w_.text("W_select_profile_info"));
    clearHighlight();
    // A slot chosen on an earlier list would make the first tap on it count
    // as the second.
    w_.choosenPlayerSlot = -1;
    for (size_t k = 0; k < w_.chooseSlotAr.size() && k < size_t(TSaveGame::kSlots); ++k) {
        auto& slot = w_.chooseSlotAr[k];
        // The widget carries its slot number.
        slot->idx = int32_t(k);
        slot->setScaleX(kListScale);
        slot->setScaleY(kListScale);
        slot->setVisible(true);
        if (k < w_.playerNameAr.size())
            w_.showText(w_.playerNameAr[k], TSaveGame::usedSlot[k] ? TSaveGame::playerName[k] : w_.text("W_empty_text"));
    }
    // With no slot free there is nowhere to put a new profile, so Create is disabled.
    bool allUsed = true;
    for (bool used : TSaveGame::usedSlot) allUsed = allUsed && used;
    w_.setButton(w_.buttonLeft, "W_delete_button", B::DELETE_PLAYER_BUTTON);
    // Delete stays off until a used slot is chosen, either by the current profile below or by a
    // tap.
    w_.buttonLeft->enabled(false);
    w_.setButton(w_.buttonRight, "W_create_button", B::CREATE_PLAYER_BUTTON);
    w_.buttonRight->enabled(!allUsed);
    setCentre(true);
    // Comes after the slots are scaled, since the column is built from their measured sizes.
    placeRows();

    // A lastPlayer of 3 means slot 2, and 0 means no player, which would give slot -1.
    const int32_t current = TSaveGame::lastPlayer - 1;
    if (TSaveGame::lastPlayer > 0 && validSlot(current) && TSaveGame::usedSlot[size_t(current)]) {
        w_.buttonLeft->enabled(true);
        highlight(current);
        // Where secondTapSelects is set, this makes a first tap on the current profile select it.
        w_.choosenPlayerSlot = current;
        w_.showText(w_.notifInfo, w_.text("W_profile_selected1") + " " + TSaveGame::playerName[size_t(current)] +
                                      "\n" + w_.text("W_profile_selected2"));
    }
    // No current profile could be marked, so the centre button falls back to closing the list.
    if (highlighted() < 0) {
        setCentre(false);
        w_.showText(w_.notifInfo, w_.text("W_select_profile_info"));
    }
    // Placed last so that it replaces the general hint when there are no profiles at all.
    if (!anySlotUsed()) w_.showText(w_.notifInfo, w_.text("W_no_profile_selected"));
}

// The five smaller slots in a column under the body, then the centre button
// and the side buttons under them; closing the list puts them all back.
void ProfileWindows::placeRows() {
    // With the body at y 200 and 100 high, the first row starts at 310. Rows 80 high then follow
    // every 90, so five of them put the centre button at 760, and if that is 90 high the side
    // buttons land at 860.
    float y = w_.notifInfo ? w_.notifInfo->y() + w_.notifInfo->boxHeight() + kRowGap : 0.f;
    for (size_t k = 0; k < w_.chooseSlotAr.size(); ++k) {
        auto& slot = *w_.chooseSlotAr[k];
        slot.setX((kCanvasWidth - slot.width()) / 2);
        slot.setY(y);
        if (k < w_.playerNameAr.size()) {
            auto& name = *w_.playerNameAr[k];
            // The label is centred in its slot by its box, not by the length of the name: a slot
            // at x 100 and 400 wide with a box of 300 puts it at 150.
            name.setX(slot.x() + (slot.width() - name.boxWidth()) / 2);
            name.setY(slot.y() + (slot.height() - name.boxHeight()) / 2);
        }
        y += slot.height() + kRowGap;
    }
    if (!w_.uniButton || !w_.buttonLeft || !w_.buttonRight) return;
    w_.uniButton->setX((kCanvasWidth - w_.uniButton->width()) / 2);
    w_.uniButton->setY(y);
    const float sides = y + w_.uniButton->height() + kRowGap;
    w_.buttonLeft->setY(sides);
    w_.buttonRight->setY(sides);
}

void ProfileWindows::showNameWindow() {
    if (w_.smallWidgetBG) w_.smallWidgetBG->setVisible(true);
    w_.showText(w_.smallWidgetNotifMenu, w_.text("W_create_profile_title"));
    w_.showText(w_.smallWidgetNotifInfo, w_.text("W_create_profile_info"));
    w_.setButton(w_.smallButtonLeft, "W_cancel_button", B::NO_BUTTON);
    w_.setButton(w_.smallButtonRight, "W_done_button", B::YES_BUTTON);
    // The field is emptied below, so there is no name to accept yet.
    w_.smallButtonRight->enabled(false);
    if (auto& field = w_.inputName) {
        field->clear();
        // Drawn on the canvas, so the stage's own scale is already applied.
        const float frameMid = w_.smallWidgetBG ? w_.smallWidgetBG->y() + w_.smallWidgetBG->height() / 2
                                                : kCanvasHeight / 2;
        field->setX((kCanvasWidth - field->width()) / 2);
        // Sits 15 under the middle of the small frame: a frame at y 300 with height 400 gives 515.
        // Without a frame the middle of the canvas is used, giving 527.
        field->setY(frameMid + 15.f);
        field->setVisible(true);
        field->focused = true;
    }
}

// Returns true for any button while one of these four windows is active, so a press without a
// meaning there is still taken.
bool ProfileWindows::act(uint32_t buttonId) {
    const uint32_t id = w_.activeState;
    if (id == S::CHANGE_PLAYER) {
        if (buttonId == B::SELECT_PLAYER) select();
        else if (buttonId == B::CANCEL_BUTTON) closeListAndGreet();
        else if (buttonId == B::DELETE_PLAYER_BUTTON) w_.showWindow(int32_t(S::DELETE_PLAYER));
        else if (buttonId == B::CREATE_PLAYER_BUTTON) w_.showWindow(int32_t(S::CREATE_NEW_PLAYER));
        return true;
    }
    if (id == S::DELETE_PLAYER) {
        if (buttonId != B::NO_BUTTON && buttonId != B::YES_BUTTON) return true;
        w_.hideDim();
        w_.hideSmallFrame();
        if (buttonId == B::YES_BUTTON) {
            // The slot comes from choosenPlayerSlot, which clearHighlight() does not touch but the
            // reopened list resets to -1.
            const int32_t slot = w_.choosenPlayerSlot;
            clearHighlight();
            if (validSlot(slot)) {
                // Compared before the slot is cleared, so the answer does not depend on what
                // clearing does to lastPlayer.
                const bool wasCurrent = slot == TSaveGame::lastPlayer - 1;
                TSaveGame::clear(slot);
                if (wasCurrent) greetNoPlayer();
            }
        }
        w_.showWindow(int32_t(S::CHANGE_PLAYER));
        return true;
    }
    if (id == S::CREATE_NEW_PLAYER) {
        if (buttonId != B::NO_BUTTON && buttonId != B::YES_BUTTON) return true;
        w_.hideDim();
        w_.hideSmallFrame();
        // Copied out before another window opens, because showing the name window again empties
        // the field.
        const std::string typed = w_.inputName ? w_.inputName->text() : std::string();
        if (w_.inputName) {
            w_.inputName->setVisible(false);
            w_.inputName->focused = false;
        }
        if (buttonId == B::NO_BUTTON) {
            w_.showWindow(int32_t(S::CHANGE_PLAYER));
        } else if (nameInUse(typed)) {
            w_.showWindow(int32_t(S::USED_NAME_WARNING));
        } else {
            createProfileNamed(typed);
        }
        return true;
    }
    if (id == S::USED_NAME_WARNING) {
        if (buttonId == B::OK_BUTTON) {
            w_.hideDim();
            w_.hideSmallFrame();
            w_.showWindow(int32_t(S::CREATE_NEW_PLAYER));
            w_.titleWindows_->retireNextNotice();
        }
        return true;
    }
    return false;
}

// Puts the profile in the first free slot and loads it. If no slot is free or the name is blank
// nothing is stored, and the list opens again in either case.
void ProfileWindows::createProfileNamed(const std::string& typed) {
    const std::string name = UIText::trim(typed);
    int32_t slot = -1;
    for (int32_t k = 0; k < TSaveGame::kSlots && slot < 0; ++k)
        if (!TSaveGame::usedSlot[size_t(k)]) slot = k;
    // A blank name cannot be stored (Done stays disabled for one).
    if (slot >= 0 && !name.empty()) {
        TSaveGame::usedSlot[size_t(slot)] = true;
        TSaveGame::playerName[size_t(slot)] = name;
        // Stored counting from 1, so slot 0 becomes 1 and stays distinct from 0 for no player. The
        // list opened at the end reads this to highlight the new profile.
        TSaveGame::lastPlayer = slot + 1;
        TSaveGame::store().data()["lastPlayer"] = platform::runtime::Value(slot + 1);
        TSaveGame::loadPlayer(slot);
        // Otherwise only the hidden profile name opens the extra modes, with
        // no notice.
        if (WindowStyle::current().newProfileGetsModes ||
            (!Settings::hiddenProfileName.empty() && name == Settings::hiddenProfileName)) {
            // The unlocks go to currentPlayer, so the new slot has to be loaded before this point,
            // and save() has to follow.
            TPlayer& player = TSaveGame::currentPlayer;
            player.classicUnlock = player.memoryUnlock = player.survivalUnlock = player.memoryFlashUnlock = true;
            TSaveGame::save();
        }
    }
    w_.showWindow(int32_t(S::CHANGE_PLAYER));
}

// Handles a tap on a row. The first tap on a used slot highlights it and offers Select; a tap on
// an empty one clears the highlight and turns the centre button into Close.
void ProfileWindows::chooseSlot(int32_t slot) {
    if (!validSlot(slot)) return;
    if (slot == w_.choosenPlayerSlot && WindowStyle::current().secondTapSelects) {
        // An empty slot can be tapped twice as well, but it has no highlight, so nothing is
        // selected.
        if (highlighted() >= 0) select();
        return;
    }
    w_.choosenPlayerSlot = slot;
    clearHighlight();
    if (TSaveGame::usedSlot[size_t(slot)]) {
        w_.buttonLeft->enabled(true);
        w_.uniButton->enabled(true);
        highlight(slot);
        setCentre(true);
        w_.showText(w_.notifInfo, w_.text("W_profile_selected1") + " " + TSaveGame::playerName[size_t(slot)] +
                                      "\n" + w_.text("W_profile_selected2"));
    } else {
        w_.buttonLeft->enabled(false);
        setCentre(false);
        w_.showText(w_.notifInfo, anySlotUsed() ? "Select a Profile you want to play"
                                                : "Create new profile by tapping\nCreate button below");
    }
}

void ProfileWindows::closeList() {
    w_.hideDim();
    hide(w_.notifMenu);
    hide(w_.notifInfo);
    for (auto& b : {w_.uniButton, w_.buttonLeft, w_.buttonRight}) hide(b);
    clearHighlight();
    w_.hideChoiceWidgets();
    // The pause window uses this same button for its main menu entry, so the disabled state from
    // the list must not carry over.
    if (w_.buttonLeft) w_.buttonLeft->enabled(true);
    // The body field is shared too, so the list's hint colour is taken back to white.
    if (w_.notifInfo) w_.notifInfo->setColor(kWhite);
}

void ProfileWindows::select() {
    // Read before closeList(), which clears the highlight.
    const int32_t slot = highlighted();
    if (!validSlot(slot)) return;
    MenuNavigator* menu = w_._global ? w_._global->menuNavigator() : nullptr;
    bool rebuild = false;
    // A menu not built yet has nothing to rebuild.
    if (menu && menu->menuBuilt())
        rebuild = !menu->showsMainLevel() || menu->showsSecondRow() != TSaveGame::classicUnlocked[size_t(slot)];
    TSaveGame::loadPlayer(slot);
    if (menu) {
        // A stored profile without a name greets as no profile does.
        if (TSaveGame::currentPlayer.name.empty())
            greetNoPlayer();
        else
            menu->setGreeting(w_.text("T_welcome1_text") + " " + TSaveGame::currentPlayer.name +
                              w_.text("T_tanda_seru"));
        menu->setChangePlayerText(w_.text("T_change_player1_text"));
    }
    // The list is taken down first, so the menu's tweens do not start under an open window.
    closeList();
    if (rebuild) rebuildMenu();
}

void ProfileWindows::greetNoPlayer() {
    MenuNavigator* menu = w_._global ? w_._global->menuNavigator() : nullptr;
    if (menu) menu->setGreeting(w_.text("T_welcome1_text") + " " + w_.text("T_welcome2_text"));
}

// Sends the menu out and then brings it in again, so that it can follow the profile now loaded.
void ProfileWindows::rebuildMenu() {
    MenuNavigator* menu = w_._global ? w_._global->menuNavigator() : nullptr;
    if (!menu) return;
    menu->tweenMenuOut();
    menu->tweenMenuIn();
}

// Close: the greeting follows the stored profiles; the link stays.
void ProfileWindows::closeListAndGreet() {
    closeList();
    MenuNavigator* menu = w_._global ? w_._global->menuNavigator() : nullptr;
    const int32_t current = TSaveGame::lastPlayer - 1;
    if (menu) {
        // The stored name is greeted only if lastPlayer points at a valid slot whose name is not
        // empty; otherwise the general greeting is shown.
        if (anySlotUsed() && TSaveGame::lastPlayer > 0 && validSlot(current) &&
            !TSaveGame::playerName[size_t(current)].empty())
            menu->setGreeting(w_.text("T_welcome1_text") + " " + TSaveGame::playerName[size_t(current)] +
                              w_.text("T_tanda_seru"));
        else
            greetNoPlayer();
    }
    // The second row may still be showing from a profile that had classic unlocked. If the current
    // player lacks it, the menu is rebuilt; a menu not built yet is left alone.
    if (menu && menu->menuBuilt() && menu->showsSecondRow() && !TSaveGame::currentPlayer.classicUnlock)
        rebuildMenu();
}

}  // namespace title
