/*
 * Computes an MD5 through OpenSSL's one-shot digest call and spells it as hex text; a failed call
 * gives an empty string.
 */
#include "platform/codec/Digest.h"

#include <openssl/evp.h>

namespace platform::codec {

namespace {

std::string hexOf(const unsigned char* digest, unsigned int length) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first, so byte 0xA7 becomes "a7" and leading zeros are kept.
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

}  // namespace

std::string Digest::md5Hex(const uint8_t* data, size_t size) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data, size, digest, &length, EVP_md5(), nullptr) != 1) return "";
    return hexOf(digest, length);
}

}  // namespace platform::codec
