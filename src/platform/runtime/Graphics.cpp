#include "platform/runtime/Graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Renderer.h"

namespace platform::runtime {

namespace {

SDL_Color toColor(uint32_t rgb, float alpha) {
    const float a = std::clamp(alpha, 0.f, 1.f);
    return SDL_Color{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), uint8_t(a * 255.f + 0.5f)};
}

float clampAlpha(float a) { return std::isnan(a) ? 1.f : std::clamp(a, 0.f, 1.f); }

}  // namespace

Graphics::Box Graphics::Box::grown(float by) const {
    Box b = *this;
    b.x -= by;
    b.y -= by;
    b.w += 2 * by;
    b.h += 2 * by;
    if (b.w < 0) {
        b.x += b.w / 2;
        b.w = 0;
    }
    if (b.h < 0) {
        b.y += b.h / 2;
        b.h = 0;
    }
    b.rx = (rx > 0) ? std::clamp(rx + by, 0.f, b.w / 2) : 0.f;
    b.ry = (ry > 0) ? std::clamp(ry + by, 0.f, b.h / 2) : 0.f;
    return b;
}

bool Graphics::Box::contains(float px, float py) const {
    if (px < x || py < y || px > x + w || py > y + h) return false;
    if (rx <= 0 || ry <= 0) return true;
    // Nearest point of the inner rectangle whose grown corners make the shape.
    const float cx = std::clamp(px, x + rx, x + w - rx);
    const float cy = std::clamp(py, y + ry, y + h - ry);
    const float dx = (px - cx) / rx, dy = (py - cy) / ry;
    return dx * dx + dy * dy <= 1.f;
}

void Graphics::beginFill(uint32_t color, float alpha) {
    filling_ = true;
    fillColor_ = color & 0xFFFFFF;
    fillAlpha_ = clampAlpha(alpha);
}

void Graphics::endFill() { filling_ = false; }

void Graphics::lineStyle(float thickness, uint32_t color, float alpha) {
    lining_ = !std::isnan(thickness);
    lineWidth_ = lining_ ? std::max(thickness, 1.f) : 0.f;  // 0 is a hairline
    lineColor_ = color & 0xFFFFFF;
    lineAlpha_ = clampAlpha(alpha);
}

void Graphics::add(Box box) {
    if (!filling_ && !lining_) return;  // nothing would be drawn or hit
    if (box.w < 0) {
        box.x += box.w;
        box.w = -box.w;
    }
    if (box.h < 0) {
        box.y += box.h;
        box.h = -box.h;
    }
    box.rx = std::clamp(box.rx, 0.f, box.w / 2);
    box.ry = std::clamp(box.ry, 0.f, box.h / 2);
    if (box.rx == 0 || box.ry == 0) box.rx = box.ry = 0;
    shapes_.push_back(
        Shape{box, filling_, fillColor_, fillAlpha_, lining_, lineWidth_, lineColor_, lineAlpha_});
}

void Graphics::drawRect(float x, float y, float width, float height) {
    if (!std::isfinite(x + y + width + height)) return;
    add(Box{x, y, width, height, 0, 0});
}

void Graphics::drawRoundRect(float x, float y, float width, float height, float ellipseWidth,
                             float ellipseHeight) {
    if (std::isnan(ellipseHeight)) ellipseHeight = ellipseWidth;
    if (!std::isfinite(x + y + width + height + ellipseWidth + ellipseHeight)) return;
    add(Box{x, y, width, height, std::fabs(ellipseWidth) / 2, std::fabs(ellipseHeight) / 2});
}

void Graphics::drawCircle(float x, float y, float radius) {
    if (!std::isfinite(x + y + radius)) return;
    const float r = std::fabs(radius);
    add(Box{x - r, y - r, 2 * r, 2 * r, r, r});
}

void Graphics::clear() {
    shapes_.clear();
    filling_ = false;
    lining_ = false;
}

bool Graphics::bounds(SDL_FRect& out) const {
    if (shapes_.empty()) return false;
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Shape& s : shapes_) {
        const Box b = s.lined ? s.box.grown(s.lineWidth / 2) : s.box;
        x0 = std::min(x0, b.x);
        y0 = std::min(y0, b.y);
        x1 = std::max(x1, b.x + b.w);
        y1 = std::max(y1, b.y + b.h);
    }
    out = SDL_FRect{x0, y0, x1 - x0, y1 - y0};
    return true;
}

