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

// Bounds the work a text of values that double each other can cause.
constexpr size_t kMaxExpandedLength = 1 << 20;

void expand(const std::string& text, std::vector<std::string>& active, std::string& out) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t open = text.find('{', pos);
        size_t close = open == std::string::npos ? open : text.find('}', open + 1);
        if (close == std::string::npos || out.size() > kMaxExpandedLength) {
            out.append(text, pos, std::string::npos);
            return;
        }
        out.append(text, pos, open - pos);
        const std::string name = text.substr(open + 1, close - open - 1);
        if (std::find(active.begin(), active.end(), name) != active.end()) {
            out.append(text, open, close - open + 1);
        } else {
            auto value = GameConfig::get(name);
            active.push_back(name);
            expand(value ? *value : "null", active, out);
            active.pop_back();
        }
        pos = close + 1;
    }
}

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
    std::vector<std::string> active;
    std::string out;
    expand(text, active, out);
    return out;
}

void GameConfig::reset() { variables().clear(); }

}  // namespace qxgamewrapper
