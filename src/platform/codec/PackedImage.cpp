#include "platform/codec/PackedImage.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "platform/codec/Rc4.h"

namespace platform::codec {

namespace {

// Deflate turns one input byte into at most 1032 output bytes (a
// 258-byte match costs at least two bits).
constexpr size_t kMaxDeflateRatio = 1032;

bool fail(std::string* error, Picture& out, const std::string& message) {
    out = Picture{};
    if (error) *error = message;
    return false;
}

// The first inflated bytes (the width) without inflating the rest: the
// width bounds the output before the one whole-buffer inflation.
bool peek(const std::vector<uint8_t>& bytes, uint8_t (&head)[4], size_t& got, std::string& error) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        error = "zlib cannot start inflating";
        return false;
    }
    zs.next_in = const_cast<Bytef*>(bytes.data());
    zs.avail_in = uInt(std::min<size_t>(bytes.size(), UINT_MAX));
    zs.next_out = head;
    zs.avail_out = 4;
    int rc = Z_OK;
    while (zs.avail_out > 0 && rc == Z_OK) rc = ::inflate(&zs, Z_NO_FLUSH);
    got = 4 - zs.avail_out;
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
        error = std::string("the data does not inflate (") + (zs.msg ? zs.msg : "damaged") +
                "; damaged, or enciphered with another key)";
    } else if (rc == Z_BUF_ERROR && got < 4) {
        error = "the data ends before its zlib stream does (truncated, or not a packed image)";
    }
    inflateEnd(&zs);
    return error.empty();
}

// The inflated content goes to a buffer of this thread's that is reused
// from image to image, so after the first atlases it neither grows nor
// touches fresh pages; only the exact-size picture is allocated per image.
struct Scratch {
    std::unique_ptr<uint8_t[]> data;
    size_t capacity = 0;
    libdeflate_decompressor* inflater = nullptr;
    Scratch() = default;
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() {
        if (inflater) libdeflate_free_decompressor(inflater);
    }
    bool reserve(size_t n) {
        if (n <= capacity) return true;
        data.reset(new (std::nothrow) uint8_t[n]);
        capacity = data ? n : 0;
        return data != nullptr;
    }
};

thread_local Scratch tScratch;

// Reads big-endian ARGB words as pixel values.
class ArgbReader {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = uint32_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const uint32_t*;
    using reference = uint32_t;

    explicit ArgbReader(const uint8_t* p) : p_(p) {}
    uint32_t operator*() const {
        uint32_t v;
        std::memcpy(&v, p_, 4);
        if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
        return v;
    }
    ArgbReader& operator++() {
        p_ += 4;
        return *this;
    }
    ArgbReader operator++(int) {
        ArgbReader t = *this;
        p_ += 4;
        return t;
    }
    ArgbReader& operator--() {
        p_ -= 4;
        return *this;
    }
    ArgbReader& operator+=(difference_type n) {
        p_ += 4 * n;
        return *this;
    }
    difference_type operator-(const ArgbReader& o) const { return (p_ - o.p_) / 4; }
    bool operator==(const ArgbReader& o) const { return p_ == o.p_; }
    bool operator!=(const ArgbReader& o) const { return p_ != o.p_; }

private:
    const uint8_t* p_;
};

}  // namespace

void PackedImage::releaseThreadBuffer() {
    tScratch.data.reset();
    tScratch.capacity = 0;
}

bool PackedImage::read(std::vector<uint8_t>& bytes, const std::string& key, Picture& out, std::string* error) {
    if (key.empty()) return fail(error, out, "no packed-image key is set");
    try {
        Rc4(key).apply(bytes.data(), bytes.size());
    } catch (const std::invalid_argument& e) {
        return fail(error, out, "the packed-image key is not usable (" + std::string(e.what()) + ")");
    }

    uint8_t head[4];
    size_t got = 0;
    std::string why;
    if (!peek(bytes, head, got, why)) return fail(error, out, why);
    if (got < 4) return fail(error, out, "fewer than 4 bytes after inflating: no width");
    const uint32_t w = uint32_t(head[0]) << 24 | uint32_t(head[1]) << 16 | uint32_t(head[2]) << 8 | head[3];
    if (w == 0) return fail(error, out, "width 0");
    if (w > kMaxSide)
        return fail(error, out, "width " + std::to_string(w) + " above the limit of " + std::to_string(kMaxSide));

    // The longest content of an acceptable picture: every row the limits
    // allow, and the part row after it that is ignored; never more than
    // deflate can expand the compressed bytes to.
    const size_t rowBytes = size_t(w) * 4;
    const size_t allowedRows = std::min<size_t>(kMaxSide, Picture::kMaxPixels / w);
    const size_t longest =
        std::min(4 + rowBytes * allowedRows + rowBytes - 1, std::max<size_t>(bytes.size(), 1) * kMaxDeflateRatio);
    Scratch& s = tScratch;
    if (!s.inflater) s.inflater = libdeflate_alloc_decompressor();
    if (!s.inflater) return fail(error, out, "libdeflate cannot start inflating");
    // Start from what this thread needed before, or a guess from the
    // compressed size; grow fourfold while the output does not fit.
    size_t room = std::min(longest, std::max({s.capacity, bytes.size() * 16, size_t(1) << 20}));
    size_t length = 0;
    while (true) {
        if (!s.reserve(room))
            return fail(error, out, "no memory for " + std::to_string(room) + " bytes of inflated content");
        const libdeflate_result rc =
            libdeflate_zlib_decompress(s.inflater, bytes.data(), bytes.size(), s.data.get(), room, &length);
        if (rc == LIBDEFLATE_SUCCESS) break;
        if (rc != LIBDEFLATE_INSUFFICIENT_SPACE) {
            // Truncated and damaged streams look alike to a whole-buffer inflater.
            return fail(error, out,
                        "the data does not inflate (damaged or truncated, or enciphered with another key)");
        }
        if (room >= longest)
            return fail(error, out,
                        "width " + std::to_string(w) +
                            " and a height above the limits (a side above 16384 or more than 8192 x 8192 pixels)");
        room = std::min(longest, room * 4);
    }

    const size_t h = (length - 4) / rowBytes;
    if (h == 0) return fail(error, out, "height 0 (" + std::to_string(length - 4) + " pixel bytes for width " +
                                            std::to_string(w) + ")");
    // Bytes A, R, G, B become 0xAARRGGBB on their way into the exact-size
    // picture, written once (never zeroed first).
    const uint8_t* src = s.data.get() + 4;
    out.pixels.assign(ArgbReader(src), ArgbReader(src + 4 * h * size_t(w)));
    out.width = int(w);
    out.height = int(h);
    return true;
}

}  // namespace platform::codec
