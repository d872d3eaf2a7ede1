#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace platform::codec {

// The pixels of a picture: either an ordinary heap array or pages mapped
// for them alone (a decoder that inflates straight into the memory it keeps
// hands those over rather than copying them). Reads like a vector.
class PixelBuffer {
public:
    using value_type = uint32_t;
    using iterator = uint32_t*;
    using const_iterator = const uint32_t*;

    PixelBuffer() = default;
    PixelBuffer(std::vector<uint32_t> pixels);  // NOLINT(google-explicit-constructor): a vector is pixels
    PixelBuffer(std::initializer_list<uint32_t> pixels) : PixelBuffer(std::vector<uint32_t>(pixels)) {}
    PixelBuffer(size_t count, uint32_t value) : PixelBuffer(std::vector<uint32_t>(count, value)) {}
    // Takes over `mappedBytes` bytes mapped at `base` (released with munmap);
    // the `count` pixels start `offsetBytes` into them, word-aligned.
    static PixelBuffer adoptMapping(void* base, size_t mappedBytes, size_t offsetBytes, size_t count);

    PixelBuffer(const PixelBuffer& other);
    PixelBuffer& operator=(const PixelBuffer& other);
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;
    ~PixelBuffer();

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    uint32_t* data() { return data_; }
    const uint32_t* data() const { return data_; }
    uint32_t& operator[](size_t i) { return data_[i]; }
    const uint32_t& operator[](size_t i) const { return data_[i]; }
    uint32_t* begin() { return data_; }
    uint32_t* end() { return data_ + size_; }
    const uint32_t* begin() const { return data_; }
    const uint32_t* end() const { return data_ + size_; }
    void assign(size_t count, uint32_t value) { *this = PixelBuffer(count, value); }
    // Bytes of mapped pages held (0 for a heap array).
    size_t mappedBytes() const { return mapBytes_; }

    friend bool operator==(const PixelBuffer& a, const PixelBuffer& b);
    friend bool operator==(const PixelBuffer& a, const std::vector<uint32_t>& b);

private:
    void release() noexcept;
    void steal(PixelBuffer& other) noexcept;

    std::vector<uint32_t> heap_;
    uint32_t* data_ = nullptr;
    size_t size_ = 0;
    void* map_ = nullptr;
    size_t mapBytes_ = 0;
};

}  // namespace platform::codec