bool Graphics::hitTest(float x, float y) const {
    for (const Shape& s : shapes_) {
        if (s.lined) {
            const float half = s.lineWidth / 2;
            if (!s.box.grown(half).contains(x, y)) continue;
            if (s.filled) return true;
            const Box inner = s.box.grown(-half);
            if (inner.w <= 0 || inner.h <= 0 || !inner.contains(x, y)) return true;
        } else if (s.filled && s.box.contains(x, y)) {
            return true;
        }
    }
    return false;
}

namespace {

// Points around a box, `perCorner` per corner, clockwise from the top left.
void outline(float x, float y, float w, float h, float rx, float ry, int perCorner,
             std::vector<SDL_FPoint>& out) {
    out.clear();
    const float cx[4] = {x + rx, x + w - rx, x + w - rx, x + rx};
    const float cy[4] = {y + ry, y + ry, y + h - ry, y + h - ry};
    for (int corner = 0; corner < 4; ++corner) {
        const double start = M_PI * (1.0 + 0.5 * corner);
        for (int i = 0; i < perCorner; ++i) {
            const double t = perCorner == 1 ? 0.0 : double(i) / (perCorner - 1);
            const double a = start + t * M_PI / 2;
            const float px = rx > 0 ? cx[corner] + rx * float(std::cos(a)) : (corner == 0 || corner == 3 ? x : x + w);
            const float py = ry > 0 ? cy[corner] + ry * float(std::sin(a)) : (corner < 2 ? y : y + h);
            out.push_back(SDL_FPoint{px, py});
        }
    }
}

}  // namespace

void Graphics::draw(render::Renderer& renderer, const Matrix& m, float alpha) const {
    if (shapes_.empty() || alpha <= 0) return;
    const float scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    std::vector<SDL_FPoint> outer, inner;
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
    auto vertex = [&](const SDL_FPoint& p, SDL_Color c) {
        verts.push_back(SDL_Vertex{SDL_FPoint{m.mapX(p.x, p.y), m.mapY(p.x, p.y)}, c, SDL_FPoint{0, 0}});
    };
    auto perCornerFor = [&](const Box& b) {
        const float r = std::max(b.rx, b.ry) * scale;
        if (r <= 0) return 1;
        return std::clamp(int(std::ceil(r / 2)), 2, 32);
    };

    for (const Shape& s : shapes_) {
        if (s.filled && s.fillAlpha > 0) {
            const SDL_Color c = toColor(s.fillColor, s.fillAlpha * alpha);
            const Box& b = s.box;
            if (b.rx == 0 && m.axisAligned()) {
                // A plain rectangle: one fill, no geometry.
                const float x0 = m.mapX(b.x, b.y), y0 = m.mapY(b.x, b.y);
                const float x1 = m.mapX(b.x + b.w, b.y + b.h), y1 = m.mapY(b.x + b.w, b.y + b.h);
                const SDL_FRect r{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
                renderer.fillRect(r, render::Color{c.r, c.g, c.b, c.a});
            } else {
                outline(b.x, b.y, b.w, b.h, b.rx, b.ry, perCornerFor(b), outer);
                verts.clear();
                idx.clear();
                vertex(SDL_FPoint{b.x + b.w / 2, b.y + b.h / 2}, c);
                for (auto& p : outer) vertex(p, c);
                const int n = int(outer.size());
                for (int i = 0; i < n; ++i) {
                    idx.push_back(0);
                    idx.push_back(1 + i);
                    idx.push_back(1 + (i + 1) % n);
                }
                renderer.geometry(nullptr, verts.data(), int(verts.size()), idx.data(), int(idx.size()));
            }
        }
        if (s.lined && s.lineAlpha > 0) {
            const SDL_Color c = toColor(s.lineColor, s.lineAlpha * alpha);
            const Box o = s.box.grown(s.lineWidth / 2);
            const Box in = s.box.grown(-s.lineWidth / 2);
            const int k = perCornerFor(o);
            outline(o.x, o.y, o.w, o.h, o.rx, o.ry, k, outer);
            outline(in.x, in.y, in.w, in.h, in.rx, in.ry, k, inner);
            verts.clear();
            idx.clear();
            for (size_t i = 0; i < outer.size(); ++i) {
                vertex(outer[i], c);
                vertex(inner[i], c);
            }
            const int n = int(outer.size());
            for (int i = 0; i < n; ++i) {
                const int j = (i + 1) % n;
                idx.insert(idx.end(), {2 * i, 2 * j, 2 * i + 1, 2 * i + 1, 2 * j, 2 * j + 1});
            }
            renderer.geometry(nullptr, verts.data(), int(verts.size()), idx.data(), int(idx.size()));
        }
    }
}

}  // namespace platform::runtime
