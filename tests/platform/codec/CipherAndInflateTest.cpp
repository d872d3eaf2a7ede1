/*
 * Checks the RC4 cipher against known results and the zlib wrapper on a round trip and on damaged
 * or oversized input. An Rc4 object carries its key stream forward from call to call, so each
 * independent run in these tests starts with a fresh object.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/codec/Rc4.h"
#include "platform/codec/Zlib.h"

using platform::codec::Rc4;
using platform::codec::Zlib;

namespace {

std::string hex(const std::vector<uint8_t>& v) {
    static const char* d = "0123456789ABCDEF";
    std::string s;
    for (auto b : v) {
        s += d[b >> 4];
        s += d[b & 15];
    }
    return s;
}

TEST(Rc4, PublishedTestVectors) {
    struct V {
        const char *key, *plain, *cipher;
    } vs[] = {
        {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
        {"Wiki", "pedia", "1021BF0420"},
        {"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"},
    };
    for (const auto& v : vs) {
        // Takes the length from the string, so the terminating zero is not enciphered.
        std::vector<uint8_t> data(v.plain, v.plain + std::string(v.plain).size());
        Rc4(v.key).apply(data.data(), data.size());
        EXPECT_EQ(hex(data), v.cipher) << v.key;
    }
}

TEST(Rc4, StreamContinuesAcrossCallsAndDecipheringRestores) {
    const std::string text = "the key stream is used from its first byte over the whole file";
    std::vector<uint8_t> whole(text.begin(), text.end()), parts = whole;
    Rc4("abc").apply(whole.data(), whole.size());
    Rc4 r("abc");
    // Ten bytes and then the rest must equal one call over everything, which holds if the second
    // call continues the key stream at byte 11.
    r.apply(parts.data(), 10);
    r.apply(parts.data() + 10, parts.size() - 10);
    EXPECT_EQ(whole, parts);
    // Enciphering and deciphering are the same XOR, so a second pass with a fresh key stream
    // brings the text back.
    Rc4("abc").apply(whole.data(), whole.size());
    EXPECT_EQ(std::string(whole.begin(), whole.end()), text);
}

TEST(Rc4, EmptyKeyIsRefused) { EXPECT_THROW(Rc4(""), std::invalid_argument); }

TEST(Zlib, RoundTripAndDamage) {
    std::vector<uint8_t> data(100000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t((i / 7) ^ (i % 13));
    auto z = Zlib::deflate(data.data(), data.size());
    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(Zlib::inflate(z.data(), z.size(), out, &error)) << error;
    EXPECT_EQ(out, data);

    // The checksum at the end of a zlib stream takes 4 bytes, so cutting 5 also reaches into the
    // compressed data.
    EXPECT_FALSE(Zlib::inflate(z.data(), z.size() - 5, out, &error));
    EXPECT_NE(error.find("truncated"), std::string::npos) << error;
    auto bad = z;
    bad[0] = 0x12;  // not a zlib header
    EXPECT_FALSE(Zlib::inflate(bad.data(), bad.size(), out, &error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    // The stream is intact, but its 100000 bytes exceed the limit of 1000 passed here, so
    // inflating has to stop with an error.
    EXPECT_FALSE(Zlib::inflate(z.data(), z.size(), out, &error, 1000));
    EXPECT_NE(error.find("larger"), std::string::npos) << error;
}

}  // namespace
