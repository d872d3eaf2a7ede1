#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/codec/Picture.h"
#include "platform/runtime/DisplayObject.h"

namespace platform::render {
class GpuTexture;
}

namespace platform::runtime {

// A picture on the classic display list, its top left at the origin, one
// unit a pixel. Not interactive: a hit on it is a hit on its container.
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<const codec::Picture> picture = nullptr);
    ~Bitmap() override;

    // A bitmap of PNG or JPEG bytes (recognised by content); null with a
    // message when they are neither or are damaged.
    static std::shared_ptr<Bitmap> fromBytes(const std::vector<uint8_t>& bytes, std::string* error = nullptr);

    // The picture shown; null shows nothing.
    const std::shared_ptr<const codec::Picture>& picture() const { return picture_; }
    void setPicture(std::shared_ptr<const codec::Picture> picture);

    // A picture's texture on the renderer, uploaded once per change: draws
    // the picture with its top left at the origin of `toWindow`.
    class Texture {
    public:
        void draw(render::Renderer& renderer, const codec::Picture& picture, const Matrix& toWindow, float alpha);
        // The texture keeps the picture's own pixels for a re-upload rather
        // than a copy of them: a picture that does not change.
        void draw(render::Renderer& renderer, const std::shared_ptr<const codec::Picture>& picture,
                  const Matrix& toWindow, float alpha);
        void invalidate();

    private:
        void draw(render::Renderer& renderer, const codec::Picture& picture,
                  const std::shared_ptr<const codec::PixelBuffer>& shared, const Matrix& toWindow, float alpha);

        std::shared_ptr<render::GpuTexture> texture_;
        const render::Renderer* renderer_ = nullptr;
    };

    const char* typeName() const override { return "Bitmap"; }
    void render(render::Renderer& renderer, const Matrix& toWindow, float alpha) override;
    bool hitsContent(float localX, float localY) const override;
    bool contentBounds(SDL_FRect& out) const override;

private:
    std::shared_ptr<const codec::Picture> picture_;
    Texture texture_;
};

}  // namespace platform::runtime
