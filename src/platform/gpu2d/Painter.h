#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gpu2d/BlendMode.h"
#include "platform/gpu2d/Matrix.h"
#include "platform/gpu2d/Rectangle.h"

namespace platform::render {
class GpuTexture;
class Renderer;
}  // namespace platform::render

namespace platform::gpu2d {

class DisplayObject;
class Texture;

// Draws the display tree through the renderer for one frame (or one
// offscreen pass): plain copies for axis-aligned pictures, batched geometry
// for rotated, skewed or mirrored ones, clip rectangles, and offscreen passes
// for filters and masks (composited on the CPU, so every renderer gives the
// same pixels).
class Painter {
public:
    using DrawFn = std::function<void(Painter&)>;

    // `canvasToTarget` maps canvas units to pixels of the current target of
    // `width` x `height` pixels.
    Painter(render::Renderer& renderer, const Matrix& canvasToTarget, int width, int height);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    render::Renderer& renderer() { return renderer_; }
    const Matrix& baseMatrix() const { return base_; }
    // Target pixels per canvas unit (the larger axis); text is rasterised at this density.
    float pixelDensity() const;

    // The texture's drawn region (its frame offset applied) in local units under `m`.
    void drawTexture(const Texture& texture, const Matrix& m, float alpha, uint32_t tintRgb = 0xffffff,
                     BlendMode blend = BlendMode::normal);
    // A solid rectangle; `cornerColors` (4 RGB values: top-left, top-right,
    // bottom-left, bottom-right) gives per-vertex colours.
    void drawRect(const Rectangle& local, const Matrix& m, uint32_t rgb, float alpha,
                  BlendMode blend = BlendMode::normal, const uint32_t* cornerColors = nullptr);

    // An object with a colour-matrix filter.
    void drawFiltered(DisplayObject& object, const Matrix& m, float alpha);
    // `content` shows only where `mask` draws, weighted by the mask's alpha.
    // `area` is in canvas units (the content's bounds).
    void drawMasked(const Rectangle& area, const DrawFn& content, const DrawFn& mask);

    // Clip to a rectangle in canvas units (intersected with the current clip).
    void pushClip(const Rectangle& canvasRect);
    void popClip();

    // Renders `content` offscreen over `area` (target pixels) and returns its
    // pixels as straight (not premultiplied) ARGB.
    std::vector<uint32_t> renderPixels(const SDL_Rect& area, const DrawFn& content);
    // Draws ARGB pixels (straight alpha) at `area` (target pixels).
    void drawPixels(const SDL_Rect& area, const std::vector<uint32_t>& argb);
    // Target pixel rectangle covering canvas `bounds`, within the target.
    SDL_Rect toTargetRect(const Rectangle& bounds) const;

    void flush();
    // Draw calls sent to the renderer by this painter.
    int drawCount() const { return drawCount_; }

private:
    void addQuad(render::GpuTexture* texture, const std::shared_ptr<render::GpuTexture>& keep,
                 const SDL_Vertex (&v)[4], BlendMode blend);
    void applyClip();

    render::Renderer& renderer_;
    Matrix base_;
    int width_, height_;
    std::vector<SDL_Rect> clips_;
    // The pending batch: quads of one texture (or none) and one blend mode.
    render::GpuTexture* batchTexture_ = nullptr;
    std::shared_ptr<render::GpuTexture> batchKeep_;
    BlendMode batchBlend_ = BlendMode::normal;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int drawCount_ = 0;
};

}  // namespace platform::gpu2d
