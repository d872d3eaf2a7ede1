/*
 * Turns an XML frame list into a sorted map of named sub-textures that share one atlas texture.
 * The constructor converts each entry from pixels to logical units and hands it to addRegion(),
 * which callers can also use directly. Lookups return shared pointers, so a frame taken out
 * earlier outlives its removal from the map, but not the disposal of the atlas pixels.
 */
#include "platform/gpu2d/TextureAtlas.h"

#include <pugixml.hpp>

namespace platform::gpu2d {

TextureAtlas::TextureAtlas(std::shared_ptr<Texture> texture, const std::string& frameListXml)
    : texture_(std::move(texture)) {
    if (!texture_) {
        error_ = "texture atlas without a texture";
        return;
    }
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(frameListXml.data(), frameListXml.size());
    if (!res) {
        error_ = std::string("frame list is not valid XML: ") + res.description() + " at offset " +
                 std::to_string(res.offset);
        return;
    }
    pugi::xml_node root = doc.child("TextureAtlas");
    if (!root) {
        error_ = "frame list has no TextureAtlas element";
        return;
    }
    // Texture::fromTexture() multiplies by the scale again, so pixels are divided by it here: x 64
    // at scale 2 is passed as 32 and stored as 64.
    const float s = texture_->scale();
    for (pugi::xml_node sub : root.children("SubTexture")) {
        pugi::xml_attribute name = sub.attribute("name");
        if (!name) {
            // Loading goes on after a nameless entry, so a set error_ does not mean the atlas is
            // empty.
            error_ = "SubTexture without a name";
            continue;
        }
        Rectangle region{sub.attribute("x").as_float() / s, sub.attribute("y").as_float() / s,
                         sub.attribute("width").as_float() / s, sub.attribute("height").as_float() / s};
        std::optional<Rectangle> frame;
        // Either size attribute is enough to create a frame, and absent ones read as 0; frameX or
        // frameY alone create none.
        if (sub.attribute("frameWidth") || sub.attribute("frameHeight")) {
            frame = Rectangle{sub.attribute("frameX").as_float() / s, sub.attribute("frameY").as_float() / s,
                              sub.attribute("frameWidth").as_float() / s,
                              sub.attribute("frameHeight").as_float() / s};
        }
        addRegion(name.value(), region, frame);
    }
}

void TextureAtlas::addRegion(const std::string& name, const Rectangle& region, const std::optional<Rectangle>& frame) {
    auto t = Texture::fromTexture(texture_, region, frame);
    if (!t) return;
    t->setName(name);
    // A repeated name replaces the earlier frame.
    frames_[name] = std::move(t);
}

void TextureAtlas::removeRegion(const std::string& name) { frames_.erase(name); }

std::shared_ptr<Texture> TextureAtlas::getTexture(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Texture>> TextureAtlas::getTextures(const std::string& prefix) const {
    std::vector<std::shared_ptr<Texture>> out;
    // Names with the same prefix are adjacent in the sorted map, so the walk starts at the first
    // candidate and stops at the first mismatch.
    for (auto it = frames_.lower_bound(prefix); it != frames_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
         ++it) {
        out.push_back(it->second);
    }
    return out;
}

std::vector<std::string> TextureAtlas::getNames(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto it = frames_.lower_bound(prefix); it != frames_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
         ++it) {
        out.push_back(it->first);
    }
    return out;
}

void TextureAtlas::dispose() {
    if (texture_) texture_->dispose();
}

}  // namespace platform::gpu2d
