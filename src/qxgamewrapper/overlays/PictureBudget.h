#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/codec/Picture.h"

namespace qxgamewrapper::overlays {

// What the pictures of one asset module (or of one module's scene) may
// decode to in all, counted from their headers before anything is decoded.
// The cap is the largest single picture any reader accepts: every picture
// that is allowed at all still loads, but a small module cannot stack up
// several of them (three 8192 x 8192 pictures took 1.6 GB).
class PictureBudget {
public:
    static constexpr uint64_t kMaxPixels = platform::codec::Picture::kMaxPixels;

    // `owner` names the module in the log line.
    explicit PictureBudget(std::string owner);

    // True when `bytes` is no picture, or a picture whose declared size still
    // fits (it is then counted); false, with one trace line naming the asset
    // and the module, when it would go past the cap.
    bool admit(const std::string& asset, const std::vector<uint8_t>& bytes);
    uint64_t used() const { return used_; }

private:
    std::string owner_;
    uint64_t used_ = 0;
};

}  // namespace qxgamewrapper::overlays
