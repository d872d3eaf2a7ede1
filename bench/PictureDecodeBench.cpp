// PNG decoding of the launcher's five pictures and of the largest picture
// of a host overlay module, each through the decoder (its fast reader)
// against libpng alone on the same bytes, in the same run; every picture
// is checked to come out the same both ways first.
//   "ratio": the decoder's time over libpng's (below 1 is faster);
//   "fast_ms", "libpng_ms": one pass over the six pictures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/codec/PictureDecoder.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// A path that cannot be opened gives an empty vector, not an error; the benchmark's decode check
// has to catch it.
Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `count` is the number of bits read but not yet written out. For "TWFu", T (19) leaves 6 bits; W
// (22) makes 12, so the top 8 go out as 77, which is 'M', and 4 stay for the next letter.
Bytes fromBase64(const std::string& text) {
    static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    Bytes out;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const size_t v = kAlphabet.find(c);
        if (v == std::string::npos) continue;  // padding, line breaks
        // Bits already written stay above the pending ones and in time fall off the top of the
        // unsigned word; the cast to uint8_t below cuts them away.
        bits = bits << 6 | uint32_t(v);
        if ((count += 6) >= 8) out.push_back(uint8_t(bits >> (count -= 8)));
    }
    return out;
}

// The largest PNG of the overlay module.
Bytes overlayPicture(const fs::path& module) {
    std::ifstream in(module);
    // With exceptions off, a missing or malformed module parses to a discarded value, which fails
    // the object test below and gives an empty result.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    Bytes largest;
    if (!j.is_object() || !j.contains("assets") || !j["assets"].is_array()) return largest;
    for (const auto& asset : j["assets"]) {
        if (!asset.is_object() || !asset.contains("data") || !asset["data"].is_string()) continue;
        Bytes bytes = fromBase64(asset["data"].get<std::string>());
        // The kind is told from the decoded bytes, and "largest" means the encoded size, not the
        // pixel dimensions. On a tie the earlier picture stays.
        if (platform::codec::PictureDecoder::detect(bytes.data(), bytes.size()) ==
                platform::codec::PictureDecoder::Format::Png &&
            bytes.size() > largest.size())
            largest = std::move(bytes);
    }
    return largest;
}

std::vector<Bytes> loadPictures() {
    std::vector<Bytes> files;
    for (const char* name : {"orrick", "caldrin", "selvane", "moregames", "quit"})
        files.push_back(readFile(fs::path(QX_APP_DIR) / "launcher" / (std::string(name) + ".png")));
    // Added even when empty, so a module without a PNG fails the check in the benchmark instead of
    // shrinking the set unnoticed.
    files.push_back(overlayPicture(fs::path(QX_APP_DIR) / "rewardedVideoTesting.assets"));
    return files;
}

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void BM_PngFastReaderVsLibpng(benchmark::State& state) {
    const std::vector<Bytes> files = loadPictures();
    double pixelBytes = 0;
    for (const Bytes& f : files) {
        platform::codec::Picture fast, slow;
        // Runs before the timed loop, so comparing pixels costs the figures nothing, and a ratio
        // is never reported for two decoders that disagree.
        if (!platform::codec::PictureDecoder::decode(f, fast) ||
            !platform::codec::decodeWithoutPngFastPath(f.data(), f.size(), slow) || !(fast.pixels == slow.pixels)) {
            state.SkipWithError("a picture under " QX_APP_DIR " is missing or decodes differently");
            return;
        }
        pixelBytes += double(fast.pixels.size()) * 4;
    }
    double fastSec = 0, slowSec = 0;
    for (auto _ : state) {
        for (const Bytes& f : files) {
            // New pictures for each file, so neither decoder finds a buffer left from the file
            // before. They are freed at the end of the loop body, after t2, outside both measured
            // spans.
            platform::codec::Picture fast, slow;
            const auto t0 = Clock::now();
            platform::codec::PictureDecoder::decode(f, fast);
            benchmark::DoNotOptimize(fast.pixels.data());
            // One reading ends the fast span and starts the libpng span.
            const auto t1 = Clock::now();
            platform::codec::decodeWithoutPngFastPath(f.data(), f.size(), slow);
            benchmark::DoNotOptimize(slow.pixels.data());
            const auto t2 = Clock::now();
            fastSec += seconds(t0, t1);
            slowSec += seconds(t1, t2);
        }
    }
    // The sums cover all iterations, so the times are divided by their number; the ratio needs no
    // division, as both sums have the same passes. The benchmark's own time column holds both
    // decoders together.
    const double n = double(state.iterations());
    state.counters["files"] = double(files.size());
    state.counters["pixel_MB"] = pixelBytes / 1e6;
    state.counters["fast_ms"] = fastSec * 1000 / n;
    state.counters["libpng_ms"] = slowSec * 1000 / n;
    state.counters["ratio"] = fastSec / slowSec;
}
BENCHMARK(BM_PngFastReaderVsLibpng)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
