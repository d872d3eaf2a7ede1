#pragma once

// Helpers over the display-list dump (the JSON of the `dump` command) that
// e2e tests use to find what a player sees.
#include <algorithm>
#include <cctype>
#include <string>

#include "platform/runtime/Value.h"

namespace dumptree {

using platform::runtime::Value;

inline bool numeric(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The first node named `name`, depth first.
inline const Value* findIn(const Value& node, const std::string& name) {
    if (!node.isObject()) return nullptr;
    if (node.get("name").toText() == name) return &node;
    const Value& children = node.get("children");
    for (size_t i = 0; i < children.size(); ++i)
        if (const Value* hit = findIn(children.at(i), name)) return hit;
    return nullptr;
}

inline const Value* parentOf(const Value& node, const Value* child) {
    const Value& children = node.get("children");
    for (size_t i = 0; i < children.size(); ++i) {
        if (&children.at(i) == child) return &node;
        if (const Value* hit = parentOf(children.at(i), child)) return hit;
    }
    return nullptr;
}

// The level screen's layer: the one that holds the scene's zoom container
// and the find-list entries, in a whole dump.
inline const Value* levelLayer(const Value& tree) {
    const Value& engine = tree.get("engine");
    const Value* zoom = findIn(engine, "zoomContainer");
    return zoom ? parentOf(engine, zoom) : nullptr;
}

struct Box {
    double x, y, w, h;
};
// A node's bounds in window pixels.
inline Box boxOf(const Value& node) {
    const Value& b = node.get("bounds");
    return {b.at(0).toNumber(), b.at(1).toNumber(), b.at(2).toNumber(), b.at(3).toNumber()};
}

}  // namespace dumptree
