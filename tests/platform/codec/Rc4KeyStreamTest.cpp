/*
 * Checks that deciphering through a key stream kept between calls gives the same bytes as a fresh
 * RC4 cipher. The tests send one plain buffer down both paths and compare, across changing
 * lengths, changing keys, a refused key and several threads at once. The kept stream is shared by
 * all calls, so what one call leaves behind is part of what the next one tests.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/codec/Rc4.h"
#include "platform/codec/Rc4KeyStream.h"

using platform::codec::Rc4;
using platform::codec::Rc4KeyStream;

namespace {

std::vector<uint8_t> sample(size_t n) {
    std::vector<uint8_t> v(n);
    // i * 167 alone repeats every 256 bytes. The shifted term adds one for each 512 bytes, so byte
    // 512 is 1 where byte 0 is 0, and a stream resumed at the wrong block shows.
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 167 + (i >> 9));
    return v;
}

std::vector<uint8_t> byCipher(const std::string& key, std::vector<uint8_t> v) {
    Rc4(key).apply(v.data(), v.size());
    return v;
}

std::vector<uint8_t> byKeptStream(const std::string& key, std::vector<uint8_t> v) {
    Rc4KeyStream::apply(key, v.data(), v.size());
    return v;
}

TEST(Rc4KeyStream, EveryLengthMatchesTheCipherFromItsFirstByte) {
    // Rising and falling lengths: the kept stream grows, is reused for
    // shorter files, and past its bound the cipher carries on where it ends.
    const size_t lengths[] = {0,      1,      7,      8,  9, (64 << 10) - 1, (64 << 10) + 1, 3, 300001,
                              Rc4KeyStream::kKeptBytes, Rc4KeyStream::kKeptBytes + 13, 50000};
    for (size_t n : lengths) {
        SCOPED_TRACE(n);
        const auto plain = sample(n);
        EXPECT_EQ(byKeptStream("mossy_hint", plain), byCipher("mossy_hint", plain));
    }
    EXPECT_LE(Rc4KeyStream::keptBytes(), Rc4KeyStream::kKeptBytes);
}

TEST(Rc4KeyStream, AnotherKeyGetsItsOwnStream) {
    const auto plain = sample(5000);
    // Coming back to the first key after another one checks that a stream is not reused under the
    // wrong key.
    for (const char* key : {"first-key", "second-key", "first-key", "k"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(byKeptStream(key, plain), byCipher(key, plain));
    }
}

TEST(Rc4KeyStream, DecipheringWhatItEnciphersGivesTheBytesBack) {
    const auto plain = sample(70000);
    // RC4 XORs the data with its stream, so applying the same stream twice cancels out.
    EXPECT_EQ(byKeptStream("round-trip", byKeptStream("round-trip", plain)), plain);
}

TEST(Rc4KeyStream, RefusedKeyThrowsAndLeavesTheKeptStreamUsable) {
    const auto plain = sample(100);
    const auto before = byKeptStream("still-good", plain);
    std::vector<uint8_t> v = plain;
    EXPECT_THROW(Rc4KeyStream::apply("", v.data(), v.size()), std::invalid_argument);
    // The key is refused before any byte of the buffer is changed.
    EXPECT_EQ(v, plain);
    EXPECT_EQ(byKeptStream("still-good", plain), before);
}

TEST(Rc4KeyStream, ThreadsDecipheringAtOnceEachGetTheRightBytes) {
    // Each thread asks for a longer stream than the last, so the kept one is
    // replaced while others read it.
    const std::string key = "shared-key";
    // Sized before the threads start, so each writes only its own element and the vector never
    // reallocates under them.
    std::vector<std::vector<uint8_t>> got(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < got.size(); ++t)
        threads.emplace_back([&, t] {
            for (size_t round = 0; round < 4; ++round) got[t] = byKeptStream(key, sample((t + 1) * 40000 + round));
        });
    for (auto& th : threads) th.join();
    // Each round overwrites the last, so the bytes left are those of round 3, hence the + 3:
    // thread 0 ends with 40003 bytes.
    for (size_t t = 0; t < got.size(); ++t) EXPECT_EQ(got[t], byCipher(key, sample((t + 1) * 40000 + 3))) << t;
}

}  // namespace
