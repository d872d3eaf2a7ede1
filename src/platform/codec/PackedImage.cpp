#include "platform/codec/PackedImage.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <stdexcept>

#include "platform/codec/Rc4.h"

namespace platform::codec {

namespace {

// Inflates straight into the pixel buffer: no byte buffer of the inflated
// data is ever made.
class Inflater {
public:
    Inflater(const uint8_t* data, size_t size) {
        zs_.next_in = const_cast<Bytef*>(data);
        zs_.avail_in = uInt(std::min<size_t>(size, UINT_MAX));
        inLeft_ = size - zs_.avail_in;
        ok_ = inflateInit(&zs_) == Z_OK;
    }
    ~Inflater() {
        if (ok_) inflateEnd(&zs_);
    }
    bool started() const { return ok_; }
    bool ended() const { return ended_; }
    const std::string& error() const { return error_; }

    // Inflates up to `n` bytes into `dst`; returns the count, which is
    // short at the end of the stream or on an error (see error()).
    size_t read(uint8_t* dst, size_t n) {
        size_t got = 0;
        while (got < n && !ended_ && error_.empty()) {
            zs_.next_out = dst + got;
            zs_.avail_out = uInt(std::min<size_t>(n - got, UINT_MAX));
            const uInt before = zs_.avail_out;
            const int rc = ::inflate(&zs_, Z_NO_FLUSH);
            got += before - zs_.avail_out;
            if (zs_.avail_in == 0 && inLeft_ > 0) {
                const size_t chunk = std::min<size_t>(inLeft_, UINT_MAX);
                zs_.avail_in = uInt(chunk);
                inLeft_ -= chunk;
            }
            if (rc == Z_STREAM_END) {
                ended_ = true;
            } else if (rc == Z_BUF_ERROR && zs_.avail_in == 0 && zs_.avail_out > 0) {
                error_ = "the data ends before its zlib stream does (truncated, or not a packed image)";
            } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
                error_ = std::string("the data does not inflate (") + (zs_.msg ? zs_.msg : "damaged") +
                         "; damaged, or enciphered with another key)";
            }
        }
        return got;
    }

private:
    z_stream zs_{};
    size_t inLeft_ = 0;
    bool ok_ = false;
    bool ended_ = false;
    std::string error_;
};

bool fail(std::string* error, Picture& out, const std::string& message) {
    out = Picture{};
    if (error) *error = message;
    return false;
}

}  // namespace

bool PackedImage::read(std::vector<uint8_t>& bytes, const std::string& key, Picture& out, std::string* error) {
    if (key.empty()) return fail(error, out, "no packed-image key is set");
    try {
        Rc4(key).apply(bytes.data(), bytes.size());
    } catch (const std::invalid_argument& e) {
        return fail(error, out, "the packed-image key is not usable (" + std::string(e.what()) + ")");
    }

    Inflater in(bytes.data(), bytes.size());
    if (!in.started()) return fail(error, out, "zlib cannot start inflating");

    uint8_t head[4];
    const size_t got = in.read(head, 4);
    if (!in.error().empty()) return fail(error, out, in.error());
    if (got < 4) return fail(error, out, "fewer than 4 bytes after inflating: no width");
    const uint32_t w = uint32_t(head[0]) << 24 | uint32_t(head[1]) << 16 | uint32_t(head[2]) << 8 | head[3];
    if (w == 0) return fail(error, out, "width 0");
    if (w > kMaxSide)
        return fail(error, out, "width " + std::to_string(w) + " above the limit of " + std::to_string(kMaxSide));

    // Rows arrive until the stream ends; the buffer starts at a guess from
    // the compressed size and doubles, never past one row more than the
    // height limit (that row only proves the excess).
    const size_t rowBytes = size_t(w) * 4;
    const size_t maxRows = size_t(kMaxSide) + 1;
    size_t rows = std::clamp<size_t>(bytes.size() * 4 / rowBytes + 1, 16, maxRows);
    std::vector<uint32_t> px(rows * w);
    size_t filled = 0;  // bytes
    while (true) {
        filled += in.read(reinterpret_cast<uint8_t*>(px.data()) + filled, px.size() * 4 - filled);
        if (!in.error().empty()) return fail(error, out, in.error());
        if (in.ended() || rows >= maxRows) break;
        rows = std::min(maxRows, rows * 2);
        px.resize(rows * w);
    }
    const size_t h = filled / rowBytes;
    if (h == 0) return fail(error, out, "height 0 (" + std::to_string(filled) + " pixel bytes for width " +
                                            std::to_string(w) + ")");
    if (h > kMaxSide)
        return fail(error, out, "height above the limit of " + std::to_string(kMaxSide));

    px.resize(h * w);
    // Bytes A, R, G, B in memory become 0xAARRGGBB.
    if constexpr (std::endian::native == std::endian::little) {
        for (auto& p : px) p = __builtin_bswap32(p);
    }
    out.width = int(w);
    out.height = int(h);
    out.pixels = std::move(px);
    return true;
}

}  // namespace platform::codec
