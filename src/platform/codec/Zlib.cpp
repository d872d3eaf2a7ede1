/*
 * Wraps zlib for whole buffers: inflate runs zlib's stream loop over an output vector that grows
 * up to the caller's limit, and deflate packs a buffer in a single call. The two share no state.
 * Zlib counts in uInt fields, narrower than size_t on 64-bit platforms, so inflate feeds input and
 * output in pieces and keeps its own totals. Bad input to inflate gives false and a message, while
 * a failed deflate throws.
 */
#include "platform/codec/Zlib.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace platform::codec {

bool Zlib::inflate(const uint8_t* data, size_t size, std::vector<uint8_t>& out, std::string* error,
                   size_t maxSize) {
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        out.clear();
        return false;
    };
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return fail("zlib: cannot start inflating");
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = uInt(std::min<size_t>(size, UINT_MAX));
    size_t inLeft = size - zs.avail_in;
    // The first guess is four times the input, at least 1024 and at most maxSize: 100 input bytes
    // start with 1024 of output, which doubles when full.
    out.resize(std::min(maxSize, std::max<size_t>(size * 4, 1024)));
    size_t produced = 0;
    int rc = Z_OK;
    while (true) {
        if (produced == out.size()) {
            if (out.size() >= maxSize) {
                inflateEnd(&zs);
                return fail("zlib: inflated data larger than " + std::to_string(maxSize) + " bytes");
            }
            out.resize(std::min(maxSize, out.size() * 2));
        }
        zs.next_out = out.data() + produced;
        zs.avail_out = uInt(std::min<size_t>(out.size() - produced, UINT_MAX));
        const uInt before = zs.avail_out;
        rc = ::inflate(&zs, Z_NO_FLUSH);
        produced += before - zs.avail_out;
        // zlib has advanced next_in itself, so refilling the count is enough to go on in the same
        // buffer.
        if (zs.avail_in == 0 && inLeft > 0) {
            const size_t chunk = std::min<size_t>(inLeft, UINT_MAX);
            zs.avail_in = uInt(chunk);
            inLeft -= chunk;
        }
        if (rc == Z_STREAM_END) break;
        if (rc == Z_BUF_ERROR && zs.avail_in == 0 && zs.avail_out > 0) {
            inflateEnd(&zs);
            return fail("zlib: data ends before the stream does (truncated)");
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            std::string m = zs.msg ? zs.msg : "error " + std::to_string(rc);
            inflateEnd(&zs);
            return fail("zlib: damaged data (" + m + ")");
        }
    }
    inflateEnd(&zs);
    out.resize(produced);
    return true;
}

std::vector<uint8_t> Zlib::deflate(const uint8_t* data, size_t size, int level) {
    uLongf cap = compressBound(uLong(size));
    std::vector<uint8_t> out(cap);
    if (compress2(out.data(), &cap, data, uLong(size), level) != Z_OK)
        throw std::runtime_error("zlib: cannot deflate " + std::to_string(size) + " bytes");
    // compress2 has replaced the bound in cap with the real length.
    out.resize(cap);
    return out;
}

}  // namespace platform::codec
