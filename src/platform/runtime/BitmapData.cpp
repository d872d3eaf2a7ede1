/*
 * Wraps a picture as a Dynamic so that a Value can carry it, and finds it again by a checked cast
 * on the way back.
 */
#include "platform/runtime/BitmapData.h"

namespace platform::runtime {

BitmapData::BitmapData(std::shared_ptr<const codec::Picture> picture) : picture_(std::move(picture)) {}

Value BitmapData::wrap(std::shared_ptr<const codec::Picture> picture) {
    return Value(std::static_pointer_cast<Dynamic>(std::make_shared<BitmapData>(std::move(picture))));
}

std::shared_ptr<const codec::Picture> BitmapData::pictureOf(const Value& value) {
    // The platform's own type, one for the host and every module.
    const auto* data = dynamic_cast<const BitmapData*>(value.asRef().get());
    // A Value holding no object or one of another type fails the cast and gives null.
    return data ? data->picture_ : nullptr;
}

Value BitmapData::get(const std::string& name) const {
    // Without a picture both sizes read 0, though has() still reports the names.
    if (name == "width") return Value(picture_ ? picture_->width : 0);
    if (name == "height") return Value(picture_ ? picture_->height : 0);
    return Value();
}

bool BitmapData::has(const std::string& name) const { return name == "width" || name == "height"; }

}  // namespace platform::runtime
