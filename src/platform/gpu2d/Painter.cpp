/*
 * Turns textures, rectangles and filtered or masked content into renderer calls on a target of
 * fixed pixel size. Quads that are not axis-aligned and corner-coloured rectangles collect in a
 * batch, while the others go straight to the renderer. Whatever bypasses the batch or changes the
 * clip or target calls flush() first, so that painting order holds. Filters and masks render into
 * a temporary target through a second Painter, read the pixels back, change them in memory and
 * draw the result.
 */
#include "platform/gpu2d/Painter.h"

#include <algorithm>
#include <cmath>

#include "platform/gpu2d/ColorMatrixFilter.h"
#include "platform/gpu2d/DisplayObject.h"
#include "platform/gpu2d/Texture.h"
#include "platform/render/Renderer.h"

namespace platform::gpu2d {

namespace {

render::Blend toBlend(BlendMode b) { return b == BlendMode::none ? render::Blend::None : render::Blend::Normal; }

SDL_Color color(uint32_t rgb, float alpha) {
    auto a = uint8_t(std::clamp(alpha, 0.f, 1.f) * 255.f + 0.5f);
    return SDL_Color{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), a};
}

// Pixels drawn with alpha blending onto a transparent target come out
// premultiplied; bring them back to straight alpha.
void unpremultiply(std::vector<uint32_t>& px) {
    for (auto& p : px) {
        uint32_t a = p >> 24;
        if (a == 0) {
            p = 0;
        } else if (a < 255) {
            // A channel of 64 at alpha 128 becomes (64 * 255 + 64) / 128 = 128. The cap at 255
            // stops a channel above its alpha from spilling into the next byte.
            auto ch = [&](int s) { return std::min<uint32_t>(255, (((p >> s) & 0xff) * 255 + a / 2) / a); };
            p = (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
        }
    }
}

}  // namespace

Painter::Painter(render::Renderer& renderer, const Matrix& canvasToTarget, int width, int height)
    : renderer_(renderer), base_(canvasToTarget), width_(width), height_(height) {}

// Draws what is still queued, so the renderer must outlive the painter.
Painter::~Painter() { flush(); }

// Target pixels per canvas unit on the denser axis, taken as the length of each mapped unit vector
// so that rotation does not change it.
float Painter::pixelDensity() const {
    float sx = std::sqrt(base_.a * base_.a + base_.b * base_.b);
    float sy = std::sqrt(base_.c * base_.c + base_.d * base_.d);
    return std::max(sx, sy);
}

// batchKeep_ holds the texture until geometry() has used its raw pointer; an empty batch adds
// nothing to the draw count.
void Painter::flush() {
    if (indices_.empty()) return;
    renderer_.geometry(batchTexture_, vertices_.data(), int(vertices_.size()), indices_.data(), int(indices_.size()),
                       toBlend(batchBlend_));
    ++drawCount_;
    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
    batchKeep_.reset();
}

// Corners come as top left, top right, bottom left, bottom right; the two triangles share the edge
// 1-2. Indices count from the batch's first vertex, so a second quad uses 4, 5, 6, 5, 7, 6.
void Painter::addQuad(render::GpuTexture* texture, const std::shared_ptr<render::GpuTexture>& keep,
                      const SDL_Vertex (&v)[4], BlendMode blend) {
    if (!indices_.empty() && (texture != batchTexture_ || blend != batchBlend_)) flush();
    batchTexture_ = texture;
    batchKeep_ = keep;
    batchBlend_ = blend;
    int base = int(vertices_.size());
    vertices_.insert(vertices_.end(), v, v + 4);
    for (int i : {0, 1, 2, 1, 3, 2}) indices_.push_back(base + i);
}

void Painter::drawTexture(const Texture& texture, const Matrix& m, float alpha, uint32_t tintRgb, BlendMode blend) {
    if (!(alpha > 0.f) || texture.nativeWidth() <= 0 || texture.nativeHeight() <= 0) return;
    // Textures live on the device at the target's resolution, so that
    // pictures shown at their own size are plain copies, never stretched.
    const bool straight = base_.b == 0 && base_.c == 0;
    auto gpu = texture.gpuTexture(renderer_, straight ? std::fabs(base_.a) : 0.f, straight ? std::fabs(base_.d) : 0.f);
    if (!gpu || !gpu->sdl()) return;
    const Texture::PixelRect reg = texture.regionOn(*gpu);
    if (reg.w <= 0 || reg.h <= 0) return;
    float x0 = 0, y0 = 0;
    // The picture starts at the negated frame offset: a frame x of -3 moves it 3 units right.
    if (texture.frame()) {
        x0 = -texture.frame()->x;
        y0 = -texture.frame()->y;
    }
    // Native pixels to logical units: 200 pixels at scale 2 cover 100 units.
    float w = texture.nativeWidth() / texture.scale(), h = texture.nativeHeight() / texture.scale();
    Matrix full = base_ * m;
    if (full.axisAligned()) {
        // copy() bypasses the batch, so quads queued earlier must be handed to the renderer before
        // it.
        flush();
        Point p = full.map(x0, y0);
        SDL_FRect dst{p.x, p.y, w * full.a, h * full.d};
        // Unscaled by its own transform: exactly the device pixels (the
        // region's rounding is under a pixel).
        if (std::fabs(dst.w - float(reg.w)) < 1.f && std::fabs(dst.h - float(reg.h)) < 1.f) {
            dst.w = float(reg.w);
            dst.h = float(reg.h);
        }
        SDL_Rect src{reg.x, reg.y, reg.w, reg.h};
        renderer_.copy(*gpu, src, dst, alpha, toBlend(blend), render::Color::fromRgb(tintRgb));
        ++drawCount_;
        return;
    }
    float u0 = float(reg.x) / gpu->width(), v0 = float(reg.y) / gpu->height();
    float u1 = float(reg.x + reg.w) / gpu->width(), v1 = float(reg.y + reg.h) / gpu->height();
    SDL_Color c = color(tintRgb, alpha);
    auto vx = [&](float lx, float ly, float u, float v) {
        Point p = full.map(lx, ly);
        return SDL_Vertex{{p.x, p.y}, c, {u, v}};
    };
    SDL_Vertex v[4] = {vx(x0, y0, u0, v0), vx(x0 + w, y0, u1, v0), vx(x0, y0 + h, u0, v1),
                       vx(x0 + w, y0 + h, u1, v1)};
    addQuad(gpu.get(), gpu, v, blend);
}

void Painter::drawRect(const Rectangle& local, const Matrix& m, uint32_t rgb, float alpha, BlendMode blend,
                       const uint32_t* cornerColors) {
    if (!(alpha > 0.f) || local.isEmpty()) return;
    Matrix full = base_ * m;
    // A plain fill carries one colour, so corner colours need the vertex path even when the
    // rectangle is aligned.
    if (full.axisAligned() && !cornerColors) {
        flush();
        Point p = full.map(local.x, local.y);
        SDL_FRect dst{p.x, p.y, local.width * full.a, local.height * full.d};
        auto c = color(rgb, alpha);
        renderer_.fillRect(dst, render::Color{c.r, c.g, c.b, c.a}, toBlend(blend));
        ++drawCount_;
        return;
    }
    auto vx = [&](float lx, float ly, int corner) {
        Point p = full.map(lx, ly);
        return SDL_Vertex{{p.x, p.y}, color(cornerColors ? cornerColors[corner] : rgb, alpha), {0, 0}};
    };
    SDL_Vertex v[4] = {vx(local.x, local.y, 0), vx(local.right(), local.y, 1), vx(local.x, local.bottom(), 2),
                       vx(local.right(), local.bottom(), 3)};
    addQuad(nullptr, nullptr, v, blend);
}

void Painter::applyClip() {
    if (clips_.empty()) {
        renderer_.setClip(nullptr);
    } else {
        renderer_.setClip(&clips_.back());
    }
}

// Boxes the four mapped corners, rounds outward and cuts to the target. The 0.001 slack absorbs
// float noise: a right edge of 20.0005 ends at 20, not 21.
SDL_Rect Painter::toTargetRect(const Rectangle& bounds) const {
    Point p[4] = {base_.map(bounds.x, bounds.y), base_.map(bounds.right(), bounds.y),
                  base_.map(bounds.x, bounds.bottom()), base_.map(bounds.right(), bounds.bottom())};
    float l = p[0].x, t = p[0].y, r = p[0].x, b = p[0].y;
    for (auto& q : p) {
        l = std::min(l, q.x), t = std::min(t, q.y), r = std::max(r, q.x), b = std::max(b, q.y);
    }
    int il = std::max(0, int(std::floor(l + 1e-3f))), it = std::max(0, int(std::floor(t + 1e-3f)));
    int ir = std::min(width_, int(std::ceil(r - 1e-3f))), ib = std::min(height_, int(std::ceil(b - 1e-3f)));
    if (ir <= il || ib <= it) return {0, 0, 0, 0};
    return {il, it, ir - il, ib - it};
}

void Painter::pushClip(const Rectangle& canvasRect) {
    // Queued quads were added under the old clip and must be drawn under it.
    flush();
    SDL_Rect r = toTargetRect(canvasRect);
    if (!clips_.empty()) {
        SDL_Rect out;
        if (!SDL_IntersectRect(&r, &clips_.back(), &out)) out = {0, 0, 0, 0};
        r = out;
    }
    // An empty clip must still clip everything: SDL treats a 0 x 0 rectangle as "no clip".
    if (r.w <= 0 || r.h <= 0) r = {-10, -10, 1, 1};
    clips_.push_back(r);
    applyClip();
}

void Painter::popClip() {
    flush();
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

std::vector<uint32_t> Painter::renderPixels(const SDL_Rect& area, const DrawFn& content) {
    flush();
    if (area.w <= 0 || area.h <= 0) return {};
    auto target = renderer_.createTarget(area.w, area.h);
    // Without a target the caller still gets a full-size transparent buffer.
    if (!target || !target->sdl()) return std::vector<uint32_t>(size_t(area.w) * size_t(area.h), 0u);
    render::GpuTexture* previous = renderer_.target();
    // The stacked clips are in the outer target's coordinates and do not fit the temporary one.
    renderer_.setClip(nullptr);
    renderer_.setTarget(target.get());
    renderer_.clear(render::Color{0, 0, 0, 0});
    {
        // Shifts the area's top left corner to 0, 0: with area.x 30, target pixel 30 lands in
        // column 0.
        Painter sub(renderer_, Matrix::translation(float(-area.x), float(-area.y)) * base_, area.w, area.h);
        content(sub);
        // Needed before drawCount() is read, as the last batch counts only once flushed.
        sub.flush();
        drawCount_ += sub.drawCount();
    }
    std::vector<uint32_t> px = renderer_.readPixels();
    renderer_.setTarget(previous);
    applyClip();
    unpremultiply(px);
    return px;
}

// The area is in target pixels, so base_ is not applied; a buffer too short for it draws nothing.
void Painter::drawPixels(const SDL_Rect& area, const std::vector<uint32_t>& argb) {
    if (area.w <= 0 || area.h <= 0 || argb.size() < size_t(area.w) * size_t(area.h)) return;
    flush();
    auto tex = renderer_.createTexture(area.w, area.h, argb.data());
    if (!tex) return;
    renderer_.copy(*tex, {0, 0, area.w, area.h},
                   {float(area.x), float(area.y), float(area.w), float(area.h)});
    ++drawCount_;
}

// The object must have a filter. Alpha is passed to the rendering, which comes before the filter
// runs.
void Painter::drawFiltered(DisplayObject& object, const Matrix& m, float alpha) {
    SDL_Rect area = toTargetRect(object.boundsUnder(m));
    if (area.w <= 0 || area.h <= 0) return;
    auto px = renderPixels(area, [&](Painter& sub) { object.draw(sub, m, alpha); });
    object.filter()->apply(px);
    drawPixels(area, px);
}

void Painter::drawMasked(const Rectangle& areaCanvas, const DrawFn& content, const DrawFn& mask) {
    SDL_Rect area = toTargetRect(areaCanvas);
    if (area.w <= 0 || area.h <= 0) return;
    auto px = renderPixels(area, content);
    auto mk = renderPixels(area, mask);
    for (size_t i = 0; i < px.size() && i < mk.size(); ++i) {
        // Multiplies the two alphas with rounding: 128 and 128 give 64. The mask's colours have no
        // effect.
        uint32_t a = ((px[i] >> 24) * (mk[i] >> 24) + 127) / 255;
        px[i] = a ? ((a << 24) | (px[i] & 0xffffff)) : 0;
    }
    drawPixels(area, px);
}

}  // namespace platform::gpu2d
