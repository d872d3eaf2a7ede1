/*
 * Draws one texture stretched over the image's own size, which is stored apart from the texture.
 * draw() scales texture units to that size, and toTexture() goes the opposite way for points.
 */
#include "platform/gpu2d/Image.h"

#include "platform/gpu2d/Painter.h"

namespace platform::gpu2d {

Image::Image(std::shared_ptr<Texture> texture) : texture_(std::move(texture)) { readjustSize(); }

void Image::setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }

void Image::readjustSize() {
    w_ = texture_ ? texture_->width() : 0.f;
    h_ = texture_ ? texture_->height() : 0.f;
}

Point Image::toTexture(const Point& local) const {
    // A zero width or height would divide by zero, so the point passes through unchanged.
    if (!texture_ || w_ == 0 || h_ == 0) return local;
    return {local.x * texture_->width() / w_, local.y * texture_->height() / h_};
}

void Image::draw(Painter& painter, const Matrix& m, float alpha) {
    if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return;
    // A 200-wide texture on a 100-wide image scales by 0.5.
    Matrix fit = m * Matrix::scaling(w_ / texture_->width(), h_ / texture_->height());
    painter.drawTexture(*texture_, fit, alpha, color_, blendMode());
}

void Image::describe(runtime::Value& node) const {
    if (texture_ && !texture_->name().empty()) node["texture"] = texture_->name();
}

void Image::dispose() {
    // The texture belongs to whoever loaded it (an atlas, an asset manager).
    texture_.reset();
    DisplayObject::dispose();
}

}  // namespace platform::gpu2d
