/*
 * Records rectangles, rounded rectangles and circles as boxes with corner radii, and later
 * measures, hit-tests and draws them. The begin and line style calls set a current style, and
 * add() stores a copy of it with each box, so a later style change does not touch shapes already
 * added. Everything is kept in local coordinates; draw() applies the matrix when it builds
 * vertices. Strokes are centred on the box edge, so bounds(), hitTest() and draw() all derive
 * their outer edge from grown() by half the line width. Gradient fills are cut into bands between
 * colour stops and drawn band by band.
 */
#include "platform/runtime/Graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Renderer.h"

namespace platform::runtime {

namespace {

SDL_Color toColor(uint32_t rgb, float alpha) {
    // The added half below rounds to nearest: alpha 0.5 gives 127.5 + 0.5 = 128.
    const float a = std::clamp(alpha, 0.f, 1.f);
    return SDL_Color{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), uint8_t(a * 255.f + 0.5f)};
}

// NaN means opaque; std::clamp alone would let it through.
float clampAlpha(float a) { return std::isnan(a) ? 1.f : std::clamp(a, 0.f, 1.f); }

}  // namespace

// A negative amount shrinks the box. When a side would go below zero it collapses to its centre: w
// 4 shrunk by 3 gives x + 3 and w -2, then x + 2 and w 0.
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
    // Only corners that are already round change their radius; square corners stay square however
    // far the box grows.
    b.rx = (rx > 0) ? std::clamp(rx + by, 0.f, b.w / 2) : 0.f;
    b.ry = (ry > 0) ? std::clamp(ry + by, 0.f, b.h / 2) : 0.f;
    return b;
}

// Edges count as inside. The clamps need radii of at most half the box, as add() and grown() leave
// them.
bool Graphics::Box::contains(float px, float py) const {
    if (px < x || py < y || px > x + w || py > y + h) return false;
    if (rx <= 0 || ry <= 0) return true;
    // Nearest point of the inner rectangle whose grown corners make the shape.
    const float cx = std::clamp(px, x + rx, x + w - rx);
    const float cy = std::clamp(py, y + ry, y + h - ry);
    // Dividing by the radii turns the corner ellipse into a unit circle. Beside a straight edge
    // one of the two distances is zero, so the point passes.
    const float dx = (px - cx) / rx, dy = (py - cy) / ry;
    return dx * dx + dy * dy <= 1.f;
}

void Graphics::beginFill(uint32_t color, float alpha) {
    filling_ = true;
    gradient_.reset();
    fillColor_ = color & 0xFFFFFF;
    fillAlpha_ = clampAlpha(alpha);
}

void Graphics::beginGradientFill(Gradient gradient) {
    // The three lists are cut to the shortest, so later code can index them together.
    const size_t n = std::min({gradient.colors.size(), gradient.alphas.size(), gradient.ratios.size()});
    gradient.colors.resize(n);
    gradient.alphas.resize(n);
    gradient.ratios.resize(n);
    for (size_t i = 0; i < n; ++i) {
        gradient.colors[i] &= 0xFFFFFF;
        // The previous ratio is already within 0 to 255, so the clamp range is valid: 200 followed
        // by 100 becomes 200, 200.
        gradient.alphas[i] = clampAlpha(gradient.alphas[i]);
        // Stops go forward only, as the ratios' order demands.
        gradient.ratios[i] = std::clamp(gradient.ratios[i], i ? gradient.ratios[i - 1] : 0, 255);
    }
    // Without stops the fill becomes fully transparent: draw() skips it, but hitTest() still
    // counts the shape as filled.
    if (n == 0) {
        beginFill(0, 0);
        return;
    }
    filling_ = true;
    // Shapes share this constant object; a new gradient replaces the pointer and leaves theirs
    // alone.
    gradient_ = std::make_shared<const Gradient>(std::move(gradient));
}

