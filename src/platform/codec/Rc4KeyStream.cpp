#include "platform/codec/Rc4KeyStream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/codec/Rc4.h"

namespace platform::codec {

namespace {

// The first bytes of one key's stream and the cipher positioned after them.
struct Stream {
    std::string key;
    std::vector<uint8_t> bytes;
    Rc4 after;
    explicit Stream(const std::string& k) : key(k), after(k) {}
};

std::mutex gLock;
std::shared_ptr<const Stream> gStream;  // the last key used; replaced, never changed

// At least `length` bytes of `key`'s stream (up to kKeptBytes), grown in
// doublings so files of slowly rising sizes do not remake it each time.
std::shared_ptr<const Stream> streamFor(const std::string& key, size_t length) {
    std::lock_guard<std::mutex> lock(gLock);
    const size_t want = std::min(length, Rc4KeyStream::kKeptBytes);
    if (gStream && gStream->key == key && gStream->bytes.size() >= want) return gStream;
    auto grown = std::make_shared<Stream>(key);  // throws for a refused key, keeping the old stream
    if (gStream && gStream->key == key) *grown = *gStream;
    const size_t have = grown->bytes.size();
    const size_t size = std::min(Rc4KeyStream::kKeptBytes, std::max({want, have * 2, size_t(64) << 10}));
    grown->bytes.resize(size, 0);
    grown->after.apply(grown->bytes.data() + have, size - have);
    gStream = std::move(grown);
    return gStream;
}

void xorInto(uint8_t* data, const uint8_t* stream, size_t n) {
    size_t i = 0;
    // Word-wide; the compiler widens this loop to the vector unit.
    for (; i + 8 <= n; i += 8) {
        uint64_t a, b;
        std::memcpy(&a, data + i, 8);
        std::memcpy(&b, stream + i, 8);
        a ^= b;
        std::memcpy(data + i, &a, 8);
    }
    for (; i < n; ++i) data[i] ^= stream[i];
}

}  // namespace

void Rc4KeyStream::apply(const std::string& key, uint8_t* data, size_t length) {
    const std::shared_ptr<const Stream> s = streamFor(key, length);
    const size_t kept = std::min(length, s->bytes.size());
    xorInto(data, s->bytes.data(), kept);
    if (kept < length) {
        Rc4 rest = s->after;
        rest.apply(data + kept, length - kept);
    }
}

size_t Rc4KeyStream::keptBytes() {
    std::lock_guard<std::mutex> lock(gLock);
    return gStream ? gStream->bytes.size() : 0;
}

}  // namespace platform::codec
