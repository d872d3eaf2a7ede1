// Laying out one long word, for every text field of the platform: the
// outline-font layout (the titles' outline texts and the host's classic
// text fields draw with it), the classic text field's measure, and the
// bitmap-font layout. "ratio_to_tenth" is the cost of N letters against ten
// times the cost of N/10 letters in the same run: 1 when layout is linear
// in the text's length, about 10 when it is quadratic. "ratio_to_advances"
// is the outline layout against a plain sum of the same glyphs' advances
// from the font engine.
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpu2d/BitmapFont.h"
#include "platform/gpu2d/Texture.h"
#include "platform/gpu2d/VectorFont.h"

namespace {

using platform::gpu2d::BitmapFont;
using platform::gpu2d::HAlign;
using platform::gpu2d::VAlign;
using platform::gpu2d::VectorFont;

const VectorFont::Style kStyle{"Merriweather", 20};

std::string word(size_t n) {
    std::string w(n, 'a');
    for (size_t i = 0; i < n; ++i) w[i] = char('a' + i % 26);
    return w;
}

template <class F>
double seconds(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Each iteration times N letters and N/10 letters; the figure is their ratio.
template <class Layout>
void linearity(benchmark::State& state, Layout&& layout) {
    const size_t n = size_t(state.range(0));
    const std::string full = word(n), tenth = word(n / 10);
    layout(tenth);  // fonts opened and glyphs measured before timing
    double ratio = 0;
    for (auto _ : state) {
        const double t = seconds([&] { layout(full); });
        const double t10 = seconds([&] { layout(tenth); });
        state.SetIterationTime(t);
        ratio += t / (10 * t10);
    }
    state.counters["ratio_to_tenth"] = ratio / double(state.iterations());
    state.counters["letters"] = double(n);
}

void BM_OutlineLayout(benchmark::State& state) {
    linearity(state, [](const std::string& text) {
        benchmark::DoNotOptimize(VectorFont::layout(text, kStyle, 300, 200, 1.f, HAlign::left, VAlign::top, false));
    });
}

void BM_ClassicFieldMeasure(benchmark::State& state) {
    linearity(state, [](const std::string& text) {
        int w = 0, h = 0;
        VectorFont::measure(text, kStyle, 1.f, 296, w, h);
        benchmark::DoNotOptimize(h);
    });
}

std::shared_ptr<BitmapFont> bitmapFont() {
    std::string chars;
    for (char c = 'a'; c <= 'z'; ++c)
        chars += "<char id=\"" + std::to_string(int(c)) +
                 "\" x=\"0\" y=\"0\" width=\"8\" height=\"10\" xoffset=\"0\" yoffset=\"1\" xadvance=\"10\"/>";
    const std::string xml = "<font><info face=\"Bench\" size=\"10\"/><common lineHeight=\"12\" base=\"10\"/><chars>" +
                            chars + "</chars><kernings><kerning first=\"97\" second=\"98\" amount=\"-1\"/></kernings></font>";
    return std::make_shared<BitmapFont>(nullptr, xml);
}

void BM_BitmapLayout(benchmark::State& state) {
    const auto font = bitmapFont();
    const bool shrink = state.range(1) != 0;
    linearity(state, [&](const std::string& text) {
        benchmark::DoNotOptimize(font->layout(text, 300, 200, 10, HAlign::left, VAlign::top, shrink));
    });
}

// The outline layout against adding up the font engine's advances of the same letters.
void BM_OutlineLayoutAgainstAdvances(benchmark::State& state) {
    const size_t n = size_t(state.range(0));
    const std::string text = word(n);
    TTF_Font* font = VectorFont::open(kStyle.face, kStyle.size, false, false);
    if (!font) {
        state.SkipWithError("no outline font");
        return;
    }
    VectorFont::layout(word(100), kStyle, 300, 200, 1.f, HAlign::left, VAlign::top, false);
    double ratio = 0;
    for (auto _ : state) {
        const double t = seconds([&] {
            benchmark::DoNotOptimize(VectorFont::layout(text, kStyle, 300, 200, 1.f, HAlign::left, VAlign::top, false));
        });
        const double sum = seconds([&] {
            long total = 0;
            for (char c : text) {
                int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
                TTF_GlyphMetrics32(font, uint32_t(uint8_t(c)), &minx, &maxx, &miny, &maxy, &advance);
                total += advance;
            }
            benchmark::DoNotOptimize(total);
        });
        state.SetIterationTime(t);
        ratio += t / sum;
    }
    state.counters["ratio_to_advances"] = ratio / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_OutlineLayout)->Arg(5000)->Arg(20000)->Arg(200000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassicFieldMeasure)->Arg(5000)->Arg(20000)->Arg(200000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitmapLayout)
    ->Args({20000, 0})
    ->Args({200000, 0})
    ->Args({200000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutlineLayoutAgainstAdvances)->Arg(200000)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
