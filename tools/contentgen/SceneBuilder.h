#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ArtPainter.h"
#include "Picture.h"

namespace contentgen {

// One scene in one item set: its items (names with tags, places, art), the
// scene item file, the item atlas and its frame list, and the background.
class SceneBuilder {
public:
    enum Type { kFindable = 1, kCover = 2, kUntouchable = 3 };
    struct Item {
        std::string fileName;  // the whole name value: shown name, comma, tag
        std::string shownName;
        Type type = kFindable;
        int x = 0, y = 0;
        ArtPainter::Style style;
    };

    // `scene` from 1; `set` 'A', 'B' or 'C'.
    SceneBuilder(const nlohmann::json& title, const nlohmann::json& common, int scene, char set);

    const std::vector<Item>& items() const { return items_; }
    std::string itemFileXml() const;
    // The item atlas at `scale`; `frameListXml` receives its frame list.
    Picture atlas(ArtPainter& painter, float scale, const std::string& imagePath, std::string& frameListXml) const;
    // The scene's background (shared by its three sets).
    static Picture background(ArtPainter& painter, const nlohmann::json& title, int scene, float scale);

    static std::string fileBase(int scene, char set) { return "HO" + std::to_string(scene) + "_" + set; }

private:
    void addFindable(const std::string& shown, int index);
    void addCover(const Item& over, int index);
    void addUntouchable(const std::string& word, int index);

    const nlohmann::json& title_;
    const nlohmann::json& common_;
    int scene_;
    char set_;
    std::string findableTag_, coverTag_, untouchableTag_;
    std::vector<Item> items_;
};

}  // namespace contentgen
