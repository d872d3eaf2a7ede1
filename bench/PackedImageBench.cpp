// Packed-image decode against plain zlib inflation of the same data.
// The decode adds the cipher and the pixel conversion to the inflation;
// "ratio_to_inflate" says how much they cost beside it (goal: within 1.25).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/codec/PackedImage.h"
#include "platform/codec/Rc4.h"
#include "platform/codec/Zlib.h"

namespace {

constexpr uint32_t kSide = 2048;
const std::string kKey = "bench_key1";

// Atlas-like content: soft shaded shapes with a little grain on a
// transparent ground, so it compresses as real art does, not as flat fill.
std::vector<uint8_t> makeContent() {
    std::vector<uint8_t> c;
    c.reserve(4 + size_t(kSide) * kSide * 4);
    for (int s = 24; s >= 0; s -= 8) c.push_back(uint8_t(kSide >> s));
    uint32_t seed = 12345;
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t cx = x % 256, cy = y % 256;
            const float dx = float(cx) - 128.f, dy = float(cy) - 128.f;
            const float d = std::sqrt(dx * dx + dy * dy);
            uint8_t a = 0, r = 0, g = 0, b = 0;
            if (d < 110.f) {
                const uint8_t grain = uint8_t((seed >> 24) & 7);
                a = d > 104.f ? uint8_t((110.f - d) * 40.f) : 255;
                r = uint8_t(((x / 256) * 37 + cx / 2) + grain);
                g = uint8_t(((y / 256) * 53 + cy / 2) + grain);
                b = uint8_t(200 - d + grain);
            }
            c.insert(c.end(), {a, r, g, b});
        }
    }
    return c;
}

struct Data {
    std::vector<uint8_t> content, zlib, file;
    Data() {
        content = makeContent();
        zlib = platform::codec::Zlib::deflate(content.data(), content.size(), 6);
        file = zlib;
        platform::codec::Rc4(kKey).apply(file.data(), file.size());
    }
};

const Data& data() {
    static Data d;
    return d;
}

double gBaselineSeconds = 0;

void BM_PlainInflate(benchmark::State& state) {
    const Data& d = data();
    std::vector<uint8_t> out(d.content.size());
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        uLongf len = uLongf(out.size());
        uncompress(out.data(), &len, d.zlib.data(), uLong(d.zlib.size()));
        benchmark::DoNotOptimize(out.data());
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        total += s;
    }
    gBaselineSeconds = total / double(state.iterations());
    state.counters["compressed_MB"] = double(d.zlib.size()) / 1e6;
}
BENCHMARK(BM_PlainInflate)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PackedImageRead(benchmark::State& state) {
    const Data& d = data();
    double total = 0;
    for (auto _ : state) {
        std::vector<uint8_t> bytes = d.file;  // the reader works on its caller's buffer
        platform::codec::Picture pic;
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = platform::codec::PackedImage::read(bytes, kKey, pic);
        benchmark::DoNotOptimize(pic.pixels.data());
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!ok || pic.width != int(kSide) || pic.height != int(kSide)) state.SkipWithError("decode failed");
        state.SetIterationTime(s);
        total += s;
    }
    if (gBaselineSeconds > 0) state.counters["ratio_to_inflate"] = total / double(state.iterations()) / gBaselineSeconds;
}
BENCHMARK(BM_PackedImageRead)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
