/*
 * Collects named pictures, arranges them in rows on one sheet and describes the resulting
 * rectangles as XML. pack() has to run before frameListXml(), which reads the placements that
 * pack() leaves behind. The pictures stay stored, so a later pack() lays all of them out again.
 */
#include "AtlasPacker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace contentgen {

void AtlasPacker::add(std::string name, Picture picture) { frames_.push_back({std::move(name), std::move(picture)}); }

Picture AtlasPacker::pack(int padding) {
    placed_.clear();
    if (frames_.empty()) return Picture(1, 1);
    std::vector<size_t> order(frames_.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // A stable sort keeps frames of equal height in the order they were added, so the same input
    // gives the same layout.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return frames_[a].picture.height() > frames_[b].picture.height(); });
    double area = 0;
    int widest = 0;
    for (const Frame& f : frames_) {
        area += double(f.picture.width() + padding) * double(f.picture.height() + padding);
        widest = std::max(widest, f.picture.width() + 2 * padding);
    }
    // The area gets 15% spare for gaps in the shelves, and `widest` makes sure that the widest
    // frame fits on a shelf with its padding. The next line rounds up to a multiple of 4, so 65
    // becomes 68.
    int width = std::max({widest, 64, int(std::ceil(std::sqrt(area * 1.15)))});
    width = (width + 3) / 4 * 4;

    // Indexed by the order of add(), not by the sorted order, so the frame list follows the
    // caller's order.
    std::vector<Placed> byIndex(frames_.size());
    int x = padding, y = padding, shelf = 0;
    for (size_t idx : order) {
        const Picture& p = frames_[idx].picture;
        // With width 64 and padding 2, a second 30-pixel frame would start at 34 and need 66, so
        // it opens a new shelf.
        if (x + p.width() + padding > width) {
            x = padding;
            y += shelf + padding;
            shelf = 0;
        }
        byIndex[idx] = {frames_[idx].name, x, y, p.width(), p.height()};
        x += p.width() + padding;
        shelf = std::max(shelf, p.height());
    }
    int height = y + shelf + padding;
    Picture atlas(width, height);
    for (size_t k = 0; k < frames_.size(); ++k) atlas.copyFrom(frames_[k].picture, byIndex[k].x, byIndex[k].y);
    placed_ = std::move(byIndex);
    return atlas;
}

std::string AtlasPacker::escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string AtlasPacker::frameListXml(const std::string& imagePath) const {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TextureAtlas imagePath=\"" +
                      escapeXml(imagePath) + "\">\n";
    for (const Placed& p : placed_) {
        xml += "  <SubTexture name=\"" + escapeXml(p.name) + "\" x=\"" + std::to_string(p.x) + "\" y=\"" +
               std::to_string(p.y) + "\" width=\"" + std::to_string(p.w) + "\" height=\"" + std::to_string(p.h) +
               "\"/>\n";
    }
    xml += "</TextureAtlas>\n";
    return xml;
}

}  // namespace contentgen
