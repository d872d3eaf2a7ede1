/*
 * Shows a decoded picture through a texture made on the first draw. render() passes the picture
 * and the window matrix to Texture, which keeps what it uploaded until it is invalidated, another
 * renderer draws, or the device side is gone. Texture does not notice a different picture by
 * itself, so setPicture() has to invalidate it.
 */
#include "platform/runtime/Bitmap.h"

#include <algorithm>
#include <cmath>

#include "platform/codec/PictureDecoder.h"
#include "platform/render/Renderer.h"

namespace platform::runtime {

Bitmap::Bitmap(std::shared_ptr<const codec::Picture> picture) : picture_(std::move(picture)) {}
Bitmap::~Bitmap() = default;

std::shared_ptr<Bitmap> Bitmap::fromBytes(const std::vector<uint8_t>& bytes, std::string* error) {
    auto picture = std::make_shared<codec::Picture>();
    if (!codec::PictureDecoder::decode(bytes, *picture, error)) return nullptr;
    return std::make_shared<Bitmap>(std::move(picture));
}

void Bitmap::setPicture(std::shared_ptr<const codec::Picture> picture) {
    picture_ = std::move(picture);
    texture_.invalidate();
}

void Bitmap::Texture::invalidate() { texture_.reset(); }

void Bitmap::Texture::draw(render::Renderer& renderer, const codec::Picture& picture, const Matrix& m, float alpha) {
    draw(renderer, picture, nullptr, m, alpha);
}

void Bitmap::Texture::draw(render::Renderer& renderer, const std::shared_ptr<const codec::Picture>& picture,
                           const Matrix& m, float alpha) {
    if (!picture) return;
    // This pointer addresses the pixels but shares ownership of the whole picture, so the pixels
    // stay alive as long as the texture holds on to them.
    draw(renderer, *picture, std::shared_ptr<const codec::PixelBuffer>(picture, &picture->pixels), m, alpha);
}

void Bitmap::Texture::draw(render::Renderer& renderer, const codec::Picture& picture,
                           const std::shared_ptr<const codec::PixelBuffer>& shared, const Matrix& m, float alpha) {
    if (picture.empty() || alpha <= 0) return;
    // A renderer that went away took its textures' device side with it.
    if (!texture_ || renderer_ != &renderer || !texture_->sdl()) {
        texture_ = shared ? renderer.createTexture(shared, picture.width, picture.height, picture.width, picture.height)
                          : renderer.createTexture(picture.width, picture.height, picture.pixels.data());
        renderer_ = &renderer;
        if (!texture_) return;
    }
    const float w = float(picture.width), h = float(picture.height);
    // Without rotation or mirroring a plain rectangle copy is enough: a 100x50 picture with a = d
    // = 2 and an offset of (10, 20) fills 200x100 pixels from (10, 20). Zero or negative scales go
    // to the quad below.
    if (m.axisAligned() && m.a > 0 && m.d > 0) {
        const SDL_Rect src{0, 0, picture.width, picture.height};
        const SDL_FRect dst{m.tx, m.ty, w * m.a, h * m.d};
        renderer.copy(*texture_, src, dst, alpha);
        return;
    }
    // Clamped first, because a value above 1 would wrap in 8 bits; 0.5 becomes 128. White leaves
    // the picture's colours untinted.
    const auto a = uint8_t(std::lround(std::clamp(alpha, 0.f, 1.f) * 255));
    const SDL_Color c{255, 255, 255, a};
    const float xs[4] = {0, w, w, 0}, ys[4] = {0, 0, h, h};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = SDL_Vertex{SDL_FPoint{m.mapX(xs[i], ys[i]), m.mapY(xs[i], ys[i])}, c, SDL_FPoint{us[i], vs[i]}};
    // Two triangles share the diagonal from the top left (0) to the bottom right (2) corner.
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    renderer.geometry(texture_.get(), v, 4, idx, 6);
}

void Bitmap::render(render::Renderer& renderer, const Matrix& toWindow, float alpha) {
    texture_.draw(renderer, picture_, toWindow, alpha);
}

bool Bitmap::hitsContent(float localX, float localY) const {
    // The right and bottom edges are outside: at width 100, x = 99.9 hits and x = 100 does not.
    return picture_ && localX >= 0 && localY >= 0 && localX < picture_->width && localY < picture_->height;
}

bool Bitmap::contentBounds(SDL_FRect& out) const {
    if (!picture_ || picture_->empty()) return false;
    out = SDL_FRect{0, 0, float(picture_->width), float(picture_->height)};
    return true;
}

}  // namespace platform::runtime
