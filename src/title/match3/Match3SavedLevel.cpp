/*
 * Stores a match-3 level in progress in the current player's save and brings it back. write copies
 * the screen's board, targets and counters into the player record and saves it. restore first
 * checks the whole record and changes the screen only if every check passes, so a refused save
 * leaves it as it was. It reads the screen's match3Level, which must be set before the call.
 */
#include "title/match3/Match3SavedLevel.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Trace.h"
#include "title/core/TitleProfile.h"
#include "title/match3/Match3LevelRules.h"
#include "title/match3/Match3MiniGame.h"
#include "title/match3/Match3Object.h"
#include "title/save/ScoreManager.h"
#include "title/save/TSaveGame.h"
#include "title/windows/ExtendTextField.h"

namespace title {

void Match3SavedLevel::write() {
    // The saved list of kinds is taken from tileTypeAr, so that is brought up to date with the
    // board first.
    s_.rebuildTileTypes();
    TPlayer& player = TSaveGame::currentPlayer;
    // Each list is copied into a vector of its own, so later play doesn't change what the player
    // record holds.
    auto ints = [](const std::vector<int32_t>& v) { return std::make_shared<std::vector<int32_t>>(v); };
    player.match3Level = s_.match3Level;
    player.totalItemsMatch3 = s_.totalItems;
    player.maxChanceMatch3 = s_.maxChance;
    player.minTargetMatch3 = s_.minTarget;
    player.tileSavedArMatch3 = ints(s_.tileTypeAr);
    player.targetCurrentMatch3 = ints(s_.targetCurrent);
    player.targetTotalMatch3 = ints(s_.targetTotal);
    player.targetFulfilledMatch3 = std::make_shared<std::vector<bool>>(s_.targetFulfilled);
    player.targetTypeMatch3 = ints(s_.targetType);
    player.totalMoveLeft = s_.totalMoveLeft;
    player.availableTypeMatch3 = ints(s_.availableTypeAr);
    player.scoreArcade = ScoreManager::totalScore;
    TSaveGame::save(player.playerIdx);
}

// Returns false, with the reason traced, when the record can't be resumed. The score that write
// stores is not read back here.
bool Match3SavedLevel::restore() {
    const TPlayer& player = TSaveGame::currentPlayer;
    const int32_t kinds = static_cast<int32_t>(TitleProfile::current().match3Kinds.size());
    // Kind numbers start at 1, so the last valid one equals the size of the kind table.
    auto validKind = [kinds](int32_t k) { return k >= 1 && k <= kinds; };
    auto sized = [](const auto& list, size_t n) { return list && list->size() == n; };
    std::string problem;
    // The order of the tests matters: a list is checked for null and size before a later test
    // looks at its entries, and only the first problem found is reported.
    if (!sized(player.tileSavedArMatch3, Match3Board::kTiles))
        problem = "tileTypeMatch3 does not hold 64 kinds";
    else if (!sized(player.targetTypeMatch3, 3) || !sized(player.targetTotalMatch3, 3) ||
             !sized(player.targetCurrentMatch3, 3) || !sized(player.targetFulfilledMatch3, 3))
        problem = "the targets do not hold 3 entries each";
    else if (!player.availableTypeMatch3 || player.availableTypeMatch3->empty())
        problem = "availableTypeMatch3 is empty";
    else if (!std::all_of(player.tileSavedArMatch3->begin(), player.tileSavedArMatch3->end(), validKind) ||
             !std::all_of(player.targetTypeMatch3->begin(), player.targetTypeMatch3->end(), validKind) ||
             !std::all_of(player.availableTypeMatch3->begin(), player.availableTypeMatch3->end(), validKind))
        problem = "a kind lies outside the kind table";
    else {
        // The saved level carries no level number of its own: one whose
        // numbers are not those of the player's L is an earlier level's.
        const auto p = Match3LevelRules::levelParameters(s_.match3Level);
        // Indexing the three totals is valid because their count was checked above. They must add
        // up to the level's items: 10, 12 and 8 fit a level of 30 items and no other.
        const auto& totals = *player.targetTotalMatch3;
        if (player.totalItemsMatch3 != p.totalItems || player.minTargetMatch3 != p.minTarget ||
            totals[0] + totals[1] + totals[2] != player.totalItemsMatch3)
            problem = "it belongs to another match-3 level than " + std::to_string(s_.match3Level);
        else if (player.totalMoveLeft < 0 || player.totalMoveLeft > p.totalMoveLeft)
            problem = "its " + std::to_string(player.totalMoveLeft) + " moves left are not 0 to " +
                      std::to_string(p.totalMoveLeft);
    }
    // Every failed check ends here, before the first assignment to the screen.
    if (!problem.empty()) {
        platform::runtime::Trace::write("Match3MiniGame: saved match-3 level not resumed: " + problem +
                                        "; a new level starts");
        return false;
    }
    s_.totalItems = player.totalItemsMatch3;
    s_.maxChance = player.maxChanceMatch3;
    s_.minTarget = player.minTargetMatch3;
    s_.availableTypeAr = *player.availableTypeMatch3;
    s_.targetType = *player.targetTypeMatch3;
    s_.targetTotal = *player.targetTotalMatch3;
    s_.targetCurrent = *player.targetCurrentMatch3;
    s_.targetFulfilled.assign(player.targetFulfilledMatch3->begin(), player.targetFulfilledMatch3->end());
    s_.totalMoveLeft = player.totalMoveLeft;
    for (int32_t c = 0; c < Match3Board::kColumns; ++c)
        for (int32_t r = 0; r < Match3Board::kRows; ++r)
            if (Match3Object* tile = s_.board.tileAt(c, r)) {
                // The saved kinds run down one column after another: with 8 rows, entry 10 is
                // column 1, row 2. write and this loop must agree on that order.
                tile->type = (*player.tileSavedArMatch3)[static_cast<size_t>(c * Match3Board::kRows + r)];
                // The record has no tile values, so each tile again counts as one unit.
                tile->value = 1;
                tile->setPicture(s_.kindTexture(tile->type));
            }
    for (size_t s = 0; s < s_.targetPreviewTextAr.size() && s < s_.targetTotal.size(); ++s) {
        s_.targetPreviewTextAr[s]->setText(std::to_string(s_.targetCurrent[s]) + "/" +
                                           std::to_string(s_.targetTotal[s]));
        // A target met before the save gets its finished look back here, because addNewPieces
        // gives it only when another tile of that kind is collected.
        if (s < s_.targetFulfilled.size() && s_.targetFulfilled[s]) s_.showTargetMet(s);
        s_.setTargetPicture(s);
    }
    return true;
}

}  // namespace title
