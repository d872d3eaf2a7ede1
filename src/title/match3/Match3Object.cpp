/*
 * Swaps a tile's picture and takes the new size before centring the pivot, since the pivot is half
 * of the texture's width and height.
 */
#include "title/match3/Match3Object.h"

namespace title {

Match3Object::Match3Object(std::shared_ptr<platform::gpu2d::Texture> texture) : Image(std::move(texture)) {}

void Match3Object::setPicture(std::shared_ptr<platform::gpu2d::Texture> texture) {
    if (!texture) return;
    setTexture(std::move(texture));
    readjustSize();
    centrePivot();
}

void Match3Object::centrePivot() {
    const auto& t = texture();
    setPivotX(t ? t->width() / 2.f : 0.f);
    setPivotY(t ? t->height() / 2.f : 0.f);
}

}  // namespace title
