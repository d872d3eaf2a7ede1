#pragma once

#include <cstdint>
#include <vector>

#include <SDL_rect.h>

#include "platform/codec/Picture.h"

namespace platform::web {

// The pixels a web page is drawn into: ARGB (straight alpha) at `density`
// pixels per CSS pixel, with a stack of clip rectangles. Every operation
// takes CSS pixels and blends over what is there.
class WebCanvas {
public:
    // A new, transparent picture of width x height CSS pixels.
    void reset(int width, int height, float density);

    const codec::Picture& picture() const { return picture_; }
    float density() const { return density_; }

    void pushClip(const SDL_Rect& cssRect);
    void popClip();

    void fillRect(const SDL_Rect& cssRect, uint32_t argb);
    // A filled circle inside the rectangle (list bullets).
    void fillEllipse(const SDL_Rect& cssRect, uint32_t argb);
    // The picture scaled into the rectangle (nearest pixel), clipped.
    void drawPicture(const codec::Picture& picture, const SDL_Rect& cssRect);
    // A coverage mask (one byte a pixel, already at this canvas's density)
    // in one colour, its top left at device pixel (x, y).
    void drawMask(const std::vector<uint8_t>& mask, int maskWidth, int maskHeight, int x, int y, uint32_t rgb,
                  uint8_t alpha);

private:
    // The device rectangle of a CSS rectangle, cut to the current clip.
    SDL_Rect toDevice(const SDL_Rect& cssRect) const;
    void blend(uint32_t& dst, uint32_t rgb, uint32_t alpha) const;

    codec::Picture picture_;
    float density_ = 1;
    std::vector<SDL_Rect> clips_;  // device pixels
};

}  // namespace platform::web
