/*
 * Turns a numeric platform id into its store word by its position in a fixed table.
 */
#include "qxgamewrapper/PlatformType.h"

#include <array>

namespace qxgamewrapper {

std::string PlatformType::platformToString(int id) {
    // Order matters: id 6 gives "googleplay", 16 the last name, 17 or -1 "unknown".
    static const std::array<const char*, 17> names = {
        "nook", "amazon", "desktop", "samsung", "appworld", "nabi",    "googleplay", "ark",   "snappcloud",
        "ios",  "meep",   "mobiroo", "tstore",  "synapsy",  "appebee", "mobile8",    "opera"};
    if (id < 0 || id >= static_cast<int>(names.size())) return "unknown";
    return names[static_cast<size_t>(id)];
}

}  // namespace qxgamewrapper
