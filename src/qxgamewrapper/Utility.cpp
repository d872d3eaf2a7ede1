#include "qxgamewrapper/Utility.h"

#include <optional>
#include <random>

namespace qxgamewrapper {

namespace {
std::optional<std::mt19937_64>& engine() {
    static std::optional<std::mt19937_64> e;
    return e;
}
}  // namespace

double Utility::random() {
    auto& e = engine();
    if (!e) {
        std::random_device device;
        e.emplace((static_cast<uint64_t>(device()) << 32) | device());
    }
    return std::uniform_real_distribution<double>(0.0, 1.0)(*e);
}

void Utility::seed(uint64_t value) { engine().emplace(value); }

}  // namespace qxgamewrapper
