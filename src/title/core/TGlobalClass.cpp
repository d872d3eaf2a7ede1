/*
 * Keeps the running state of a title in static fields and turns the current mode, difficulty and
 * level into item limits, durations, hint times and multipliers. The rules read those fields at
 * the moment of the call, so mode and difficulty have to be set first; the arcade level and the
 * bonus flag come in through two function hooks. Start values depend on the selected profile,
 * which is why initForTitle sets them again once the title is chosen. The other helpers forward
 * requests to the host library, draw random integers and format numbers.
 */
#include "title/core/TGlobalClass.h"

#include <charconv>
#include <cmath>

#include <pugixml.hpp>

#include "tamrow/QXGameLib.h"
#include "title/core/ConstClass.h"
#include "title/core/Random.h"
#include "title/core/TProductCheck.h"
#include "title/core/TitleProfile.h"
#include "title/windows/TWindowDisplay.h"

namespace title {

namespace {

// Every scene gets a new list of its own, empty but not null, so filling one pool leaves the
// others alone.
IntListList makePools(int32_t scenes) {
    auto pools = std::make_shared<std::vector<IntList>>();
    for (int32_t i = 0; i < scenes; ++i) pools->push_back(std::make_shared<std::vector<int32_t>>());
    return pools;
}

// Calling an empty std::function throws, so an unset hook is tested first and reads as level 0.
int32_t levelArcade() {
    return TGlobalClass::readCurrentLevelArcade ? TGlobalClass::readCurrentLevelArcade() : 0;
}

bool bonusLevel() { return TGlobalClass::readBonusLevel ? TGlobalClass::readBonusLevel() : false; }

}  // namespace

bool TGlobalClass::arcadeMode = false;
int32_t TGlobalClass::gameMode = 0;
int32_t TGlobalClass::HOMode = 0;
int32_t TGlobalClass::gameDifficulty = 0;
int32_t TGlobalClass::maxItems = 0;
bool TGlobalClass::newGame = false;
bool TGlobalClass::loadGame = false;
int32_t TGlobalClass::difficultyMultiplier = 0;
bool TGlobalClass::classicJustUnlocked = false;
bool TGlobalClass::memoryJustUnlocked = false;
bool TGlobalClass::survivalJustUnlocked = false;
bool TGlobalClass::memoryFlashJustUnlocked = false;
bool TGlobalClass::MusicSlowPlaying = false;
int32_t TGlobalClass::MusicSlowIdx = 1;
bool TGlobalClass::relaxModeOn = false;
std::shared_ptr<TProductCheck> TGlobalClass::productCheck;
std::shared_ptr<pugi::xml_document> TGlobalClass::LanguageXMLList;
bool TGlobalClass::IsDadarGame = true;
int32_t TGlobalClass::MAX_LEVEL_ARCADE = 0;
int32_t TGlobalClass::MAX_LEVEL_EXTRAS = 0;
// This runs during static initialisation, while the current title is still the default Selvane, so
// it makes 12 pools. initForTitle replaces them with the count of the chosen title.
IntListList TGlobalClass::unusedItemAr = makePools(TitleProfile::current().sceneCount);
IntList TGlobalClass::unusedItemArClassic = std::make_shared<std::vector<int32_t>>();
bool TGlobalClass::EnableLeaderboardBtn = TitleProfile::current().enableLeaderboardBtn;
bool TGlobalClass::EnableMoregamesBtn = true;
bool TGlobalClass::EnableQuitBtn = true;
bool TGlobalClass::FirstRun = true;
std::shared_ptr<TWindowDisplay> TGlobalClass::_windowDisplay;
std::function<int32_t()> TGlobalClass::readCurrentLevelArcade;
std::function<bool()> TGlobalClass::readBonusLevel;

// Call it after TitleProfile::select, since the pools and the leaderboard switch are taken from
// the current profile. The window layer and the two reader hooks are not touched.
void TGlobalClass::initForTitle() {
    const TitleProfile& profile = TitleProfile::current();
    arcadeMode = false;
    gameMode = 0;
    HOMode = 0;
    gameDifficulty = 0;
    maxItems = 0;
    newGame = false;
    loadGame = false;
    difficultyMultiplier = 0;
    classicJustUnlocked = false;
    memoryJustUnlocked = false;
    survivalJustUnlocked = false;
    memoryFlashJustUnlocked = false;
    MusicSlowPlaying = false;
    MusicSlowIdx = 1;
    relaxModeOn = false;
    productCheck.reset();
    LanguageXMLList.reset();
    IsDadarGame = true;
    MAX_LEVEL_ARCADE = 0;
    MAX_LEVEL_EXTRAS = 0;
    // New list objects are made instead of emptying the old ones, so a holder of an old shared
    // list keeps its contents.
    unusedItemAr = makePools(profile.sceneCount);
    unusedItemArClassic = std::make_shared<std::vector<int32_t>>();
    EnableLeaderboardBtn = profile.enableLeaderboardBtn;
    EnableMoregamesBtn = true;
    EnableQuitBtn = true;
    FirstRun = true;
}

// Modes with a limit of their own return from the switch; all others fall through to the bonus
// rule at the end. Where the limit depends on the difficulty, a value outside casual to challenge
// leaves maxItems as it was.
void TGlobalClass::setMaxItems() {
    const int32_t d = gameDifficulty;
    switch (gameMode) {
    case ConstClass::MEMORY_MODE:
        if (arcadeMode) {
            const int32_t level = levelArcade();
            // Levels up to 49 give 6, levels 50 to 74 give 7, and 75 onwards gives 8. Without the
            // level hook the level is 0, which gives 6.
            maxItems = level < 50 ? 6 : level < 75 ? 7 : 8;
        } else if (d >= ConstClass::CASUAL_DIFFICULTY && d <= ConstClass::CHALLENGE_DIFFICULTY) {
            maxItems = 5 + d;
        }
        return;
    case ConstClass::DEBUG_MODE:
        maxItems = 30;
        return;
    case ConstClass::MEMORYFLASH_MODE:
        if (d >= ConstClass::CASUAL_DIFFICULTY && d <= ConstClass::CHALLENGE_DIFFICULTY) maxItems = 8 + 2 * d;
        return;
    case ConstClass::EXPRESS_MODE:
        maxItems = 15;
        return;
    case ConstClass::SPECIAL_MODE:
        maxItems = 20;
        return;
    default:
        break;
    }
    if (bonusLevel())
        maxItems = arcadeMode ? 15 : 5;
    else
        maxItems = 12;
}

// The mode is tested before the difficulty, so survival, express and memory flash have one fixed
// duration each. Picture mode and the bonus flag matter only at normal difficulty: an arcade bonus
// level gives 60 with pictures and 90 otherwise, other levels 120 and 180.
int32_t TGlobalClass::getGameDuration() {
    if (gameMode == ConstClass::SURVIVAL_MODE) return 300;
    if (gameMode == ConstClass::EXPRESS_MODE) return 6;
    if (gameMode == ConstClass::MEMORYFLASH_MODE) return 180;
    const bool picture = HOMode == ConstClass::PICTURE_MODE;
    if (gameDifficulty == ConstClass::NORMAL_DIFFICULTY) {
        if (arcadeMode && bonusLevel()) return picture ? 60 : 90;
        return picture ? 120 : 180;
    }
    if (gameDifficulty == ConstClass::CHALLENGE_DIFFICULTY) return 60;
    return 120;
}

// Survival and debug ignore the difficulty. Any difficulty other than casual or normal gets the
// longest time, 35.
double TGlobalClass::getHintRecoverTime() {
    if (gameMode == ConstClass::SURVIVAL_MODE) return 30;
    if (gameMode == ConstClass::DEBUG_MODE) return 1;
    if (gameDifficulty == ConstClass::CASUAL_DIFFICULTY) return 15;
    if (gameDifficulty == ConstClass::NORMAL_DIFFICULTY) return 25;
    return 35;
}

// Only returns the value; the field difficultyMultiplier is not changed here. Challenge counts 4,
// but 3 in memory flash, and an unknown difficulty counts like normal.
int32_t TGlobalClass::getDifficultyMultiplier() {
    if (gameMode == ConstClass::SURVIVAL_MODE) return 2;
    switch (gameDifficulty) {
    case ConstClass::CASUAL_DIFFICULTY:
        return 1;
    case ConstClass::NORMAL_DIFFICULTY:
        return 2;
    case ConstClass::CHALLENGE_DIFFICULTY:
        return gameMode == ConstClass::MEMORYFLASH_MODE ? 3 : 4;
    default:
        return 2;
    }
}

int32_t TGlobalClass::getAllowedMissClick() { return 3; }

// Modes without a case, such as SPECIAL_MODE and MATCH3_MODE, give an empty name.
std::string TGlobalClass::getGameModeName() {
    switch (gameMode) {
    case ConstClass::CLASSIC_MODE:
        return "CLASSIC";
    case ConstClass::MEMORY_MODE:
        return "MEMORY";
    case ConstClass::SURVIVAL_MODE:
        return "SURVIVAL";
    case ConstClass::DEBUG_MODE:
        return "TRAINING";
    case ConstClass::MEMORYFLASH_MODE:
        return "MEMORY FLASH";
    case ConstClass::EXPRESS_MODE:
        return "EXPRESS";
    default:
        return "";
    }
}

// The item hunt letter differs by title, \"H\" for Selvane and Orrick and \"S\" for Caldrin, so it
// comes from the profile. Whole strings are compared, so \"M\" and \"M3\" do not collide; an
// unknown letter gives 0.
int32_t TGlobalClass::getGameMode(const std::string& letter) {
    if (letter == TitleProfile::current().itemHuntLetter) return ConstClass::SPECIAL_MODE;
    if (letter == "C") return ConstClass::CLASSIC_MODE;
    if (letter == "M") return ConstClass::MEMORY_MODE;
    if (letter == "B") return ConstClass::CLASSIC_BONUS_MODE;
    if (letter == "F") return ConstClass::MEMORYFLASH_MODE;
    if (letter == "E") return ConstClass::EXPRESS_MODE;
    if (letter == "M3") return ConstClass::MATCH3_MODE;
    return 0;
}

// A separate set of letters from getGameMode: \"S\" is the silhouette mode here, even in Caldrin,
// where it also names the item hunt.
int32_t TGlobalClass::getHOMode(const std::string& letter) {
    if (letter == "P") return ConstClass::PICTURE_MODE;
    if (letter == "S") return ConstClass::SILHOUETTE_MODE;
    if (letter == "W") return ConstClass::WORD_MODE;
    if (letter == "A") return ConstClass::WORDANAGRAM_MODE;
    return 0;
}

void TGlobalClass::ReportGameState(const std::string& state) { tamrow::QXGameLib::ReportGameState(state); }

void TGlobalClass::ShowMoreGames() { tamrow::QXGameLib::ShowMoreGames(); }

void TGlobalClass::QuitGame() { tamrow::QXGameLib::RequestQuit(); }

// Both ends are included. For 1 to 6 the span is 6: a draw of 0 gives 1, and a draw of 0.99 gives
// floor(5.94) + 1 = 6. The span is computed in double, so a wide range cannot overflow int32_t.
int32_t TGlobalClass::RandomRange(int32_t min, int32_t max) {
    const double span = 1.0 + static_cast<double>(max) - static_cast<double>(min);
    return static_cast<int32_t>(std::floor(Random::nextReal() * span) + min);
}

// Groups the whole part in threes and pads a single decimal to two: -1234.5 becomes \"-1,234.50\",
// while 1234.567 keeps its three decimals and 1000 gets no point.
std::string TGlobalClass::addCommas(double n) {
    if (std::isnan(n)) return "NaN";
    std::string prefix;
    if (n < 0) {
        prefix = "-";
        n = -n;
    }
    if (std::isinf(n)) return prefix + "Infinity";
    // Negative zero is not below zero, so the sign branch misses it; assigning 0 drops its sign.
    if (n == 0) n = 0;  // no "-0"

    // Shortest decimal that reads back as n, without an exponent.
    char buf[400];
    // The largest double has 309 digits before the point and the smallest ones need about 326
    // characters, so the buffer holds any finite value and the error code needs no test.
    auto res = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::fixed);
    std::string text(buf, res.ptr);

    std::string whole = text;
    std::string fraction;
    const auto point = text.find('.');
    if (point != std::string::npos) {
        whole = text.substr(0, point);
        fraction = text.substr(point + 1);
    }
    std::string grouped;
    const size_t len = whole.size();
    for (size_t i = 0; i < len; ++i) {
        // A comma goes in wherever the digits left are a multiple of three: 1234567 gets one
        // before index 1 and one before index 4. The test for i > 0 stops \"123\" from starting
        // with a comma.
        if (i > 0 && (len - i) % 3 == 0) grouped += ',';
        grouped += whole[i];
    }
    if (fraction.size() == 1) fraction += '0';
    return prefix + grouped + (fraction.empty() ? "" : "." + fraction);
}

}  // namespace title
