/*
 * Resizes with an area average split by direction: `axis` works out once per direction which
 * source pixels each target pixel overlaps and by how much, then `scale` applies the x weights to
 * a source row and adds the result to the target row by its y weight. Colours travel multiplied by
 * alpha and are divided by the summed alpha at the end. Nothing is kept between calls.
 */
#include "platform/render/PixelScaler.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

namespace {

// The source pixels each target pixel covers along an axis, with their
// coverage (summing to 1).
struct Axis {
    std::vector<int> first, count;
    std::vector<float> weights;  // `stride` per target pixel
    int stride = 0;
};

Axis axis(int srcLen, int dstLen) {
    Axis a;
    const double step = double(srcLen) / double(dstLen);
    // A span of `step` pixels that starts inside a pixel can touch one more than ceil(step): 5
    // pixels to 3 gives step 1.67, and target 1 covers 1.67 to 3.33, so pixels 1, 2 and 3 with
    // weights 0.2, 0.6 and 0.2.
    a.stride = int(std::ceil(step)) + 1;
    a.first.resize(size_t(dstLen));
    a.count.resize(size_t(dstLen));
    a.weights.assign(size_t(dstLen) * size_t(a.stride), 0.f);
    for (int d = 0; d < dstLen; ++d) {
        const double lo = d * step, hi = std::min(double(srcLen), (d + 1) * step);
        // The clamps keep rounding in `lo` and `hi` from giving a pixel past the end or an empty
        // span, so `count` is at least 1.
        const int first = std::min(srcLen - 1, int(std::floor(lo)));
        const int last = std::clamp(int(std::ceil(hi)) - 1, first, srcLen - 1);
        a.first[size_t(d)] = first;
        a.count[size_t(d)] = last - first + 1;
        for (int s = first; s <= last; ++s) {
            const double cover = std::min(hi, double(s + 1)) - std::max(lo, double(s));
            a.weights[size_t(d) * size_t(a.stride) + size_t(s - first)] = float(std::max(0.0, cover) / step);
        }
    }
    return a;
}

}  // namespace

std::vector<uint32_t> PixelScaler::scale(const uint32_t* src, int srcW, int srcH, int dstW, int dstH) {
    if (!src || srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) return {};
    if (srcW == dstW && srcH == dstH) return std::vector<uint32_t>(src, src + size_t(srcW) * size_t(srcH));
    const Axis ax = axis(srcW, dstW), ay = axis(srcH, dstH);

    // Row by row: the source rows a target row covers are filtered along
    // x into premultiplied channels (a, r*a, g*a, b*a) and summed with
    // their coverage; only two rows of channels are held at a time.
    std::vector<float> row(size_t(dstW) * 4), acc(size_t(dstW) * 4);
    std::vector<uint32_t> dst(size_t(dstW) * size_t(dstH));
    const auto byte = [](float v) { return uint32_t(std::clamp(v + 0.5f, 0.f, 255.f)); };
    for (int y = 0; y < dstH; ++y) {
        std::fill(acc.begin(), acc.end(), 0.f);
        const float* wy = ay.weights.data() + size_t(y) * size_t(ay.stride);
        for (int k = 0; k < ay.count[size_t(y)]; ++k) {
            const uint32_t* in = src + size_t(ay.first[size_t(y)] + k) * size_t(srcW);
            float* out = row.data();
            for (int x = 0; x < dstW; ++x, out += 4) {
                const float* wx = ax.weights.data() + size_t(x) * size_t(ax.stride);
                const uint32_t* p = in + ax.first[size_t(x)];
                float a = 0, r = 0, g = 0, b = 0;
                for (int j = 0; j < ax.count[size_t(x)]; ++j) {
                    // Half an opaque red pixel and half a clear one give a = 127.5 and r = 127.5 *
                    // 255, which ends as 0x80FF0000: half the alpha, full red.
                    const float pa = float(p[j] >> 24) * wx[j];
                    a += pa;
                    r += pa * float((p[j] >> 16) & 0xff);
                    g += pa * float((p[j] >> 8) & 0xff);
                    b += pa * float(p[j] & 0xff);
                }
                out[0] = a, out[1] = r, out[2] = g, out[3] = b;
            }
            for (size_t i = 0; i < acc.size(); ++i) acc[i] += row[i] * wy[k];
        }
        uint32_t* out = dst.data() + size_t(y) * size_t(dstW);
        for (int x = 0; x < dstW; ++x) {
            const float* c = acc.data() + size_t(x) * 4;
            // Alpha that would round to 0 becomes a fully clear pixel, which also avoids dividing
            // by zero.
            out[x] = c[0] < 0.5f ? 0u
                                 : byte(c[0]) << 24 | byte(c[1] / c[0]) << 16 | byte(c[2] / c[0]) << 8 |
                                       byte(c[3] / c[0]);
        }
    }
    return dst;
}

}  // namespace platform::render
