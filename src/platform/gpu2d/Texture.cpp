#include "platform/gpu2d/Texture.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Renderer.h"

namespace platform::gpu2d {

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, std::vector<uint32_t> argb, float scale,
                                             bool mipmaps) {
    auto t = std::shared_ptr<Texture>(new Texture());
    width = std::max(0, width);
    height = std::max(0, height);
    t->region_ = {0, 0, width, height};
    t->scale_ = (scale > 0.f && std::isfinite(scale)) ? scale : 1.f;
    t->mipmaps_ = mipmaps;
    argb.resize(size_t(width) * size_t(height), 0u);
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
    x = std::clamp(x, 0, p.w);
    y = std::clamp(y, 0, p.h);
    w = std::clamp(w, 0, p.w - x);
    h = std::clamp(h, 0, p.h - y);
    t->region_ = {p.x + x, p.y + y, w, h};
    t->frame_ = frame;
    return t;
}

float Texture::width() const { return frame_ ? frame_->width : float(region_.w) / scale_; }
float Texture::height() const { return frame_ ? frame_->height : float(region_.h) / scale_; }

const std::vector<uint32_t>& Texture::pixels() const {
    const Texture& r = root();
    if (r.gpu_) return r.gpu_->pixels();
    return r.pixels_;
}

uint32_t Texture::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= region_.w || y >= region_.h) return 0;
    const auto& px = pixels();
    size_t i = size_t(region_.y + y) * size_t(rootWidth()) + size_t(region_.x + x);
    return i < px.size() ? px[i] : 0u;
}

uint8_t Texture::alphaAt(float x, float y) const {
    if (frame_) {
        x += frame_->x;
        y += frame_->y;
    }
    int px = int(std::floor(x * scale_));
    int py = int(std::floor(y * scale_));
    return uint8_t(pixelAt(px, py) >> 24);
}

std::shared_ptr<render::GpuTexture> Texture::gpuTexture(render::Renderer& renderer) const {
    const Texture& r = root();
    if (r.disposed_) return nullptr;
    if (r.gpu_ && r.gpuOwner_ == &renderer && (r.gpu_->sdl() || renderer.contextLost())) return r.gpu_;
    // First use, or another renderer: upload from the kept pixels.
    std::vector<uint32_t> keep = r.gpu_ ? r.gpu_->pixels() : std::move(r.pixels_);
    if (r.region_.w <= 0 || r.region_.h <= 0) return nullptr;
    auto g = renderer.createTexture(r.region_.w, r.region_.h, keep.data());
    if (!g) {
        r.pixels_ = std::move(keep);
        return nullptr;
    }
    r.pixels_.clear();
    r.pixels_.shrink_to_fit();
    r.gpu_ = std::move(g);
    r.gpuOwner_ = &renderer;
    return r.gpu_;
}

void Texture::dispose() {
    if (parent_) return;  // a frame does not own the atlas picture
    disposed_ = true;
    gpu_.reset();
    gpuOwner_ = nullptr;
    pixels_.clear();
    pixels_.shrink_to_fit();
}

}  // namespace platform::gpu2d
