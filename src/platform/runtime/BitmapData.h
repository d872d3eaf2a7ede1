#pragma once

#include <memory>
#include <string>

#include "platform/codec/Picture.h"
#include "platform/runtime/Dynamic.h"

namespace platform::runtime {

// A picture handed across a module boundary inside a Value (a module's
// bitmap for the host's share sheet). Answers "width" and "height".
class BitmapData : public Dynamic {
public:
    explicit BitmapData(std::shared_ptr<const codec::Picture> picture);

    static Value wrap(std::shared_ptr<const codec::Picture> picture);
    // The picture a Value carries; null when it carries none.
    static std::shared_ptr<const codec::Picture> pictureOf(const Value& value);

    const std::shared_ptr<const codec::Picture>& picture() const { return picture_; }

    Value get(const std::string& name) const override;
    bool has(const std::string& name) const override;

private:
    std::shared_ptr<const codec::Picture> picture_;
};

}  // namespace platform::runtime
