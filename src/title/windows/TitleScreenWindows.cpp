/*
 * Draws the title-screen windows and carries out what their buttons and choice slots do. show
 * fills the shared widgets of w_ for one id; act and chooseSlot then read w_.activeState to know
 * which window a press belongs to. An extra mode runs from its start window through a continue
 * window or the mode and difficulty choices to startExtra, while arcade goes through its own
 * windows to startArcade or continueGame. Opening a window hides nothing, so each step that
 * changes frames has to hide the old widgets before it calls showWindow. The choices travel to the
 * next screen in TGlobalClass, so they are stored before the fade.
 */
#include "title/windows/TitleScreenWindows.h"

#include "fenlow/Global.h"
#include "fenlow/cSprite.h"
#include "platform/gpu2d/VAlign.h"
#include "tamrow/QXGameLib.h"
#include "title/core/ConstClass.h"
#include "title/core/MenuNavigator.h"
#include "title/core/TGlobalClass.h"
#include "title/save/TSaveGame.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/TNonStateButton.h"
#include "title/windows/TWindowDisplay.h"
#include "title/windows/TWindowState.h"
#include "title/core/WindowStyle.h"

namespace title {

namespace {

using B = TNonStateButton;
using S = TWindowState;

// Pages run from 0 to 8, and stepping past either end wraps round.
constexpr int32_t kHelpPages = 9;
constexpr uint32_t kWhite = 0xFFFFFF;

// Ties an extra mode's two windows to its texts. The strings are keys to be looked up with
// w_.text, not texts to show.
struct ModeWindow {
    uint32_t play, newGame;
    const char* title;
    const char* info;
    const char* unlocked;
};

// Start window, continue window and texts of each extra mode.
const ModeWindow kClassic{S::CLASSIC_PLAY, S::CLASSIC_NEWGAME, "W_classic_title", "W_classic_info",
                          "W_classic_unlocked"};
const ModeWindow kMemory{S::MEMORY_PLAY, S::MEMORY_NEWGAME, "W_memory_title", "W_memory_info", "W_memory_unlocked"};
const ModeWindow kSurvival{S::SURVIVAL_PLAY, S::SURVIVAL_NEWGAME, "W_survival_title", "W_survival_info",
                           "W_survival_unlocked"};
const ModeWindow kFlash{S::FLASH_PLAY, S::FLASH_NEWGAME, "W_flash_title", "W_flash_info", "W_flash_unlocked"};

// Doubles as the test for a start window: null means the id is not one. The pointer leads to a
// constant of this file, so nobody has to free it.
const ModeWindow* modeOfPlay(uint32_t id) {
    for (const ModeWindow* m : {&kClassic, &kMemory, &kSurvival, &kFlash})
        if (m->play == id) return m;
    return nullptr;
}

// CONFIRMARCADE_NEWGAME is left out because arcade has its own branches with other buttons and
// another way back.
bool isNewGameWindow(uint32_t id) {
    return id == S::CLASSIC_NEWGAME || id == S::MEMORY_NEWGAME || id == S::SURVIVAL_NEWGAME ||
           id == S::FLASH_NEWGAME;
}

// Null tells show and act that the id is not an unlock notice, so a new notice must be added here
// as well as in noticeBody.
const char* noticeTitle(uint32_t id) {
    switch (id) {
    case S::JUSTUNLOCK_CLASSIC:
        return kClassic.title;
    case S::JUSTUNLOCK_MEMORY:
        return kMemory.title;
    case S::JUSTUNLOCK_SURVIVAL:
        return kSurvival.title;
    case S::JUSTUNLOCKED_FLASH:
        return kFlash.title;
    default:
        return nullptr;
    }
}

// Falls back to the flash text for an unknown id instead of returning null, so call it after
// noticeTitle has accepted the id.
const char* noticeBody(uint32_t id) {
    switch (id) {
    case S::JUSTUNLOCK_CLASSIC:
        return kClassic.unlocked;
    case S::JUSTUNLOCK_MEMORY:
        return kMemory.unlocked;
    case S::JUSTUNLOCK_SURVIVAL:
        return kSurvival.unlocked;
    default:
        return kFlash.unlocked;
    }
}

// A template, because sprites, text fields and buttons all pass through it. A null pointer is
// skipped, since a widget need not exist in each scene.
template <class T>
void hide(const std::shared_ptr<T>& widget) {
    if (widget) widget->setVisible(false);
}

}  // namespace

// Builds the arcade description around the real level count, either from the sentence in the code
// or from the looked-up text.
std::string TitleScreenWindows::arcadeBody(bool savedWindow) const {
    const int32_t n = w_.arcadeLevelCount();
    if (WindowStyle::current().builtInArcadeTexts)
        return "Play " + std::to_string(n) + (savedWindow ? "  " : " ") +
               "Exciting Levels set around the glamorous Selvane!";
    std::string body = w_.text("W_arcade_info");
    // The looked-up text carries the number 130, and its first occurrence is swapped for the
    // title's count: with 100 levels, "130 levels" becomes "100 levels". A text without that
    // number stays as it is.
    const size_t at = body.find("130");
    if (at != std::string::npos) body.replace(at, 3, std::to_string(n));
    return body;
}

// Page 0 has its own text in titles with built-in arcade texts, because it must name the level
// count; the other pages come from helpInfo.
std::string TitleScreenWindows::helpPageText(int32_t page) const {
    if (page == 0 && WindowStyle::current().builtInArcadeTexts)
        return "Play " + std::to_string(w_.arcadeLevelCount()) +
               " Exciting Levels set around the glamorous Selvane!\n\n"
               "Every fifth level is a bonus match-3 game, and many game modes wait to be unlocked "
               "along the way. Tap Next to learn how to play.";
    // The cast turns a negative page into a huge number, so a page below zero or past the end of
    // the list gives an empty text and no bad access.
    return size_t(page) < w_.helpInfo.size() ? w_.helpInfo[size_t(page)] : std::string();
}

// Sets up the background, title and body of the small frame; the caller adds the buttons. An empty
// body hides the field, which could otherwise still show the text of an earlier window.
void TitleScreenWindows::showSmall(const std::string& titleKey, const std::string& body) {
    if (w_.smallWidgetBG) w_.smallWidgetBG->setVisible(true);
    w_.showText(w_.smallWidgetNotifMenu, w_.text(titleKey));
    if (body.empty()) hide(w_.smallWidgetNotifInfo);
    else w_.showText(w_.smallWidgetNotifInfo, body);
}

// Returns true when the id belongs to the title screen, even if the widgets it needs are missing
// or it has nothing to draw, and false for an id of another group.
bool TitleScreenWindows::show(uint32_t id) {
    if (id == S::EXIT_WINDOW) {
        showSmall("W_exit_title", "");
        w_.setButton(w_.smallButtonLeft, "W_no_button", B::CANCELEXIT_BUTTON);
        w_.setButton(w_.smallButtonRight, "W_yes_button", B::CONFIRMEXIT_BUTTON);
        // The centre button is moved up by its own height plus a gap of 12: with the left button
        // at y 300 and a height of 40, it lands at 300 - 12 - 40 = 248.
        w_.setButton(w_.smallUniButton, "W_moregames_button", B::MOREGAMES_BUTTON);
        // Three buttons do not fit one row: the centre one goes above the other two.
        if (w_.smallUniButton && w_.smallButtonLeft)
            w_.smallUniButton->setY(w_.smallButtonLeft->y() - 12 - w_.smallUniButton->height());
        return true;
    }
    if (id == S::SHOWARCADE_NO_SAVE) {
        showSmall("W_arcade_title", arcadeBody(false));
        w_.setButton(w_.smallUniButton, "T_play_text", B::PLAY_BUTTON);
        w_.setButton(w_.smallCloseButton, "W_cancel_button", B::CANCEL_BUTTON);
        return true;
    }
    if (id == S::SHOWARCADE_SAVED) {
        const TPlayer& player = TSaveGame::currentPlayer;
        if (w_.widgetBG) w_.widgetBG->setVisible(true);
        w_.showText(w_.widgetNotifMenu, w_.text("W_arcade_title"));
        // The body reads from the top, clear of the saved-game notice below it.
        if (w_.widgetNotifInfo) w_.widgetNotifInfo->setVAlign(platform::gpu2d::VAlign::top);
        w_.showText(w_.widgetNotifInfo, arcadeBody(true));
        // The figure counts finished levels, so the current one does not add to it: level 14 of
        // 130 gives 13 * 100 / 130 = 10 percent.
        w_.showText(w_.arcadePercentageText, w_.progressLine(player.currentLevelArcade));
        w_.showText(w_.arcadeScoreText,
                    w_.text("W_current_score") + "\n" + TGlobalClass::addCommas(player.scoreArcade));
        w_.showText(w_.redText, w_.text("W_savegame_detected"));
        w_.setButton(w_.buttonLeft, "W_newgame_button", B::NEWGAME_BUTTON);
        w_.setButton(w_.buttonRight, "W_continue_button", B::CONTINUE_BUTTON);
        w_.setButton(w_.closeButton, "W_cancel_button", B::CANCEL_BUTTON);
        return true;
    }
    // Opened over the saved-game window, which act leaves visible beneath it; this one uses the
    // small frame, so the two do not compete for widgets.
    if (id == S::CONFIRMARCADE_NEWGAME) {
        showSmall("W_confirmation_title", "Do you really want to start a New Game?\nThis can't be undone.");
        w_.setButton(w_.smallButtonLeft, "W_newgame_button", B::CONFIRM_ARCADE_NEWGAME_BUTTON);
        w_.setButton(w_.smallButtonRight, "W_cancel_button", B::CANCEL_BUTTON);
        return true;
    }
    if (const ModeWindow* mode = modeOfPlay(id)) {
        showSmall(mode->title, w_.text(mode->info));
        if (id == S::FLASH_PLAY && WindowStyle::current().smallInfoSizeOnShow > 0 && w_.smallWidgetNotifMenu)
            w_.smallWidgetNotifMenu->setScaleX(0.8f);
        // Titles with their own texts label the extra modes' start apart.
        w_.setButton(w_.smallUniButton, w_.ownTexts() ? "W_play_button" : "T_play_text", B::PLAY_BUTTON);
        w_.setButton(w_.smallCloseButton, "W_cancel_button", B::CANCEL_BUTTON);
        return true;
    }
    // Reached when the player has already started the mode, to choose between going on and
    // starting afresh.
    if (isNewGameWindow(id)) {
        showSmall("W_continue_title", w_.text("W_continue_info"));
        w_.setButton(w_.smallButtonLeft, "W_newgame_button", B::NEWGAME_BUTTON);
        w_.setButton(w_.smallButtonRight, "W_continue_button", B::CONTINUE_BUTTON);
        w_.setButton(w_.smallCloseButton, "W_cancel_button", B::CANCEL_BUTTON);
        return true;
    }
    if (id == S::DEFAULT_GAME_MODE || id == S::MEMORY_GAME_MODE) {
        showModeChoice(id == S::DEFAULT_GAME_MODE);
        return true;
    }
    if (id == S::CHOOSE_DIFFICULTY || id == S::FLASH_DIFFICULTY) {
        showDifficulty(id == S::FLASH_DIFFICULTY);
        return true;
    }
    // The title doubles as the check, so noticeBody is reached with a notice id only.
    if (const char* title = noticeTitle(id)) {
        showSmall(title, w_.text(noticeBody(id)));
        w_.setButton(w_.smallUniButton, "W_ok_button", B::OK_BUTTON);
        return true;
    }
    if (id == S::HOWTOPLAY) {
        showHowToPlay();
        return true;
    }
    // Opened by nothing; they have no content.
    return id == S::CLASSIC_LOCKED || id == S::MEMORY_LOCKED || id == S::SURVIVAL_LOCKED ||
           id == S::FLASH_LOCKED || id == S::SHOW_MINIGAME;
}

// Collects the choices as rows, then gives row k the slot, label and frame with index k. Without
// the silhouette the word row moves up from slot 2 to slot 1, so a slot's position does not tell
// its mode.
void TitleScreenWindows::showModeChoice(bool withSilhouette) {
    w_.showText(w_.notifMenu, w_.text("W_gamemode_title"));
    w_.showText(w_.notifInfo, w_.text("W_gamemode_info"));
    struct Row {
        int32_t value;
        const char* label;
        std::shared_ptr<fenlow::cSprite> sample;
    };
    std::vector<Row> rows{{ConstClass::PICTURE_MODE, "W_by_picture", w_.picture}};
    if (withSilhouette) rows.push_back({ConstClass::SILHOUETTE_MODE, "W_by_silhouete", w_.silhouette});
    // The null sample sends this row to the word text field in the loop below, as it has no sprite
    // to show.
    rows.push_back({ConstClass::WORD_MODE, "W_by_word", nullptr});
    // Stops at the shortest list, so a scene without slots or labels draws no rows instead of
    // reading past the end.
    for (size_t k = 0; k < rows.size() && k < w_.chooseSlotAr.size() && k < w_.modeTextAr.size(); ++k) {
        auto& slot = w_.chooseSlotAr[k];
        // The slot carries the mode value and not its index, because the rows differ between the
        // two windows.
        slot->idx = rows[k].value;
        slot->setVisible(true);
        w_.showText(w_.modeTextAr[k], w_.text(rows[k].label));
        const float slotY = slot->y(), slotH = slot->height();
        if (k < w_.bubbleAr.size()) {
            // The sample sits centred under its circular frame.
            auto& frame = w_.bubbleAr[k];
            // The frame starts 20 in from the slot's left edge. With the slot at (100, 200), 80
            // high, and a frame 60 wide, the centre is 100 + 20 + 30 = 150 across and 200 + 40 =
            // 240 down.
            const float cx = slot->x() + 20 + frame->width() / 2, cy = slotY + slotH / 2;
            frame->setX(cx);
            frame->setY(cy);
            frame->setVisible(true);
            if (rows[k].sample) {
                rows[k].sample->setX(cx);
                rows[k].sample->setY(cy);
                rows[k].sample->setVisible(true);
            } else if (w_.word) {
                // The word is placed by its top left corner, so half its size is taken off the
                // centre; the frame and the sample take the centre as it is.
                w_.word->setX(cx - w_.word->width() / 2);
                w_.word->setY(cy - w_.word->height() / 2);
                w_.word->setVisible(true);
            }
        } else if (rows[k].sample) {
            // Without a circular frame only the height is adjusted and x keeps its value. A sample
            // 40 high in a slot at y 200 that is 80 high goes to 200 + (80 - 40) / 2 = 220.
            rows[k].sample->setY(slotY + (slotH - rows[k].sample->height()) / 2);
            rows[k].sample->setVisible(true);
        } else if (w_.word) {
            w_.word->setY(slotY + (slotH - w_.word->height()) / 2);
            w_.word->setVisible(true);
        }
    }
    w_.setButton(w_.uniButton, "W_cancel_button", B::CANCEL_BUTTON);
}

// Serves both difficulty windows; only the description under each name differs for flash.
void TitleScreenWindows::showDifficulty(bool flash) {
    w_.showText(w_.notifMenu, w_.text("W_gamedifficulty_title"));
    w_.showText(w_.notifInfo, w_.text("W_gamedifficulty_info"));
    const char* names[3] = {"W_casual_difficulty", "W_normal_difficulty", "W_challenging_difficulty"};
    const char* infos[3] = {"W_casual_info", "W_normal_info", "W_challenging_info"};
    const char* flashInfos[3] = {"W_casual_flash_info", "W_normal_flash_info", "W_challenging_flash_info"};
    for (size_t k = 0; k < 3 && k < w_.chooseSlotAr.size() && k < w_.difficultyTextAr.size() &&
                       k < w_.difficultyInfoAr.size();
         ++k) {
        // Here the index itself is the choice, so the order of the three arrays must match the
        // order of the difficulty values that chooseSlot stores.
        w_.chooseSlotAr[k]->idx = int32_t(k);
        w_.chooseSlotAr[k]->setVisible(true);
        w_.showText(w_.difficultyTextAr[k], w_.text(names[k]));
        w_.showText(w_.difficultyInfoAr[k], w_.text(flash ? flashInfos[k] : infos[k]));
    }
    w_.setButton(w_.uniButton, "W_cancel_button", B::CANCEL_BUTTON);
}

void TitleScreenWindows::showHowToPlay() {
    // Brings any helpPage into 0 to 8. The remainder of a negative number is negative in C++, so
    // the size is added before the second remainder: -1 gives -1 + 9 = 8, and 10 gives 1.
    const int32_t page = ((w_.helpPage % kHelpPages) + kHelpPages) % kHelpPages;
    if (w_.widgetBG) w_.widgetBG->setVisible(true);
    w_.showText(w_.notifMenu, w_.text("W_howtoplay_title"));
    // A title list shorter than the page count leaves the heading empty.
    w_.showText(w_.widgetNotifMenu, size_t(page) < w_.helpTitle.size() ? w_.helpTitle[size_t(page)] : "");
    if (w_.widgetNotifMenu && WindowStyle::current().smallInfoSizeOnShow > 0 && (page == 0 || page == 8))
        w_.widgetNotifMenu->setScaleX(0.9f);
    if (w_.widgetNotifInfo) {
        w_.widgetNotifInfo->setVAlign(platform::gpu2d::VAlign::top);
        w_.widgetNotifInfo->setColor(kWhite);
    }
    w_.showText(w_.widgetNotifInfo, helpPageText(page));
    w_.setButton(w_.buttonLeft, "W_prev_button", B::PREV_PAGE);
    w_.setButton(w_.buttonRight, "W_next_button", B::NEXT_PAGE);
    // The small frame's close button is borrowed for this large window. Where it carries a label
    // it is moved below the panel: a panel at y 50 and 400 high puts it at 460.
    w_.setButton(w_.smallCloseButton, "W_cancel_button", B::CANCEL_BUTTON);
    // A labelled close button goes under the large frame, clear of Prev and Next.
    if (WindowStyle::current().closeButtonFrame.empty() && w_.smallCloseButton && w_.widgetBG)
        w_.smallCloseButton->setY(w_.widgetBG->y() + w_.widgetBG->height() + 10);
}

// The start window's frame goes before the next window of the route opens.
void TitleScreenWindows::hideSmallForNext() {
    w_.hideDim();
    w_.hideSmallFrame();
}

// Picks the branch by the window shown last, then by the button. A button that the window does not
// use is still reported as handled; false means the window has no buttons here, which includes the
// locked ids that show accepts.
bool TitleScreenWindows::act(uint32_t buttonId) {
    const uint32_t id = w_.activeState;
    const TPlayer& player = TSaveGame::currentPlayer;
    if (id == S::EXIT_WINDOW) {
        if (buttonId == B::CANCELEXIT_BUTTON) {
            // The body field is not in this list because show opened the window with an empty
            // body, which hid it already.
            for (auto& widget : {w_.smallButtonLeft, w_.smallButtonRight, w_.smallUniButton}) hide(widget);
            hide(w_.smallWidgetBG);
            hide(w_.smallWidgetNotifMenu);
            w_.hideDim();
        } else if (buttonId == B::CONFIRMEXIT_BUTTON) {
            TGlobalClass::QuitGame();
        } else if (buttonId == B::MOREGAMES_BUTTON) {
            TGlobalClass::ShowMoreGames();
        }
        return true;
    }
    if (id == S::SHOWARCADE_NO_SAVE) {
        if (buttonId == B::PLAY_BUTTON) startArcade();
        else if (buttonId == B::CANCEL_BUTTON) w_.closeShownFrame();
        return true;
    }
    if (id == S::SHOWARCADE_SAVED) {
        // Nothing is hidden first: the question lies over this window, and Cancel there comes back
        // to it.
        if (buttonId == B::NEWGAME_BUTTON) w_.showWindow(int32_t(S::CONFIRMARCADE_NEWGAME));
        else if (buttonId == B::CONTINUE_BUTTON) continueGame(true);
        else if (buttonId == B::CANCEL_BUTTON) w_.closeShownFrame();
        return true;
    }
    if (id == S::CONFIRMARCADE_NEWGAME) {
        if (buttonId == B::CONFIRM_ARCADE_NEWGAME_BUTTON) {
            startArcade();
        } else if (buttonId == B::CANCEL_BUTTON) {
            // Hiding the small frame would be enough for the eye, but activeState would still name
            // the question. Showing the saved-game window again makes its own buttons answer once
            // more.
            w_.hideDim();
            w_.hideSmallFrame();
            w_.showWindow(int32_t(S::SHOWARCADE_SAVED));
        }
        return true;
    }
    if (modeOfPlay(id)) {
        if (buttonId == B::CANCEL_BUTTON) {
            w_.closeShownFrame();
        } else if (buttonId == B::PLAY_BUTTON) {
            // The next window may use other widgets, such as the choice slots, and would otherwise
            // open with this frame still on screen.
            hideSmallForNext();
            // A started mode goes to its continue window and a fresh one to its first choice.
            // Survival has no choices, so it starts at once; the last branch is flash, which skips
            // the mode list and goes to difficulty.
            if (id == S::CLASSIC_PLAY)
                w_.showWindow(int32_t(player.startedClassic ? S::CLASSIC_NEWGAME : S::DEFAULT_GAME_MODE));
            else if (id == S::MEMORY_PLAY)
                w_.showWindow(int32_t(player.startedMemory ? S::MEMORY_NEWGAME : S::MEMORY_GAME_MODE));
            else if (id == S::SURVIVAL_PLAY && player.startedSurvival)
                w_.showWindow(int32_t(S::SURVIVAL_NEWGAME));
            else if (id == S::SURVIVAL_PLAY)
                startExtra();
            else
                w_.showWindow(int32_t(player.startedMemoryFlash ? S::FLASH_NEWGAME : S::FLASH_DIFFICULTY));
        }
        return true;
    }
    if (isNewGameWindow(id)) {
        if (buttonId == B::CANCEL_BUTTON) {
            w_.closeShownFrame();
        } else if (buttonId == B::CONTINUE_BUTTON) {
            continueGame(false);
        } else if (buttonId == B::NEWGAME_BUTTON) {
            // Survival starts directly again. The other modes ask the same questions as on a first
            // start, so classic goes back to the mode list and flash to difficulty.
            if (id == S::SURVIVAL_NEWGAME) {
                startExtra();
            } else {
                hideSmallForNext();
                w_.showWindow(int32_t(id == S::CLASSIC_NEWGAME  ? S::DEFAULT_GAME_MODE
                                      : id == S::MEMORY_NEWGAME ? S::MEMORY_GAME_MODE
                                                                : S::FLASH_DIFFICULTY));
            }
        }
        return true;
    }
    // Cancel is the one button of these windows; the choices themselves arrive through chooseSlot.
    if (id == S::DEFAULT_GAME_MODE || id == S::MEMORY_GAME_MODE || id == S::CHOOSE_DIFFICULTY ||
        id == S::FLASH_DIFFICULTY) {
        if (buttonId == B::CANCEL_BUTTON) w_.closeShownFrame();
        return true;
    }
    if (noticeTitle(id)) {
        if (buttonId == B::OK_BUTTON) {
            // The widgets must be hidden before retireNextNotice, which may open the next notice
            // on these same widgets; in the other order that notice would vanish at once.
            for (auto& widget : {w_.smallWidgetNotifMenu, w_.smallWidgetNotifInfo}) hide(widget);
            hide(w_.smallWidgetBG);
            hide(w_.smallUniButton);
            w_.hideDim();
            retireNextNotice();
        }
        return true;
    }
    if (id == S::HOWTOPLAY) {
        if (buttonId == B::PREV_PAGE) {
            // Previous on page 0 goes to page 8, and next on page 8 goes to page 0. Showing the
            // same id again redraws the window with the new page.
            w_.helpPage = w_.helpPage - 1 < 0 ? kHelpPages - 1 : w_.helpPage - 1;
            w_.showWindow(int32_t(S::HOWTOPLAY));
        } else if (buttonId == B::NEXT_PAGE) {
            w_.helpPage = (w_.helpPage + 1) % kHelpPages;
            w_.showWindow(int32_t(S::HOWTOPLAY));
        } else if (buttonId == B::CANCEL_BUTTON) {
            w_.closeShownFrame();
        }
        return true;
    }
    return false;
}

// Acts on a picked slot value in the light of the open window; a value the window does not offer
// is ignored.
void TitleScreenWindows::chooseSlot(int32_t value) {
    const uint32_t id = w_.activeState;
    // The memory window offers no silhouette row, so that value is accepted from the default
    // window only.
    const bool listMode = (id == S::DEFAULT_GAME_MODE &&
                           (value == ConstClass::PICTURE_MODE || value == ConstClass::SILHOUETTE_MODE ||
                            value == ConstClass::WORD_MODE)) ||
                          (id == S::MEMORY_GAME_MODE &&
                           (value == ConstClass::PICTURE_MODE || value == ConstClass::WORD_MODE));
    if (listMode) {
        // The difficulty window reuses the title, text and slots but not the mode labels, frames
        // and samples, which would stay visible among its rows if they were not hidden here.
        w_.hideDim();
        hide(w_.notifMenu);
        hide(w_.notifInfo);
        for (size_t k = 0; k < 3 && k < w_.chooseSlotAr.size(); ++k) hide(w_.chooseSlotAr[k]);
        for (auto& label : w_.modeTextAr) hide(label);
        for (auto& frame : w_.bubbleAr) hide(frame);
        hide(w_.picture);
        hide(w_.silhouette);
        hide(w_.word);
        // Kept in the global state because the difficulty window knows nothing of the mode and the
        // game starts only after that second choice.
        TGlobalClass::HOMode = value;
        w_.showWindow(int32_t(S::CHOOSE_DIFFICULTY));
        return;
    }
    if ((id == S::CHOOSE_DIFFICULTY || id == S::FLASH_DIFFICULTY) && value >= ConstClass::CASUAL_DIFFICULTY &&
        value <= ConstClass::CHALLENGE_DIFFICULTY) {
        // Must be stored before startExtra, which starts the fade and does not set a difficulty
        // itself.
        TGlobalClass::gameDifficulty = value;
        startExtra();
    }
}

// Fixes the order in which waiting notices appear: classic, memory, survival, flash. Several flags
// may be set at once, and 0 means none is.
uint32_t TitleScreenWindows::pendingNotice() {
    if (TGlobalClass::classicJustUnlocked) return S::JUSTUNLOCK_CLASSIC;
    if (TGlobalClass::memoryJustUnlocked) return S::JUSTUNLOCK_MEMORY;
    if (TGlobalClass::survivalJustUnlocked) return S::JUSTUNLOCK_SURVIVAL;
    if (TGlobalClass::memoryFlashJustUnlocked) return S::JUSTUNLOCKED_FLASH;
    return 0;
}

// Takes the first waiting notice as the one just closed, which holds while notices are opened in
// the order of pendingNotice. With memory and flash both waiting, OK clears memory, saves, and
// then opens the flash notice.
void TitleScreenWindows::retireNextNotice() {
    TPlayer& player = TSaveGame::currentPlayer;
    const uint32_t first = pendingNotice();
    if (first == S::JUSTUNLOCK_CLASSIC) {
        // The flag lives both in the running state and in the player's saved data; clearing only
        // one would leave the two in disagreement.
        TGlobalClass::classicJustUnlocked = player.classicJustUnlocked = false;
    } else if (first == S::JUSTUNLOCK_MEMORY) {
        TGlobalClass::memoryJustUnlocked = player.memoryJustUnlocked = false;
    } else if (first == S::JUSTUNLOCK_SURVIVAL) {
        TGlobalClass::survivalJustUnlocked = player.survivalJustUnlocked = false;
        // Survival and flash also have their lasting unlock flag set here, so it is written by the
        // same save that retires the notice.
        player.survivalUnlock = true;
    } else if (first == S::JUSTUNLOCKED_FLASH) {
        TGlobalClass::memoryFlashJustUnlocked = player.memoryFlashJustUnlocked = false;
        player.memoryFlashUnlock = true;
    }
    // Saved before the next notice opens, so a notice already confirmed is on record even if the
    // player leaves while the next one shows.
    if (first != 0) TSaveGame::save();
    if (const uint32_t next = pendingNotice()) w_.showWindow(int32_t(next));
}

// Starts a new arcade game. The difficulty is fixed to normal because the arcade route has no
// difficulty window.
void TitleScreenWindows::startArcade() {
    TGlobalClass::arcadeMode = true;
    if (MenuNavigator* menu = w_._global ? w_._global->menuNavigator() : nullptr) menu->setStarted(true);
    TGlobalClass::gameDifficulty = ConstClass::NORMAL_DIFFICULTY;
    TGlobalClass::newGame = true;
    // Titles differ in whether the level selection is reported before or after the fade is
    // requested; the two tests make sure it happens once in either case.
    const bool after = WindowStyle::current().reportsAfterFade;
    if (!after) w_.reportLevelSelect();
    w_.fadeToLevel();
    if (after) w_.reportLevelSelect();
}

// Unlike startArcade, this leaves arcadeMode and gameDifficulty alone, so the caller must have
// stored a chosen difficulty beforehand.
void TitleScreenWindows::startExtra() {
    if (MenuNavigator* menu = w_._global ? w_._global->menuNavigator() : nullptr) menu->setStarted(true);
    TGlobalClass::newGame = true;
    const bool after = WindowStyle::current().reportsAfterFade;
    if (!after) w_.reportLevelSelect();
    w_.fadeToLevel();
    if (after) w_.reportLevelSelect();
}

// Resumes a saved game: it sets loadGame where the two start methods set newGame.
void TitleScreenWindows::continueGame(bool arcade) {
    if (arcade) TGlobalClass::arcadeMode = true;
    TGlobalClass::loadGame = true;
    // In arcade, a level whose remainder by 5 is 4 resumes in the match-3 screen: level 9 gives 4
    // and goes there, level 10 gives 0 and goes to the level screen.
    const bool miniGame = TGlobalClass::arcadeMode && TSaveGame::currentPlayer.currentLevelArcade % 5 == 4;
    if (miniGame) w_.fadeToMatch3();
    else w_.fadeToLevel();
    // The report follows the fade here in all titles, without asking reportsAfterFade.
    w_.reportLevelSelect();
}

}  // namespace title
