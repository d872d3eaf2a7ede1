#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gpu2d/Rectangle.h"
#include "platform/gpu2d/Texture.h"

namespace platform::gpu2d {

// Named regions of one texture, from a frame list:
// <TextureAtlas><SubTexture name x y width height [frameX frameY frameWidth frameHeight]/></TextureAtlas>
// Coordinates are pixels of the atlas picture. Names are kept exactly as
// written (blanks, commas and dots included).
class TextureAtlas {
public:
    // A frame list that cannot be read leaves the atlas with the frames read
    // so far and `error()` naming what failed.
    TextureAtlas(std::shared_ptr<Texture> texture, const std::string& frameListXml);

    // Null for an unknown name.
    std::shared_ptr<Texture> getTexture(const std::string& name) const;
    // Every frame whose name starts with `prefix`, in name order.
    std::vector<std::shared_ptr<Texture>> getTextures(const std::string& prefix = "") const;
    std::vector<std::string> getNames(const std::string& prefix = "") const;
    // Region and frame in logical units of the atlas texture.
    void addRegion(const std::string& name, const Rectangle& region,
                   const std::optional<Rectangle>& frame = std::nullopt);
    void removeRegion(const std::string& name);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const std::string& error() const { return error_; }
    size_t size() const { return frames_.size(); }
    // Disposes the atlas texture (every frame of it).
    void dispose();

private:
    std::shared_ptr<Texture> texture_;
    std::map<std::string, std::shared_ptr<Texture>> frames_;
    std::string error_;
};

}  // namespace platform::gpu2d