float Graphics::Gradient::at(float px, float py) const {
    const float w = width != 0 ? width : 1, h = height != 0 ? height : 1;
    const float dx = px - (x + width / 2), dy = py - (y + height / 2);
    return 0.5f + std::cos(rotation) * dx / w + std::sin(rotation) * dy / h;
}

void Graphics::endFill() {
    filling_ = false;
    gradient_.reset();
}

void Graphics::lineStyle(float thickness, uint32_t color, float alpha) {
    // A NaN thickness turns lines off.
    lining_ = !std::isnan(thickness);
    lineWidth_ = lining_ ? std::max(thickness, 1.f) : 0.f;  // 0 is a hairline
    lineColor_ = color & 0xFFFFFF;
    lineAlpha_ = clampAlpha(alpha);
}

// Brings boxes into the form the other methods expect: sides not negative and radii at most half a
// side.
void Graphics::add(Box box) {
    if (!filling_ && !lining_) return;  // nothing would be drawn or hit
    // A negative width extends to the left: x 10 with w -4 becomes x 6 with w 4.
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
    // One zero radius already means square corners. Both are cleared because draw() tests only rx
    // for its plain rectangle path.
    if (box.rx == 0 || box.ry == 0) box.rx = box.ry = 0;
    shapes_.push_back(
        Shape{box, filling_, gradient_, fillColor_, fillAlpha_, lining_, lineWidth_, lineColor_, lineAlpha_});
}

void Graphics::drawRect(float x, float y, float width, float height) {
    // A single sum checks all values, since one NaN or infinity makes it non-finite.
    if (!std::isfinite(x + y + width + height)) return;
    add(Box{x, y, width, height, 0, 0});
}

void Graphics::drawRoundRect(float x, float y, float width, float height, float ellipseWidth,
                             float ellipseHeight) {
    // Must come before the finite check, which would reject the NaN that stands for "same as the
    // width".
    if (std::isnan(ellipseHeight)) ellipseHeight = ellipseWidth;
    if (!std::isfinite(x + y + width + height + ellipseWidth + ellipseHeight)) return;
    // The ellipse sizes are full diameters, so they are halved into radii.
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
    gradient_.reset();
    // Styles go with the shapes: drawing after clear() adds nothing until a new fill or line style
    // is set.
    lining_ = false;
}

// Returns false and leaves out untouched when there are no shapes.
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

// Ignores colours and alpha, so invisible fills and lines still hit.
bool Graphics::hitTest(float x, float y) const {
    for (const Shape& s : shapes_) {
        if (s.lined) {
            const float half = s.lineWidth / 2;
            if (!s.box.grown(half).contains(x, y)) continue;
            if (s.filled) return true;
            // Line only: the hit area is the ring between the grown and shrunk boxes. A 10 wide
            // box with line width 4 is hit from -2 to 2 and from 8 to 12 across its middle. If the
            // line leaves no hole, the whole area hits.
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
        // Each corner is a quarter turn starting at pi, which points left; y grows downward, so
        // increasing angles run clockwise.
        const double start = M_PI * (1.0 + 0.5 * corner);
        for (int i = 0; i < perCorner; ++i) {
            const double t = perCorner == 1 ? 0.0 : double(i) / (perCorner - 1);
            const double a = start + t * M_PI / 2;
            // A zero radius puts all of a corner's points on the same spot. The count stays the
            // same, which the stroke needs to pair a round outer edge with a square inner one.
            const float px = rx > 0 ? cx[corner] + rx * float(std::cos(a)) : (corner == 0 || corner == 3 ? x : x + w);
            const float py = ry > 0 ? cy[corner] + ry * float(std::sin(a)) : (corner < 2 ? y : y + h);
            out.push_back(SDL_FPoint{px, py});
        }
    }
}

}  // namespace

