#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/codec/Picture.h"
#include "platform/runtime/Sprite.h"

namespace platform::runtime {
class Bitmap;
}

namespace qxgamewrapper::overlays {

// The display tree an asset module describes in its "scene": named
// pictures, texts, rectangles and button sprites, built with the classic
// display list from the module's own pictures (apart from the shared
// asset table). A module with screens shows the children of one screen at
// a time; its inner buttons ("goesTo") switch screens, and the buttons the
// host binds ("btn_...") are left without a handler for it.
//
// Scene nodes: "type" ("sprite", "picture", "text", "rect"), "name", "x",
// "y", "children"; a picture names its "asset", a text has "text", "w",
// "h", "size", "color", "align", a rect "w", "h", "color", "alpha"; any
// node may list the "screens" it shows on, and a sprite the screen it "goesTo".
class AssetScene : public platform::runtime::Sprite {
public:
    using Loaded = std::function<void(std::shared_ptr<AssetScene>)>;
    using Failed = std::function<void(const std::string& problem)>;

    // Reads the module on a later turn of the main loop; `failed` gets the
    // reason when it cannot be read or has no scene.
    static void load(const std::string& module, Loaded loaded, Failed failed);
    // Null with the reason when the manifest has no usable scene.
    // `module` names the module in trace lines.
    static std::shared_ptr<AssetScene> fromManifest(const std::vector<uint8_t>& manifest, std::string& problem,
                                                    const std::string& module);

    AssetScene();
    ~AssetScene() override;

    // 0 for a scene without screens.
    int screen() const { return screen_; }
    void showScreen(int screen);
    // The first descendant of that name, depth first; null when none.
    std::shared_ptr<platform::runtime::DisplayObject> findChild(const std::string& name) const;

private:
    std::shared_ptr<platform::runtime::DisplayObject> build(const nlohmann::json& node);
    // A new picture of the named asset; null (with the decoder's reason, if
    // any) when there is none.
    std::shared_ptr<platform::runtime::Bitmap> pictureOf(const std::string& asset, std::string& error);

    std::map<std::string, std::vector<uint8_t>> pictures_;
    std::map<std::string, std::shared_ptr<const platform::codec::Picture>> decoded_;
    // The objects limited to some screens, with those screens.
    std::vector<std::pair<std::weak_ptr<platform::runtime::DisplayObject>, std::vector<int>>> screened_;
    std::vector<platform::runtime::EventListener> listeners_;
    int screen_ = 0;
};

}  // namespace qxgamewrapper::overlays
