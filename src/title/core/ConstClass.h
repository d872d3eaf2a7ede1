/*
 * Gives the title code compile-time integer ids in a class that cannot be instantiated. The groups
 * use separate number ranges, so no id of one group equals an id of another.
 */
#pragma once

#include <cstdint>

namespace title {

// The integer ids all title code shares: difficulties, list modes and
// play modes.
class ConstClass {
public:
    static constexpr int32_t CASUAL_DIFFICULTY = 0;
    static constexpr int32_t NORMAL_DIFFICULTY = 1;
    static constexpr int32_t CHALLENGE_DIFFICULTY = 2;

    // List modes take 30 to 33 and play modes start at 41; a new id should keep clear of the
    // values in use, as the compiler accepts duplicates.
    static constexpr int32_t PICTURE_MODE = 30;
    static constexpr int32_t SILHOUETTE_MODE = 31;
    static constexpr int32_t WORD_MODE = 32;
    static constexpr int32_t WORDANAGRAM_MODE = 33;

    static constexpr int32_t CLASSIC_MODE = 41;
    static constexpr int32_t MEMORY_MODE = 42;
    static constexpr int32_t SURVIVAL_MODE = 43;
    static constexpr int32_t DEBUG_MODE = 44;
    static constexpr int32_t MEMORYFLASH_MODE = 45;
    static constexpr int32_t EXPRESS_MODE = 46;
    static constexpr int32_t SPECIAL_MODE = 47;
    static constexpr int32_t CLASSIC_BONUS_MODE = 48;
    static constexpr int32_t MATCH3_MODE = 50;

    ConstClass() = delete;
};

}  // namespace title
