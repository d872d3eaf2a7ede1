#pragma once

// RC4 and inflate written apart from the generator's, so the tests check
// the encoder's layers against the format and not against itself.
#include <zlib.h>


#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace contentgen_test {

inline void rc4(std::vector<uint8_t>& data, const std::string& key) {
    uint8_t s[256];
    for (int k = 0; k < 256; ++k) s[k] = uint8_t(k);
    for (int k = 0, j = 0; k < 256; ++k) {
        j = (j + s[k] + uint8_t(key[size_t(k) % key.size()])) & 0xFF;
        std::swap(s[k], s[j]);
    }
    int i = 0, j = 0;
    for (uint8_t& b : data) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        b ^= s[(s[i] + s[j]) & 0xFF];
    }
}

// Deciphers and inflates; false when the stream does not inflate.
inline bool inflateAll(std::vector<uint8_t> data, const std::string& key, std::vector<uint8_t>& out) {
    rc4(data, key);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = data.data();
    zs.avail_in = uInt(data.size());
    uint8_t buf[65536];
    int rc;
    do {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
    } while (rc == Z_OK && !(zs.avail_in == 0 && zs.avail_out != 0));
    inflateEnd(&zs);
    return rc == Z_STREAM_END;
}

}  // namespace contentgen_test
