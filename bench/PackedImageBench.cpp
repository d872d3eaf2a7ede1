// Packed-image decode of the generated atlases (both texture sets of one
// title) against inflating the same deciphered data with plain zlib and with
// libdeflate alone, into buffers of the exact size, all in the same run.
// "ratio_to_zlib" is the goal's figure (at most 0.8); "ratio_to_libdeflate"
// says what the cipher, the pixel order and the picture's own memory add
// beside the inflation into a buffer used over and over;
// "ratio_to_libdeflate_fresh" compares with inflating into fresh pages, as
// any decode whose pictures are kept does (the pages are the system's to
// fault in). "cipher_ms" is deciphering alone, which the decode does and
// neither baseline does (the decode keeps the key stream from file to file;
// "cipher_ms" is the cipher run afresh). "packed_cpu_ms" is the processor
// time of the decode on all threads: a helper thread takes the page faults
// of its fresh pages, so it is above "packed_ms". "helper_cpu_ms" is all the
// processor time of threads other than this one over the run, the helper's
// waiting for the next picture included.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <sys/mman.h>
#include <time.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/codec/PackedImage.h"
#include "platform/codec/Rc4.h"
#include "platform/codec/Zlib.h"

namespace {

const std::string kKey = "mossy_hint";

struct File {
    std::vector<uint8_t> enciphered, deciphered;
    size_t inflatedSize = 0;
};

std::vector<File> loadAtlases() {
    std::vector<File> files;
    for (const char* set : {"sd", "hd"}) {
        const std::filesystem::path dir = std::filesystem::path(QX_APP_DIR) / "data_selvane" / "graphic" / set;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
            if (e.path().extension() != ".ean") continue;
            std::ifstream in(e.path(), std::ios::binary);
            File f;
            f.enciphered.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            f.deciphered = f.enciphered;
            platform::codec::Rc4(kKey).apply(f.deciphered.data(), f.deciphered.size());
            std::vector<uint8_t> out;
            if (!platform::codec::Zlib::inflate(f.deciphered.data(), f.deciphered.size(), out)) continue;
            f.inflatedSize = out.size();
            files.push_back(std::move(f));
        }
    }
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.enciphered < b.enciphered; });
    return files;
}

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double processCpuSeconds() { return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

void BM_PackedImageVsInflate(benchmark::State& state) {
    const std::vector<File> files = loadAtlases();
    if (files.empty()) {
        state.SkipWithError("no generated atlases under " QX_APP_DIR);
        return;
    }
    size_t maxOut = 0, pixelBytes = 0, compressed = 0;
    for (const File& f : files) {
        maxOut = std::max(maxOut, f.inflatedSize);
        pixelBytes += f.inflatedSize;
        compressed += f.enciphered.size();
    }
    std::vector<uint8_t> out(maxOut);
    libdeflate_decompressor* ld = libdeflate_alloc_decompressor();
    double zlibSec = 0, deflateSec = 0, freshSec = 0, packedSec = 0, cipherSec = 0, packedCpuSec = 0;
    const double process0 = processCpuSeconds(), thread0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (auto _ : state) {
        for (const File& f : files) {
            std::vector<uint8_t> bytes = f.enciphered;  // the reader works on its caller's buffer
            const auto t0 = Clock::now();
            uLongf len = uLongf(f.inflatedSize);
            uncompress(out.data(), &len, f.deciphered.data(), uLong(f.deciphered.size()));
            benchmark::DoNotOptimize(out.data());
            const auto t1 = Clock::now();
            size_t got = 0;
            libdeflate_zlib_decompress(ld, f.deciphered.data(), f.deciphered.size(), out.data(), f.inflatedSize,
                                       &got);
            benchmark::DoNotOptimize(out.data());
            const auto t2 = Clock::now();
            platform::codec::Picture pic;
            const double cpu0 = processCpuSeconds();
            const bool ok = platform::codec::PackedImage::read(bytes, kKey, pic);
            benchmark::DoNotOptimize(pic.pixels.data());
            const auto t3 = Clock::now();
            packedCpuSec += processCpuSeconds() - cpu0;
            void* fresh = mmap(nullptr, f.inflatedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            size_t freshGot = 0;
            if (fresh != MAP_FAILED)
                libdeflate_zlib_decompress(ld, f.deciphered.data(), f.deciphered.size(), fresh, f.inflatedSize,
                                           &freshGot);
            benchmark::DoNotOptimize(fresh);
            const auto t4 = Clock::now();
            if (fresh != MAP_FAILED) munmap(fresh, f.inflatedSize);
            std::vector<uint8_t> again = f.enciphered;
            const auto t5 = Clock::now();
            platform::codec::Rc4(kKey).apply(again.data(), again.size());
            benchmark::DoNotOptimize(again.data());
            cipherSec += seconds(t5, Clock::now());
            if (!ok || len != f.inflatedSize || got != f.inflatedSize || freshGot != f.inflatedSize)
                state.SkipWithError("decode failed");
            zlibSec += seconds(t0, t1);
            deflateSec += seconds(t1, t2);
            packedSec += seconds(t2, t3);
            freshSec += seconds(t3, t4);
        }
    }
    const double othersSec =
        (processCpuSeconds() - process0) - (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread0);
    libdeflate_free_decompressor(ld);
    const double n = double(state.iterations());
    state.counters["files"] = double(files.size());
    state.counters["pixel_MB"] = double(pixelBytes) / 1e6;
    state.counters["compressed_MB"] = double(compressed) / 1e6;
    state.counters["zlib_ms"] = zlibSec * 1000 / n;
    state.counters["libdeflate_ms"] = deflateSec * 1000 / n;
    state.counters["libdeflate_fresh_ms"] = freshSec * 1000 / n;
    state.counters["packed_ms"] = packedSec * 1000 / n;
    state.counters["packed_cpu_ms"] = packedCpuSec * 1000 / n;
    state.counters["helper_cpu_ms"] = othersSec * 1000 / n;
    state.counters["cipher_ms"] = cipherSec * 1000 / n;
    state.counters["ratio_to_zlib"] = packedSec / zlibSec;
    state.counters["ratio_to_libdeflate"] = packedSec / deflateSec;
    state.counters["ratio_to_libdeflate_fresh"] = packedSec / freshSec;
}
BENCHMARK(BM_PackedImageVsInflate)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
