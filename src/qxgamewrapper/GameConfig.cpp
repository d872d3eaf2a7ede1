#include "qxgamewrapper/GameConfig.h"

#include <algorithm>
#include <map>
#include <vector>

#include "qxgamewrapper/TextTools.h"

namespace qxgamewrapper {

namespace {

std::map<std::string, std::string>& variables() {
    static std::map<std::string, std::string> vars;
    return vars;
}

// A legitimate text takes one pass per placeholder; a value that names
// itself, directly or through others, would take passes for ever.
constexpr size_t kMaxPasses = 1000;
const std::string kNull = "null";
// Bounds the text values that double each other can build.
constexpr size_t kMaxExpandedLength = 1 << 20;

}  // namespace

std::optional<std::string> GameConfig::get(const std::string& name) {
    auto it = variables().find(name);
    if (it == variables().end()) return std::nullopt;
    return it->second;
}

void GameConfig::set(const std::string& name, const std::string& value) { variables()[name] = value; }

void GameConfig::loadVariables(const std::string& varSetting,
                               const std::function<void(const std::string&)>& debug) {
    if (debug) debug("Found var values");
    auto items = TextTools::split(varSetting, '|');
    if (items.size() == 1) items = TextTools::split(varSetting, ';');
    for (const auto& item : items) {
        auto pieces = TextTools::split(item, ',');
        // An item without a "," leaves its variable unset (it reads as null).
        if (pieces.size() > 1)
            set(pieces[0], pieces[1]);
        else
            variables().erase(pieces[0]);
        if (debug) debug("Adding variable:" + pieces[0] + " with value:" + (pieces.size() > 1 ? pieces[1] : "null"));
    }
}

std::string GameConfig::replaceText(const std::string& text) {
    // Each pass replaces the first placeholder and scans the whole new text
    // again. Nothing before the first "{" can change, so that part moves to
    // `done`; the rest is kept reversed, so that a value goes in front of it
    // by an append and each character is scanned only once.
    std::string done;
    std::string rest(text.rbegin(), text.rend());
    for (size_t passes = 0;; ++passes) {
        const size_t open = rest.rfind('{');
        const size_t close = open == std::string::npos || open == 0 ? std::string::npos : rest.rfind('}', open - 1);
        if (close == std::string::npos || passes == kMaxPasses || done.size() + rest.size() > kMaxExpandedLength) break;
        done.append(rest.rbegin(), rest.rbegin() + std::ptrdiff_t(rest.size() - open - 1));
        const std::string name(rest.rbegin() + std::ptrdiff_t(rest.size() - open), rest.rbegin() + std::ptrdiff_t(rest.size() - close - 1));
        rest.resize(close);
        const auto value = get(name);
        const std::string& with = value ? *value : kNull;
        rest.append(with.rbegin(), with.rend());
    }
    done.append(rest.rbegin(), rest.rend());
    return done;
}

void GameConfig::reset() { variables().clear(); }

}  // namespace qxgamewrapper
