#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/codec/PixelBuffer.h"
#include "platform/gpu2d/Rectangle.h"

namespace platform::render {
class GpuTexture;
class Renderer;
}  // namespace platform::render

namespace platform::gpu2d {

// A picture for images: the decoded pixels (kept, for hit maps and for
// rebuilding after a lost context) and their size in logical units.
// Pixel size = scale x logical size. A sub-texture is a region of another
// texture (an atlas frame), optionally placed in a larger frame box.
class Texture {
public:
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };

    // ARGB, not premultiplied, row by row; `argb` must hold width x height pixels
    // (missing pixels are transparent). The mipmaps flag is accepted and unused.
    static std::shared_ptr<Texture> fromPixels(int width, int height, codec::PixelBuffer argb,
                                               float scale = 1.f, bool mipmaps = false);
    // The same over pixels shared with their owner (a decoded picture kept for
    // hit maps, say): neither the texture nor its device copy duplicates them.
    static std::shared_ptr<Texture> fromSharedPixels(int width, int height,
                                                     std::shared_ptr<const codec::PixelBuffer> argb,
                                                     float scale = 1.f, bool mipmaps = false);
    // A region of `parent` in the parent's logical units. `frame` (logical) is the
    // box the region sits in, as atlas frame lists give it: the region is drawn at
    // (-frame.x, -frame.y) inside a frame.width x frame.height box.
    static std::shared_ptr<Texture> fromTexture(const std::shared_ptr<Texture>& parent, const Rectangle& region,
                                                const std::optional<Rectangle>& frame = std::nullopt);

    // Logical size (the frame's size when there is a frame).
    float width() const;
    float height() const;
    // Size of the region in pixels.
    int nativeWidth() const { return region_.w; }
    int nativeHeight() const { return region_.h; }
    float scale() const { return scale_; }
    bool mipmaps() const { return mipmaps_; }
    const std::optional<Rectangle>& frame() const { return frame_; }
    bool isSubTexture() const { return parent_ != nullptr; }

    // The texture whose pixels this one shows, and this texture's region there (pixels).
    const Texture& root() const { return parent_ ? parent_->root() : *this; }
    const PixelRect& pixelRegion() const { return region_; }
    int rootWidth() const { return root().region_.w; }
    int rootHeight() const { return root().region_.h; }
    // The root's decoded pixels (empty once disposed).
    const codec::PixelBuffer& pixels() const;

    // ARGB at pixel (x, y) of this texture's region; 0 outside it.
    uint32_t pixelAt(int x, int y) const;
    // Alpha 0..255 at a logical point of the frame box (0 outside the drawn region).
    uint8_t alphaAt(float x, float y) const;

    // The device texture of the root on `renderer`, uploaded on first use.
    // With the target's pixels per logical unit (per axis; 0 for none) the
    // pixels are resampled once to that resolution, so a frame draws them
    // with plain copies; a later call at another resolution uploads again.
    std::shared_ptr<render::GpuTexture> gpuTexture(render::Renderer& renderer, float pixelsPerUnitX = 0.f,
                                                   float pixelsPerUnitY = 0.f) const;
    // This texture's region on a device texture of its root.
    PixelRect regionOn(const render::GpuTexture& gpu) const;

    // Frees the pixels and the device texture of a root texture; sub-textures
    // of it draw nothing afterwards.
    void dispose();
    bool disposed() const { return root().disposed_; }

    // The asset or atlas frame name it was registered under (for dumps), may be empty.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

private:
    Texture() = default;
    std::shared_ptr<Texture> parent_;
    PixelRect region_;
    float scale_ = 1.f;
    bool mipmaps_ = false;
    std::optional<Rectangle> frame_;
    std::string name_;
    // Root only: the pixels, shared with the device texture made from them.
    std::shared_ptr<const codec::PixelBuffer> pixels_;
    mutable std::shared_ptr<render::GpuTexture> gpu_;
    mutable render::Renderer* gpuOwner_ = nullptr;
    bool disposed_ = false;
};

}  // namespace platform::gpu2d
