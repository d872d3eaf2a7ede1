// A headless engine frame over a level-sized display tree (4,000 objects,
// 40 of them listening for enterFrame) against a plain walk of the same
// tree that visits every object and does nothing else, in processor time,
// in the same run. The frame finds its listeners, sends each its event and
// advances the juggler; "ratio" is frame / walk, and "per_node_ns" what the
// frame spends per object of the tree beyond the walk itself.
#include <benchmark/benchmark.h>

#include <time.h>

#include <memory>

#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/render/Renderer.h"

using namespace platform::gpu2d;

namespace {

constexpr int kGroups = 400;
constexpr int kLeavesPerGroup = 9;
constexpr int kListeners = 40;

double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The tree is the stage, its groups and their leaves: the walk knows which
// objects are containers, so it asks nothing of any object but its visibility.
size_t plainWalk(const Sprite& stage) {
    size_t n = 1;
    for (const auto& g : stage.children()) {
        n += g->visible();
        for (const auto& leaf : static_cast<const Sprite&>(*g).children()) n += leaf->visible();
    }
    return n;
}

void BM_HeadlessFrameVsPlainWalk(benchmark::State& state) {
    auto renderer = platform::render::Renderer::createHeadless(600, 1024);
    auto engine = std::make_shared<Engine>(nullptr, nullptr, Rectangle{0, 0, 600, 1024}, renderer.get());
    engine->start();
    long heard = 0;
    for (int g = 0; g < kGroups; ++g) {
        auto group = std::make_shared<Sprite>();
        for (int i = 0; i < kLeavesPerGroup; ++i) {
            auto q = std::make_shared<Quad>(8.f, 8.f, 0xff00ffu);
            q->setX(float(i * 9));
            group->addChild(q);
        }
        if (g % (kGroups / kListeners) == 0)
            group->addEventListener(platform::runtime::events::kEnterFrame,
                                    platform::runtime::EventListener([&heard](platform::runtime::Event&) { ++heard; }));
        engine->stage().addChild(group);
    }
    const size_t nodes = plainWalk(engine->stage());
    constexpr int kRounds = 200;
    double frameSec = 0, walkSec = 0;
    size_t visited = 0;
    for (auto _ : state) {
        double t0 = threadSeconds();
        for (int i = 0; i < kRounds; ++i) engine->advanceTime(1.0 / 60.0);
        double t1 = threadSeconds();
        for (int i = 0; i < kRounds; ++i) visited += plainWalk(engine->stage());
        double t2 = threadSeconds();
        frameSec += t1 - t0;
        walkSec += t2 - t1;
    }
    benchmark::DoNotOptimize(visited);
    if (heard != long(state.iterations()) * kRounds * kListeners) state.SkipWithError("listeners were missed");
    const double frames = double(state.iterations()) * kRounds;
    state.counters["nodes"] = double(nodes);
    state.counters["frame_us"] = frameSec * 1e6 / frames;
    state.counters["walk_us"] = walkSec * 1e6 / frames;
    state.counters["per_node_ns"] = (frameSec - walkSec) * 1e9 / frames / double(nodes);
    state.counters["ratio"] = walkSec > 0 ? frameSec / walkSec : 0;
    engine->dispose();
}
BENCHMARK(BM_HeadlessFrameVsPlainWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
