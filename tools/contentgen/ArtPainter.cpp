/*
 * Turns a Style into a picture: outline gives the shape's polygon over the pixel box, draw fills
 * it as edge and body, then blends the label and the marks on top. Lengths in a Style are logical
 * and are scaled in draw, while outline and its helpers work in the units they are given. Angles
 * start at the right and y grows downward, so -pi/2 is the top. Marks are Styles too and go
 * through draw again. The lookups for names and colours return the caller's fallback on bad input.
 */
#include "ArtPainter.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace contentgen {

namespace {
constexpr float kPi = 3.14159265f;

// Equal steps of angle on an ellipse. Six points from phase 0 touch the box at left and right but
// reach only 0.87 of ry up and down.
std::vector<Point> regular(int n, float cx, float cy, float rx, float ry, float phase) {
    std::vector<Point> pts;
    for (int k = 0; k < n; ++k) {
        float t = phase + float(k) * 2.f * kPi / float(n);
        pts.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
    return pts;
}

std::vector<Point> roundRect(float x, float y, float w, float h, float r) {
    // Held to half the shorter side so that corners cannot cross: a 10 by 40 box asked for 8 gets
    // 5.
    r = std::min({r, w / 2.f, h / 2.f});
    std::vector<Point> pts;
    const int steps = 8;
    // Corners run top right, bottom right, bottom left, top left, each a quarter turn from its
    // start angle; the straight sides arise where one arc's end joins the next arc's start.
    const float cx[4] = {x + w - r, x + w - r, x + r, x + r};
    const float cy[4] = {y + r, y + h - r, y + h - r, y + r};
    const float start[4] = {-kPi / 2, 0, kPi / 2, kPi};
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k <= steps; ++k) {
            float t = start[c] + float(k) / steps * kPi / 2;
            pts.push_back({cx[c] + r * std::cos(t), cy[c] + r * std::sin(t)});
        }
    }
    return pts;
}

std::vector<Point> shrink(const std::vector<Point>& pts, float cx, float cy, float by) {
    std::vector<Point> out;
    for (const Point& p : pts) {
        float dx = p.x - cx, dy = p.y - cy, len = std::sqrt(dx * dx + dy * dy);
        // Pulls each point along its own ray to the centre: at distance 10 with by = 3, f is 0.7
        // and the point lands at 7. A point no farther than by lands on the centre, which also
        // avoids dividing by a zero length.
        float f = len > by ? (len - by) / len : 0.f;
        out.push_back({cx + dx * f, cy + dy * f});
    }
    return out;
}
}  // namespace

std::vector<Point> ArtPainter::outline(Shape shape, float x, float y, float w, float h) {
    float cx = x + w / 2, cy = y + h / 2, rx = w / 2, ry = h / 2;
    switch (shape) {
        case Shape::Rect:
        case Shape::Frame: return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        case Shape::RoundRect: return roundRect(x, y, w, h, std::min(w, h) * 0.22f);
        case Shape::Ellipse:
        case Shape::Ring: return regular(64, cx, cy, rx, ry, 0);
        case Shape::Diamond: return {{cx, y}, {x + w, cy}, {cx, y + h}, {x, cy}};
        case Shape::Hexagon: return regular(6, cx, cy, rx, ry, 0);
        case Shape::Triangle: return {{cx, y}, {x + w, y + h}, {x, y + h}};
        case Shape::Star: {
            std::vector<Point> pts;
            for (int k = 0; k < 10; ++k) {
                float t = -kPi / 2 + float(k) * kPi / 5;
                // Tips and notches alternate every 36 degrees, starting with a tip at the top.
                float f = (k % 2) ? 0.45f : 1.f;
                pts.push_back({cx + rx * f * std::cos(t), cy + ry * f * std::sin(t)});
            }
            return pts;
        }
        case Shape::Heart: {
            std::vector<Point> pts;
            for (int k = 0; k < 64; ++k) {
                float t = float(k) / 64.f * 2 * kPi;
                float hx = 16 * std::pow(std::sin(t), 3.f);
                float hy = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
                // Scales the curve into the box: hx peaks at 16, so the width reaches 16/17 of rx,
                // and the tip's hy of -17 lands 0.91 ry below the centre.
                pts.push_back({cx + hx / 17.f * rx, cy - (hy + 2.5f) / 16.f * ry});
            }
            return pts;
        }
        case Shape::Cross: {
            float a = w * 0.32f, b = h * 0.32f;
            return {{x + a, y}, {x + w - a, y}, {x + w - a, y + b}, {x + w, y + b}, {x + w, y + h - b},
                    {x + w - a, y + h - b}, {x + w - a, y + h}, {x + a, y + h}, {x + a, y + h - b},
                    {x, y + h - b}, {x, y + b}, {x + a, y + b}};
        }
        case Shape::Drop: {
            std::vector<Point> pts;
            pts.push_back({cx, y});
            for (int k = 0; k <= 32; ++k) {
                // From -27 to 207 degrees by way of the bottom, which lies at y + h; the polygon's
                // closing sides meet at the tip.
                float t = -kPi * 0.15f + float(k) / 32.f * kPi * 1.3f;
                pts.push_back({cx + rx * std::cos(t), y + h - ry * 0.75f + ry * 0.75f * std::sin(t)});
            }
            return pts;
        }
    }
    // Each enumerator returns above, so only a value outside the enum gets here.
    return {};
}

