#include "platform/codec/PackedImage.h"

#include <libdeflate.h>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <utility>
#include <stdexcept>

#include "platform/codec/Inflater.h"
#include "platform/codec/PageReservation.h"
#include "platform/codec/PagePrefaulter.h"
#include "platform/codec/Rc4KeyStream.h"

namespace platform::codec {

namespace {

bool fail(std::string* error, Picture& out, const std::string& message) {
    out = Picture{};
    if (error) *error = message;
    return false;
}

#if defined(__x86_64__) || defined(__i386__)
// Eight pixels a step; returns how many it did (a multiple of eight).
__attribute__((target("avx2"))) size_t argbToNativeAvx2(uint32_t* p, size_t n) {
    const __m256i order = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7, 6, 5,
                                           4, 11, 10, 9, 8, 15, 14, 13, 12);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* at = reinterpret_cast<__m256i*>(p + i);
        _mm256_storeu_si256(at, _mm256_shuffle_epi8(_mm256_loadu_si256(at), order));
    }
    return i;
}
#endif

// Big-endian ARGB words to native 0xAARRGGBB values, in place.
void argbToNative(uint32_t* p, size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        size_t i = 0;
#if defined(__x86_64__) || defined(__i386__)
        static const bool avx2 = __builtin_cpu_supports("avx2");
        if (avx2) i = argbToNativeAvx2(p, n);
#endif
        for (; i < n; ++i) p[i] = __builtin_bswap32(p[i]);
    }
}

}  // namespace

bool PackedImage::read(std::vector<uint8_t>& bytes, const std::string& key, Picture& out, std::string* error) {
    if (key.empty()) return fail(error, out, "no packed-image key is set");
    libdeflate_decompressor* inflater = Inflater::forThisThread();
    if (!inflater) return fail(error, out, "libdeflate cannot start inflating");
    // The longest content of an acceptable picture of any width: every row
    // the limits allow and the part row after it that is ignored; never more
    // than deflate can expand the compressed bytes to. Inflated straight
    // into the memory the picture keeps: no second copy, and only the pages
    // the pixels fill are ever touched.
    const size_t longest = std::min(size_t(4 + 4 * Picture::kMaxPixels + 4 * size_t(kMaxSide) - 1),
                                    std::max<size_t>(bytes.size(), 1) * Inflater::kMaxRatio);
    PageReservation room(longest);
    if (!room.data()) return fail(error, out, "no address space for " + std::to_string(longest) + " bytes of inflated content");
    // Its pages are mapped in on another thread, ahead of the inflater,
    // from the start: deciphering overlaps with the helper waking up.
    PagePrefaulter ahead(room.data(), room.size());
    try {
        Rc4KeyStream::apply(key, bytes.data(), bytes.size());
    } catch (const std::invalid_argument& e) {
        return fail(error, out, "the packed-image key is not usable (" + std::string(e.what()) + ")");
    }
    size_t length = 0;
    const libdeflate_result rc =
        libdeflate_zlib_decompress(inflater, bytes.data(), bytes.size(), room.data(), longest, &length);
    ahead.finish();
    if (rc == LIBDEFLATE_INSUFFICIENT_SPACE)
        return fail(error, out,
                    "more inflated content than any picture within the limits holds (a side above 16384 or more "
                    "than 8192 x 8192 pixels)");
    // Truncated and damaged streams look alike to a whole-buffer inflater.
    if (rc != LIBDEFLATE_SUCCESS)
        return fail(error, out, "the data does not inflate (damaged or truncated, or enciphered with another key)");
    if (length < 4) return fail(error, out, "fewer than 4 bytes after inflating: no width");
    const uint8_t* head = room.data();
    const uint32_t w = uint32_t(head[0]) << 24 | uint32_t(head[1]) << 16 | uint32_t(head[2]) << 8 | head[3];
    if (w == 0) return fail(error, out, "width 0");
    if (w > kMaxSide)
        return fail(error, out, "width " + std::to_string(w) + " above the limit of " + std::to_string(kMaxSide));
    const size_t rowBytes = size_t(w) * 4;
    const size_t h = (length - 4) / rowBytes;
    if (h == 0)
        return fail(error, out, "height 0 (" + std::to_string(length - 4) + " pixel bytes for width " +
                                            std::to_string(w) + ")");
    if (const char* problem = Picture::sizeProblem(w, h))
        return fail(error, out, "width " + std::to_string(w) + " and height " + std::to_string(h) + ": " + problem);
    const size_t count = size_t(w) * h;
    room.shrink(4 + 4 * count);
    // The pixels start 4 bytes into the page-aligned area: word-aligned.
    argbToNative(reinterpret_cast<uint32_t*>(room.data() + 4), count);
    out.pixels = room.release(4, count);
    out.width = int(w);
    out.height = int(h);
    return true;
}

}  // namespace platform::codec
