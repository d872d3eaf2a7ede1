/*
 * Builds root textures, which hold the pixels, and sub-textures, which hold only a rectangle into
 * their root's picture. That rectangle is stored in root pixels, so nested frames resolve in one
 * step. Pixel reads and uploads go through root(), so the frames of an atlas share one buffer and
 * one cached device texture. To draw, call gpuTexture() first and pass its result to regionOn(),
 * because the device copy may differ in size from the source. Once the root is disposed, pixel
 * reads give 0 and gpuTexture() gives null.
 */
#include "platform/gpu2d/Texture.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Renderer.h"

namespace platform::gpu2d {

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, codec::PixelBuffer argb, float scale,
                                             bool mipmaps) {
    return fromSharedPixels(width, height, std::make_shared<const codec::PixelBuffer>(std::move(argb)), scale,
                            mipmaps);
}

std::shared_ptr<Texture> Texture::fromSharedPixels(int width, int height,
                                                   std::shared_ptr<const codec::PixelBuffer> argb, float scale,
                                                   bool mipmaps) {
    auto t = std::shared_ptr<Texture>(new Texture());
    width = std::max(0, width);
    height = std::max(0, height);
    const size_t n = size_t(width) * size_t(height);
    // A buffer that is too long is cut to n as well, so a root ends up with exactly width x height
    // pixels.
    if (!argb || argb->size() != n) {
        // Missing pixels are transparent (only then is there a copy).
        std::vector<uint32_t> px(n, 0u);
        if (argb) std::copy_n(argb->begin(), std::min(n, argb->size()), px.begin());
        argb = std::make_shared<const codec::PixelBuffer>(std::move(px));
    }
    t->region_ = {0, 0, width, height};
    // A zero, negative, infinite or NaN scale becomes 1, because width(), height() and
    // deviceLength() divide by it.
    t->scale_ = (scale > 0.f && std::isfinite(scale)) ? scale : 1.f;
    t->mipmaps_ = mipmaps;
    t->pixels_ = std::move(argb);
    return t;
}

std::shared_ptr<Texture> Texture::fromTexture(const std::shared_ptr<Texture>& parent, const Rectangle& region,
                                              const std::optional<Rectangle>& frame) {
    if (!parent) return nullptr;
    auto t = std::shared_ptr<Texture>(new Texture());
    t->parent_ = parent;
    t->scale_ = parent->scale_;
    t->mipmaps_ = parent->mipmaps_;
    // Region in the parent's pixels, kept inside it.
    const PixelRect& p = parent->region_;
    int x = int(std::lround(region.x * t->scale_));
    int y = int(std::lround(region.y * t->scale_));
    int w = int(std::lround(region.width * t->scale_));
    int h = int(std::lround(region.height * t->scale_));
    // The origin is clamped first so that p.w - x, the upper bound for w, cannot go negative. In a
    // parent 100 pixels wide, x 90 and w 20 give w 10.
    x = std::clamp(x, 0, p.w);
    y = std::clamp(y, 0, p.h);
    w = std::clamp(w, 0, p.w - x);
    h = std::clamp(h, 0, p.h - y);
    // Adding the parent's offset makes the region absolute: x 10 inside a parent that starts at
    // 100 is stored as 110.
    t->region_ = {p.x + x, p.y + y, w, h};
    t->frame_ = frame;
    return t;
}

float Texture::width() const { return frame_ ? frame_->width : float(region_.w) / scale_; }
float Texture::height() const { return frame_ ? frame_->height : float(region_.h) / scale_; }

const codec::PixelBuffer& Texture::pixels() const {
    static const codec::PixelBuffer none;
    const Texture& r = root();
    return r.pixels_ ? *r.pixels_ : none;
}

uint32_t Texture::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= region_.w || y >= region_.h) return 0;
    const auto& px = pixels();
    // Rows step by the root's width, not the region's, since the region is a window into the
    // root's buffer.
    size_t i = size_t(region_.y + y) * size_t(rootWidth()) + size_t(region_.x + x);
    return i < px.size() ? px[i] : 0u;
}

uint8_t Texture::alphaAt(float x, float y) const {
    if (frame_) {
        x += frame_->x;
        y += frame_->y;
    }
    // Floor, not truncation: -0.5 must become -1, which pixelAt() rejects, and not 0, which would
    // hit the first column.
    int px = int(std::floor(x * scale_));
    int py = int(std::floor(y * scale_));
    return uint8_t(pixelAt(px, py) >> 24);
}

namespace {

// Device pixels along an axis for `pixels` source pixels shown at
// `perUnit` target pixels per logical unit; the source size when that is
// (nearly) the texture's own scale or not given.
int deviceLength(int pixels, float scale, float perUnit) {
    if (!(perUnit > 0.f) || !std::isfinite(perUnit)) return pixels;
    const float k = perUnit / scale;
    if (std::fabs(k - 1.f) < 1e-4f) return pixels;
    // 100 pixels at scale 2 shown at 3 pixels per unit give k 1.5 and a length of 150; tiny
    // results are held at 1.
    return std::max(1, int(std::lround(double(pixels) * k)));
}

}  // namespace

std::shared_ptr<render::GpuTexture> Texture::gpuTexture(render::Renderer& renderer, float pixelsPerUnitX,
                                                        float pixelsPerUnitY) const {
    const Texture& r = root();
    if (r.disposed_ || !r.pixels_) return nullptr;
    if (r.region_.w <= 0 || r.region_.h <= 0) return nullptr;
    const int w = deviceLength(r.region_.w, r.scale_, pixelsPerUnitX);
    const int h = deviceLength(r.region_.h, r.scale_, pixelsPerUnitY);
    // While the context is lost, a cached texture whose sdl() is null is still returned;
    // afterwards the null handle forces a new upload.
    if (r.gpu_ && r.gpuOwner_ == &renderer && r.gpu_->width() == w && r.gpu_->height() == h &&
        (r.gpu_->sdl() || renderer.contextLost()))
        return r.gpu_;
    // First use, another renderer or another resolution.
    auto g = renderer.createTexture(r.pixels_, r.region_.w, r.region_.h, w, h);
    if (!g) return nullptr;
    r.gpu_ = std::move(g);
    r.gpuOwner_ = &renderer;
    return r.gpu_;
}

Texture::PixelRect Texture::regionOn(const render::GpuTexture& gpu) const {
    const Texture& r = root();
    const int rw = std::max(1, r.region_.w), rh = std::max(1, r.region_.h);
    if (gpu.width() == rw && gpu.height() == rh) return region_;
    const double kx = double(gpu.width()) / rw, ky = double(gpu.height()) / rh;
    // Edges are rounded rather than sizes, so neighbouring regions still meet. At kx 1.5, regions
    // 0..3 and 3..6 become 0..5 and 5..9; rounding each width would give 5 + 5 and overrun the 9
    // pixels.
    const int x0 = int(std::lround(region_.x * kx)), x1 = int(std::lround((region_.x + region_.w) * kx));
    const int y0 = int(std::lround(region_.y * ky)), y1 = int(std::lround((region_.y + region_.h) * ky));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void Texture::dispose() {
    if (parent_) return;  // a frame does not own the atlas picture
    disposed_ = true;
    gpu_.reset();
    gpuOwner_ = nullptr;
    // Drops only this texture's share of the pixels; another holder of the buffer keeps it alive.
    pixels_.reset();
}

}  // namespace platform::gpu2d
