#pragma once

#include <cstdint>
#include <memory>

#include "platform/gpu2d/DisplayObject.h"
#include "platform/gpu2d/Texture.h"

namespace platform::gpu2d {

// A textured rectangle. A new texture keeps the image's size until
// readjustSize() takes the texture's size.
class Image : public DisplayObject {
public:
    explicit Image(std::shared_ptr<Texture> texture);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture> texture);
    void readjustSize();
    // Multiplying tint (RGB); white leaves the picture as it is.
    uint32_t color() const { return color_; }
    void setColor(uint32_t rgb) { color_ = rgb & 0xffffff; }
    // Accepted for the runtime's API; drawing always samples the nearest pixel.
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool s) { smoothing_ = s; }

    const char* typeName() const override { return "Image"; }
    void describe(runtime::Value& node) const override;
    void dispose() override;

protected:
    Rectangle localBounds() const override { return {0, 0, w_, h_}; }
    void draw(Painter& painter, const Matrix& m, float alpha) override;
    // Local point to the texture's logical frame box.
    Point toTexture(const Point& local) const;

private:
    std::shared_ptr<Texture> texture_;
    float w_ = 0, h_ = 0;
    uint32_t color_ = 0xffffff;
    bool smoothing_ = true;
};

}  // namespace platform::gpu2d
