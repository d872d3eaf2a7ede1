#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform::gpu2d {
class HitMap;
class Sprite;
class Texture;
}  // namespace platform::gpu2d

namespace title {

class BezierPath;
class PixelPerfectObject;

// One scene item, or one picture entry of the find list (an entry copies
// the name, type and scene index of its scene item).
class HOObjects {
public:
    // The sprite's pivot is the picture's centre and the picture's top-left
    // corner lies at (x, y); the sprite is named by the scene index.
    HOObjects(std::shared_ptr<platform::gpu2d::Texture> texture, const std::string& name, uint32_t type,
              int32_t idx, double x, double y, std::shared_ptr<platform::gpu2d::HitMap> hitMap = nullptr);
    ~HOObjects();
    HOObjects(const HOObjects&) = delete;
    HOObjects& operator=(const HOObjects&) = delete;

    std::shared_ptr<platform::gpu2d::Sprite> display;
    std::shared_ptr<PixelPerfectObject> image;
    std::string itemName;
    int32_t itemIdx = 0;
    uint32_t itemType = 0;
    bool listed = false;
    bool found = false;
    bool onTween = false;
    bool displayed = false;
    bool itemIsFound = false;
    int32_t placeNumber = 0;
    std::shared_ptr<BezierPath> path;

    // Removes and disposes the image and the flight path.
    void Kill();
    // Gives the image another texture in place.
    void setTexture(std::shared_ptr<platform::gpu2d::Texture> texture);

private:
    static constexpr uint32_t AS_HO_ITEM = 1;
    static constexpr uint32_t AS_BG = 2;
    static constexpr uint32_t AS_UNTOUCH_BG = 3;
};

}  // namespace title
