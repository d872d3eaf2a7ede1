/*
 * Builds a tree of display objects from a module's "scene" description and switches parts of it on
 * and off by screen number. The manifest's pictures are collected first, then build makes the
 * nodes recursively, noting which belong to certain screens and which lead to another when
 * clicked. Last, showScreen sets the opening screen. A bad node is left out and the rest is still
 * built; a bad manifest or too deep a scene gives no scene at all.
 */
#include "qxgamewrapper/overlays/AssetScene.h"

#include <algorithm>

#include "platform/codec/PictureDecoder.h"
#include "platform/runtime/Bitmap.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/TextField.h"
#include "platform/runtime/Trace.h"
#include "qxgamewrapper/HostFont.h"
#include "qxgamewrapper/overlays/AssetModuleFile.h"
#include "qxgamewrapper/overlays/PictureBudget.h"

namespace qxgamewrapper::overlays {

namespace {

using nlohmann::json;
using platform::runtime::DisplayObject;
using platform::runtime::TextFormat;

// Nodes nest no deeper than this; a deeper scene is refused rather than
// run the builder out of stack.
constexpr int kMaxDepth = 32;

// A missing key and a value of another type both give the fallback, so a faulty number in a
// manifest does not throw.
float numberOf(const json& node, const char* key, float fallback) {
    const auto found = node.find(key);
    return found != node.end() && found->is_number() ? found->get<float>() : fallback;
}

std::string textOf(const json& node, const char* key) {
    const auto found = node.find(key);
    return found != node.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool tooDeep(const json& node, int depth) {
    // The scene itself is depth 0, so nodes at depth 32 pass and one at depth 33 refuses the
    // scene. Stopping here also bounds this function's own recursion.
    if (depth > kMaxDepth) return true;
    const auto children = node.find("children");
    if (children == node.end() || !children->is_array()) return false;
    return std::any_of(children->begin(), children->end(), [depth](const json& c) { return tooDeep(c, depth + 1); });
}

}  // namespace

AssetScene::AssetScene() = default;
AssetScene::~AssetScene() = default;

void AssetScene::load(const std::string& module, Loaded loaded, Failed failed) {
    auto* loop = platform::runtime::MainLoop::current();
    if (!loop) {
        // The one case where failed runs inside the call; otherwise both callbacks come from the
        // posted task, on a later turn of the loop.
        if (failed) failed("no main loop runs");
        return;
    }
    loop->post([module, loaded = std::move(loaded), failed = std::move(failed)] {
        std::vector<uint8_t> bytes;
        std::string problem;
        std::shared_ptr<AssetScene> scene;
        // When the read fails, scene stays null and problem holds the reason, so both kinds of
        // failure share the path below.
        if (AssetModuleFile::read(module, bytes, problem)) scene = fromManifest(bytes, problem, module);
        if (scene) {
            if (loaded) loaded(scene);
            return;
        }
        platform::runtime::Trace::write("Asset module " + module + " has no scene: it " + problem);
        if (failed) failed(problem);
    });
}

std::shared_ptr<AssetScene> AssetScene::fromManifest(const std::vector<uint8_t>& manifest, std::string& problem,
                                                     const std::string& module) {
    const json parsed = AssetModuleFile::parse(manifest);
    if (parsed.is_discarded() || !parsed.is_object()) {
        problem = "is no JSON manifest";
        return nullptr;
    }
    const auto scene = parsed.find("scene");
    if (scene == parsed.end() || !scene->is_object()) {
        problem = "describes no scene";
        return nullptr;
    }
    // Must come before build, which recurses once per level and does not count depth itself.
    if (tooDeep(*scene, 0)) {
        problem = "nests its scene deeper than " + std::to_string(kMaxDepth) + " levels";
        return nullptr;
    }
    auto result = std::make_shared<AssetScene>();
    if (const auto assets = parsed.find("assets"); assets != parsed.end() && assets->is_array()) {
        // One budget covers all pictures of this manifest. A picture that is not admitted is left
        // out here, and nodes that name it are then dropped by build.
        PictureBudget budget(module);
        for (size_t i = 0; i < assets->size(); ++i) {
            const json& entry = (*assets)[i];
            if (!AssetModuleFile::isAssetEntry(entry, module, i)) continue;
            const std::string name = textOf(entry, "name");
            std::vector<uint8_t> bytes;
            if (!name.empty() && AssetModuleFile::decodeBase64(textOf(entry, "data"), bytes) &&
                budget.admit(name, bytes))
                result->pictures_[name] = std::move(bytes);
        }
    }
    result->setName(textOf(*scene, "name"));
    if (const auto children = scene->find("children"); children != scene->end() && children->is_array()) {
        for (const auto& child : *children)
            if (auto built = result->build(child)) result->addChild(built);
    }
    // Runs after the whole tree is built, since build merely records the screen lists. A scene
    // with any screen list opens on screen 1; one without such lists reports screen 0 and shows
    // everything.
    result->showScreen(result->screened_.empty() ? 0 : 1);
    return result;
}

std::shared_ptr<platform::runtime::Bitmap> AssetScene::pictureOf(const std::string& asset, std::string& error) {
    // An unknown name leaves error empty, while a failed decode hands error to the decoder, which
    // lets the caller add the reason to its trace line.
    const auto found = pictures_.find(asset);
    if (found == pictures_.end()) return nullptr;
    // Decoded once, however many nodes show it.
    auto& decoded = decoded_[asset];
    // The entry was made just now by the lookup if it was missing. A failed decode leaves it null,
    // so the next node with that asset tries again.
    if (!decoded) {
        auto picture = std::make_shared<platform::codec::Picture>();
        if (!platform::codec::PictureDecoder::decode(found->second, *picture, &error)) return nullptr;
        decoded = std::move(picture);
    }
    return std::make_shared<platform::runtime::Bitmap>(decoded);
}

// Makes one node with its children and returns null for one that cannot be built, which the caller
// skips. Each type sets up its own object; name, position and screens are then applied to all
// types alike.
std::shared_ptr<DisplayObject> AssetScene::build(const json& node) {
    if (!node.is_object()) return nullptr;
    const std::string type = textOf(node, "type"), name = textOf(node, "name");
    std::shared_ptr<DisplayObject> object;
    if (type == "sprite") {
        auto sprite = std::make_shared<platform::runtime::Sprite>();
        if (const auto children = node.find("children"); children != node.end() && children->is_array()) {
            for (const auto& child : *children)
                if (auto built = build(child)) sprite->addChild(built);
        }
        const auto goesTo = node.find("goesTo");
        // Either sign makes a button: a name starting with "btn_" or a whole-number goesTo. With
        // the name alone it looks and reacts like a button, but no click action is attached here.
        if (name.rfind("btn_", 0) == 0 || (goesTo != node.end() && goesTo->is_number_integer())) {
            // A button is pressed as a whole, with the hand over it.
            sprite->setButtonMode(true);
            sprite->setMouseChildren(false);
        }
        if (goesTo != node.end() && goesTo->is_number_integer()) {
            // A click on a sprite with goesTo 3 calls showScreen(3) on this scene.
            const int target = goesTo->get<int>();
            platform::runtime::EventListener go([this, target](platform::runtime::Event&) { showScreen(target); });
            sprite->addEventListener(platform::runtime::MouseEvent::kClick, go);
            listeners_.push_back(go);
        }
        object = sprite;
    } else if (type == "picture") {
        std::string error;
        auto picture = pictureOf(textOf(node, "asset"), error);
        if (!picture) {
            platform::runtime::Trace::write("Scene picture \"" + name + "\" left out: no picture named \"" +
                                            textOf(node, "asset") + "\"" + (error.empty() ? "" : ": " + error));
            // Returning null removes just this picture; its siblings and its parent are still
            // built.
            return nullptr;
        }
        object = picture;
    } else if (type == "text") {
        // The field uses embedded fonts, so the host's font has to be registered before the field
        // is set up.
        HostFont::ensureRegistered();
        auto field = std::make_shared<platform::runtime::TextField>();
        TextFormat format;
        format.font = HostFont::FACE;
        format.size = numberOf(node, "size", 20);
        // The colour passes through a float, which holds whole numbers up to 16777216 exactly, so
        // even 0xFFFFFF, 16777215, arrives unchanged.
        format.color = uint32_t(numberOf(node, "color", 0xFFFFFF));
        const std::string align = textOf(node, "align");
        // Any other word, or none, means left.
        format.align = align == "center" ? TextFormat::Align::Center
                       : align == "right" ? TextFormat::Align::Right
                                          : TextFormat::Align::Left;
        field->setDefaultTextFormat(format);
        field->setEmbedFonts(true);
        field->setSelectable(false);
        field->setMouseEnabled(false);
        field->setMultiline(true);
        field->setWordWrap(true);
        field->setBoxSize(numberOf(node, "w", 100), numberOf(node, "h", 30));
        field->setText(textOf(node, "text"));
        object = field;
    } else if (type == "rect") {
        auto rect = std::make_shared<platform::runtime::Sprite>();
        rect->graphics().beginFill(uint32_t(numberOf(node, "color", 0)), numberOf(node, "alpha", 1));
        // Width and height default to 0, so a rect without them draws no area but still exists as
        // a named node.
        rect->graphics().drawRect(0, 0, numberOf(node, "w", 0), numberOf(node, "h", 0));
        rect->graphics().endFill();
        object = rect;
    } else {
        platform::runtime::Trace::write("Scene node \"" + name + "\" of unknown type \"" + type + "\" left out");
        return nullptr;
    }
    object->setName(name);
    object->setX(numberOf(node, "x", 0));
    object->setY(numberOf(node, "y", 0));
    // A node without this list is not recorded, so showScreen leaves it alone and it stays visible
    // within its parent. An empty list is recorded and matches no screen, which keeps the node
    // hidden.
    if (const auto screens = node.find("screens"); screens != node.end() && screens->is_array()) {
        std::vector<int> list;
        for (const auto& s : *screens)
            if (s.is_number_integer()) list.push_back(s.get<int>());
        screened_.emplace_back(object, std::move(list));
    }
    return object;
}

// A node listed for screens 1 and 3 is visible after showScreen(3) and hidden after showScreen(2).
// A number that no node lists is accepted and hides all listed nodes.
void AssetScene::showScreen(int screen) {
    screen_ = screen;
    for (const auto& [weak, screens] : screened_) {
        // The list holds weak references, so a node that has since been destroyed is passed over.
        if (auto object = weak.lock())
            object->setVisible(std::find(screens.begin(), screens.end(), screen) != screens.end());
    }
}

// Searches depth first and returns the first match: a child's whole subtree is looked through
// before its next sibling. The scene itself is not compared, and null means no node has the name.
std::shared_ptr<DisplayObject> AssetScene::findChild(const std::string& name) const {
    // A std::function rather than auto, because the lambda has to call itself by name.
    const std::function<std::shared_ptr<DisplayObject>(const platform::runtime::DisplayObjectContainer&)> search =
        [&](const platform::runtime::DisplayObjectContainer& box) -> std::shared_ptr<DisplayObject> {
        for (const auto& child : box.children()) {
            if (child->name() == name) return child;
            if (const auto* inner = child->asContainer())
                if (auto found = search(*inner)) return found;
        }
        return nullptr;
    };
    return search(*this);
}

}  // namespace qxgamewrapper::overlays
