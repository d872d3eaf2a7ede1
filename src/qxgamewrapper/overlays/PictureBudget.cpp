/*
 * Keeps a running pixel total and refuses a picture whose declared size no longer fits.
 */
#include "qxgamewrapper/overlays/PictureBudget.h"

#include "platform/codec/PictureDecoder.h"
#include "platform/runtime/Trace.h"

namespace qxgamewrapper::overlays {

PictureBudget::PictureBudget(std::string owner) : owner_(std::move(owner)) {}

bool PictureBudget::admit(const std::string& asset, const std::vector<uint8_t>& bytes) {
    uint32_t w = 0, h = 0;
    if (!platform::codec::PictureDecoder::declaredSize(bytes.data(), bytes.size(), w, h)) return true;
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits.
    const uint64_t pixels = uint64_t(w) * uint64_t(h);
    // used_ never passes kMaxPixels, so the subtraction cannot wrap; a refused picture leaves the
    // total as it was.
    if (pixels <= kMaxPixels - used_) {
        used_ += pixels;
        return true;
    }
    platform::runtime::Trace::write("Asset " + asset + " of " + owner_ + " skipped: its " + std::to_string(w) +
                                    " x " + std::to_string(h) + " pixels would take the module's pictures past " +
                                    std::to_string(kMaxPixels) + " pixels in all");
    return false;
}

}  // namespace qxgamewrapper::overlays
