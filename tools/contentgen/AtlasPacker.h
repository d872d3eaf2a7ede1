#pragma once

#include <string>
#include <vector>

#include "Picture.h"

namespace contentgen {

// Packs named pictures into one atlas picture and writes its frame list
// (TextureAtlas / SubTexture, rectangles in pixels of the atlas picture).
class AtlasPacker {
public:
    struct Frame {
        std::string name;
        Picture picture;
    };
    struct Placed {
        std::string name;
        int x = 0, y = 0, w = 0, h = 0;
    };

    void add(std::string name, Picture picture);

    // Lays the frames out (tallest first, in shelves) and draws the atlas.
    Picture pack(int padding = 2);
    const std::vector<Placed>& placed() const { return placed_; }
    // The frame list, after pack(); `imagePath` names the atlas picture file.
    std::string frameListXml(const std::string& imagePath) const;

    static std::string escapeXml(const std::string& text);

private:
    std::vector<Frame> frames_;
    std::vector<Placed> placed_;
};

}  // namespace contentgen