void Graphics::draw(render::Renderer& renderer, const Matrix& m, float alpha) const {
    if (shapes_.empty() || alpha <= 0) return;
    // The square root of the determinant is the mean scale of the matrix; it only sets how finely
    // corners are divided.
    const float scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    std::vector<SDL_FPoint> outer, inner;
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
    auto vertex = [&](const SDL_FPoint& p, SDL_Color c) {
        verts.push_back(SDL_Vertex{SDL_FPoint{m.mapX(p.x, p.y), m.mapY(p.x, p.y)}, c, SDL_FPoint{0, 0}});
    };
    // About one point per two pixels of radius: a scaled radius of 20 gives 10 points. Round
    // corners get at least 2 and at most 32.
    auto perCornerFor = [&](const Box& b) {
        const float r = std::max(b.rx, b.ry) * scale;
        if (r <= 0) return 1;
        return std::clamp(int(std::ceil(r / 2)), 2, 32);
    };

    for (const Shape& s : shapes_) {
        // Tested before fillAlpha, which gradients do not set; they carry an alpha per stop.
        if (s.filled && s.gradient) {
            outline(s.box.x, s.box.y, s.box.w, s.box.h, s.box.rx, s.box.ry, perCornerFor(s.box), outer);
            drawGradient(renderer, m, s, outer, alpha);
        } else if (s.filled && s.fillAlpha > 0) {
            const SDL_Color c = toColor(s.fillColor, s.fillAlpha * alpha);
            const Box& b = s.box;
            if (b.rx == 0 && m.axisAligned()) {
                // A plain rectangle: one fill, no geometry.
                const float x0 = m.mapX(b.x, b.y), y0 = m.mapY(b.x, b.y);
                const float x1 = m.mapX(b.x + b.w, b.y + b.h), y1 = m.mapY(b.x + b.w, b.y + b.h);
                // A mirroring matrix swaps the mapped corners, hence the minimum and the absolute
                // size.
                const SDL_FRect r{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
                renderer.fillRect(r, render::Color{c.r, c.g, c.b, c.a});
            } else {
                outline(b.x, b.y, b.w, b.h, b.rx, b.ry, perCornerFor(b), outer);
                verts.clear();
                idx.clear();
                // The shape is a fan around its centre, vertex 0, with the outline from 1 on. The
                // modulo closes it: with 4 points the last triangle is 0, 4, 1.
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
            // Both outlines use the outer box's count, so point i of one faces point i of the
            // other.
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
                // Outer points have even indices and inner points odd ones. Each step makes two
                // triangles: for i 0 and j 1 they are 0, 2, 1 and 1, 2, 3.
                idx.insert(idx.end(), {2 * i, 2 * j, 2 * i + 1, 2 * i + 1, 2 * j, 2 * j + 1});
            }
            renderer.geometry(nullptr, verts.data(), int(verts.size()), idx.data(), int(idx.size()));
        }
    }
}

namespace {

// The part of a convex polygon where lo <= f <= hi, f linear (its value
// per point given alongside).
void clipSlab(const std::vector<SDL_FPoint>& in, const std::vector<float>& fin, float lo, float hi,
              std::vector<SDL_FPoint>& out, std::vector<float>& fout) {
    std::vector<SDL_FPoint> pts = in, next;
    std::vector<float> fs = fin, fnext;
    // The first pass keeps f >= lo and the second trims that result to f <= hi. An infinite limit
    // has no crossings, so it never enters the interpolation.
    for (int side = 0; side < 2; ++side) {
        next.clear();
        fnext.clear();
        auto inside = [&](float f) { return side == 0 ? f >= lo : f <= hi; };
        const float edge = side == 0 ? lo : hi;
        for (size_t i = 0; i < pts.size(); ++i) {
            const size_t j = (i + 1) % pts.size();
            const bool a = inside(fs[i]), b = inside(fs[j]);
            if (a) {
                next.push_back(pts[i]);
                fnext.push_back(fs[i]);
            }
            if (a != b) {
                // The two values lie on different sides of the edge, so they differ and the
                // division is valid. From 0.2 to 0.6 with the edge at 0.5, t is 0.75.
                const float t = (edge - fs[i]) / (fs[j] - fs[i]);
                next.push_back(SDL_FPoint{pts[i].x + t * (pts[j].x - pts[i].x), pts[i].y + t * (pts[j].y - pts[i].y)});
                fnext.push_back(edge);
            }
        }
        pts.swap(next);
        fs.swap(fnext);
    }
    out = std::move(pts);
    fout = std::move(fs);
}

}  // namespace

// Takes the outline in local coordinates, since the gradient is defined there, and maps points
// only when emitting vertices. Needs at least one stop, which beginGradientFill() ensures.
void Graphics::drawGradient(render::Renderer& renderer, const Matrix& m, const Shape& s,
                            const std::vector<SDL_FPoint>& shape, float alpha) const {
    const Gradient& g = *s.gradient;
    const size_t n = g.colors.size();
    std::vector<float> f;
    for (const auto& p : shape) f.push_back(g.at(p.x, p.y));
    // Colour of a gradient position: the stops' colours linearly between them.
    auto colorAt = [&](float t) {
        const float r = std::clamp(t, 0.f, 1.f) * 255.f;
        size_t i = 0;
        while (i + 1 < n && float(g.ratios[i + 1]) < r) ++i;
        // Before the first stop and after the last one the end colour holds.
        if (i + 1 >= n || r <= float(g.ratios[i])) return toColor(g.colors[i], g.alphas[i] * alpha);
        const float span = float(g.ratios[i + 1] - g.ratios[i]);
        // With stops at 0 and 255, t 0.5 gives r 127.5 and k 0.5, an even mix.
        const float k = span > 0 ? (r - float(g.ratios[i])) / span : 1.f;
        auto mix = [k](uint32_t a, uint32_t b, int shift) {
            return float((a >> shift) & 0xFF) * (1 - k) + float((b >> shift) & 0xFF) * k;
        };
        const uint32_t rgb = (uint32_t(mix(g.colors[i], g.colors[i + 1], 16) + 0.5f) << 16) |
                             (uint32_t(mix(g.colors[i], g.colors[i + 1], 8) + 0.5f) << 8) |
                             uint32_t(mix(g.colors[i], g.colors[i + 1], 0) + 0.5f);
        return toColor(rgb, (g.alphas[i] * (1 - k) + g.alphas[i + 1] * k) * alpha);
    };
    // Slabs between neighbouring stops are filled with colours exact at their
    // edges; beyond the ends the end colours stand.
    std::vector<float> cuts = {-INFINITY};
    for (int r : g.ratios) cuts.push_back(float(r) / 255.f);
    cuts.push_back(INFINITY);
    std::vector<SDL_FPoint> slab;
    std::vector<float> fslab;
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
    for (size_t c = 0; c + 1 < cuts.size(); ++c) {
        // Stops with equal ratios enclose no slab.
        if (!(cuts[c + 1] > cuts[c])) continue;
        clipSlab(shape, f, cuts[c], cuts[c + 1], slab, fslab);
        if (slab.size() < 3) continue;
        verts.clear();
        idx.clear();
        for (size_t i = 0; i < slab.size(); ++i) {
            const SDL_FPoint& p = slab[i];
            verts.push_back(SDL_Vertex{SDL_FPoint{m.mapX(p.x, p.y), m.mapY(p.x, p.y)}, colorAt(fslab[i]), SDL_FPoint{0, 0}});
        }
        // A clipped convex shape stays convex, so a fan from its first point fills it: four points
        // give 0, 1, 2 and 0, 2, 3.
        for (int i = 1; i + 1 < int(slab.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
        renderer.geometry(nullptr, verts.data(), int(verts.size()), idx.data(), int(idx.size()));
    }
}

}  // namespace platform::runtime