ArtPainter::Shape ArtPainter::shapeByName(const std::string& name, Shape fallback) {
    static const std::map<std::string, Shape> kNames = {
        {"rect", Shape::Rect},       {"roundrect", Shape::RoundRect}, {"ellipse", Shape::Ellipse},
        {"star", Shape::Star},       {"diamond", Shape::Diamond},     {"hexagon", Shape::Hexagon},
        {"triangle", Shape::Triangle}, {"heart", Shape::Heart},       {"cross", Shape::Cross},
        {"ring", Shape::Ring},       {"drop", Shape::Drop},         {"frame", Shape::Frame}};
    auto it = kNames.find(name);
    return it == kNames.end() ? fallback : it->second;
}

uint32_t ArtPainter::parseColor(const std::string& text, uint32_t fallback) {
    if (text.size() != 7 && text.size() != 9) return fallback;
    if (text[0] != '#') return fallback;
    uint32_t v = 0;
    for (size_t k = 1; k < text.size(); ++k) {
        char c = text[k];
        int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                                 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (d < 0) return fallback;
        // At most eight digits get this far, which fill 32 bits exactly. Six digits get full alpha
        // below: "#B8860B" becomes 0xFFB8860B.
        v = v * 16 + uint32_t(d);
    }
    return text.size() == 7 ? (0xFF000000u | v) : v;
}

Picture ArtPainter::draw(const Style& s, float scale) {
    const int pw = std::max(1, int(std::lround(s.w * scale)));
    const int ph = std::max(1, int(std::lround(s.h * scale)));
    Picture pic(pw, ph);
    const float ew = s.edgeWidth * scale;
    if (s.opaque) pic.fillRect(0, 0, float(pw), float(ph), withAlpha(s.fill, 255));
    auto shape = outline(s.shape, 0, 0, float(pw), float(ph));
    if (s.shape == Shape::Frame) {
        float t = std::max(1.f, ew);
        pic.fillRect(t, t, pw - 2 * t, ph - 2 * t, s.fill);
        pic.fillContours({shape, outline(Shape::Rect, t, t, pw - 2 * t, ph - 2 * t)}, s.edge);
    } else if (s.shape == Shape::Ring) {
        // On a 100 px ring the band is 18 px. An edge of 6 px then leaves 3 px of edge colour on
        // either side of the fill.
        float t = std::max(2.f, std::min(pw, ph) * 0.18f);
        pic.fillContours({shape, shrink(shape, pw / 2.f, ph / 2.f, t)}, s.edge);
        pic.fillContours({shrink(shape, pw / 2.f, ph / 2.f, ew * 0.5f),
                          shrink(shape, pw / 2.f, ph / 2.f, t - ew * 0.5f)},
                         s.fill);
    } else if (ew > 0.f) {
        // The order makes the rim: the whole shape in the edge colour, then the smaller body over
        // it.
        pic.fillPolygon(shape, s.edge);
        pic.fillPolygon(shrink(shape, pw / 2.f, ph / 2.f, ew), s.fill);
    } else {
        pic.fillPolygon(shape, s.fill);
    }
    if (!s.label.empty()) {
        int boxW = int(pw * 0.9f), boxH = int(ph * 0.8f);
        // Without a set size the label takes 30 percent of the height, at least 6: a 128 px box
        // gives 38.
        int size = s.labelSize > 0 ? int(std::lround(s.labelSize * scale)) : std::max(6, int(ph * 0.3f));
        int outlinePx = s.labelOutline ? std::max(1, int(std::lround(1.2f * scale))) : 0;
        Picture label = text_.renderFitted(s.label, size, boxW, boxH, s.labelColor, TextPainter::Face::SansBold,
                                           outlinePx, 0xFF000000u);
        pic.blend(label, (pw - label.width()) / 2, (ph - label.height()) / 2);
    }
    // Marks come last and cover the label, later ones over earlier ones. Their offsets are applied
    // here because draw ignores the x and y of the style it is given.
    for (const Style& mark : s.marks)
        pic.blend(draw(mark, scale), int(std::lround(mark.x * scale)), int(std::lround(mark.y * scale)));
    return pic;
}

}  // namespace contentgen
