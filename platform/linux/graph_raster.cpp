#include "platform/linux/graph_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <xmmintrin.h>

#include "platform/linux/pixel_lanes.h"

namespace platform::linux_impl {

namespace {

// How far past the band's edge a pixel centre still gets coverage.
constexpr float kCoverageReach = 0.5f;

/// One segment of the graph with what the coverage of a pixel by its band needs.
struct GraphSegment {
    float ax, ay, bx, by;
    float dx, dy;
    float inverseLengthSquared;  ///< 0 for a point
    float slope;                 ///< dy / dx, 0 when vertical
    float secant;                ///< √(1 + slope²), 0 when vertical
    float nx, ny;                ///< unit normal
    float big, small;            ///< the normal's larger and smaller absolute component
};

/// The share of a pixel's square (centred on 0) whose points lie at most t along a unit normal
/// with absolute components big ≥ small: the box filter of a half-plane's edge.
float boxShare(float t, float big, float small) {
    const float half = 0.5f * (big + small);
    if (t <= -half) return 0.0f;
    if (t >= half) return 1.0f;
    const float flat = 0.5f * (big - small);
    if (t < -flat) {
        const float u = t + half;
        return u * u / (2.0f * big * small);
    }
    if (t <= flat) return 0.5f + t / big;
    const float u = half - t;
    return 1.0f - u * u / (2.0f * big * small);
}

/// The exact share of the pixel centred at (px, py) covered by the band of half-width h along
/// the segment where the pixel lies beside it, or by the round end (as a disc) past its ends.
float segmentShare(const GraphSegment& s, float px, float py, float h) {
    const float rx = px - s.ax;
    const float ry = py - s.ay;
    const float along = (rx * s.dx + ry * s.dy) * s.inverseLengthSquared;
    if (s.inverseLengthSquared > 0.0f && along >= 0.0f && along <= 1.0f) {
        const float across = rx * s.nx + ry * s.ny;
        if (s.small < 1e-4f) {
            return std::clamp(0.5f + h - across, 0.0f, 1.0f) - std::clamp(0.5f - h - across, 0.0f, 1.0f);
        }
        return boxShare(h - across, s.big, s.small) - boxShare(-h - across, s.big, s.small);
    }
    const float ex = along < 0.0f || s.inverseLengthSquared == 0.0f ? rx : px - s.bx;
    const float ey = along < 0.0f || s.inverseLengthSquared == 0.0f ? ry : py - s.by;
    const float r = std::sqrt(ex * ex + ey * ey);
    return std::clamp(0.5f + h - r, 0.0f, 1.0f) - std::clamp(0.5f - h - r, 0.0f, 1.0f);
}

// Pens narrower than this take each pixel's exact share from the segments beside it: their edges
// are near each other, where a pixel's distance to the line says least about its share.
constexpr float kThinHalfWidth = 1.0f;

/// Lowers cells[0 .. count) to the squared distances from the segment of the pixel centres
/// (px, firstY + k), four rows at a time; the last group may write up to three cells past count.
void nearerRows(const GraphSegment& s, float px, float firstY, int count, float* cells) {
    const __m128 rx = _mm_set1_ps(px - s.ax);
    const __m128 dx = _mm_set1_ps(s.dx);
    const __m128 dy = _mm_set1_ps(s.dy);
    const __m128 inverse = _mm_set1_ps(s.inverseLengthSquared);
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 step = _mm_set1_ps(4.0f);
    const __m128 rxdx = _mm_mul_ps(rx, dx);
    __m128 ry = _mm_add_ps(_mm_set1_ps(firstY - s.ay), _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f));
    for (int k = 0; k < count; k += 4) {
        const __m128 along =
            _mm_min_ps(one, _mm_max_ps(zero, _mm_mul_ps(_mm_add_ps(rxdx, _mm_mul_ps(ry, dy)), inverse)));
        const __m128 ex = _mm_sub_ps(rx, _mm_mul_ps(along, dx));
        const __m128 ey = _mm_sub_ps(ry, _mm_mul_ps(along, dy));
        const __m128 d2 = _mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey));
        _mm_storeu_ps(cells + k, _mm_min_ps(_mm_loadu_ps(cells + k), d2));
        ry = _mm_add_ps(ry, step);
    }
}

/// Coverage of a pixel whose centre lies `distance` from the line's middle: the pixel taken as a
/// unit-wide box across the band's edges, exact for level and upright edges and within 0.06 of
/// the area share at any slope.
[[gnu::always_inline]] inline float bandCoverage(float distance, float h) {
    return std::clamp(0.5f + h - distance, 0.0f, 1.0f) - std::clamp(0.5f - h - distance, 0.0f, 1.0f);
}

// The rows the segment's band may touch on the pixel column at px: within `reach` of the
// segment's line (a band reach·√(1 + slope²) high about it on the column) and of its y extent.
void columnRows(const GraphSegment& s, float px, float reach, float& low, float& high) {
    low = std::min(s.ay, s.by) - reach;
    high = std::max(s.ay, s.by) + reach;
    if (s.dx > 0.0f) {
        const float centre = s.ay + (px - s.ax) * s.slope;
        const float half = reach * s.secant;
        low = std::max(low, centre - half);
        high = std::min(high, centre + half);
    }
}

bool isGraph(std::span<const Point> points) {
    for (size_t i = 0; i < points.size(); ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return false;
        if (i > 0 && points[i].x < points[i - 1].x) return false;
    }
    return points.size() >= 2;
}

// Each of the four 8-bit channels packed in x times a / 255, rounded.
[[gnu::always_inline]] inline uint32_t scaleChannels(uint32_t x, uint32_t a) {
    uint32_t rb = (x & 0x00FF00FFu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((x >> 8) & 0x00FF00FFu) * a + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

/// A premultiplied colour as a packed ARGB32 pixel.
uint32_t packed(const PremultipliedColour& c) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
    const uint32_t a = byte(c.a);
    // Premultiplied channels never exceed the opacity.
    return (a << 24) | (std::min(a, byte(c.r)) << 16) | (std::min(a, byte(c.g)) << 8) | std::min(a, byte(c.b));
}

/// The packed premultiplied source at 8-bit coverage over the pixel.
[[gnu::always_inline]] inline uint32_t over(uint32_t pixel, uint32_t source, uint32_t coverage) {
    const uint32_t s = coverage >= 255 ? source : scaleChannels(source, coverage);
    return s + scaleChannels(pixel, 255 - (s >> 24));
}

[[gnu::always_inline]] inline uint32_t coverageByte(float coverage) {
    return static_cast<uint32_t>(std::clamp(coverage, 0.0f, 1.0f) * 255.0f + 0.5f);
}

/// A colour with straight components as a packed premultiplied pixel (anything not finite as 0).
uint32_t packedColour(Colour c) {
    auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
    const float alpha = unit(c.a);
    return packed({255.0f * alpha, 255.0f * unit(c.r) * alpha, 255.0f * unit(c.g) * alpha, 255.0f * unit(c.b) * alpha});
}

}  // namespace

bool strokeGraph(const PixelTarget& target, std::span<const Point> points, std::span<const GraphPen> pens) {
    if (!isGraph(points) || pens.empty() || pens.size() > kMaxGraphPens || target.data == nullptr) return false;
    // Each pen: its half-width and its colour, premultiplied and packed.
    struct Ink {
        float h;
        uint32_t source;
    };
    std::array<Ink, kMaxGraphPens> inks{};
    float widest = 0.0f;
    for (size_t p = 0; p < pens.size(); ++p) {
        const GraphPen& pen = pens[p];
        if (!(pen.width > 0.0f) || !std::isfinite(pen.width)) return false;
        inks[p] = Ink{0.5f * pen.width, packedColour(pen.colour)};
        widest = std::max(widest, inks[p].h);
    }

    thread_local std::vector<GraphSegment> segments;
    segments.clear();
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        GraphSegment s{};
        s.ax = points[i].x;
        s.ay = points[i].y;
        s.bx = points[i + 1].x;
        s.by = points[i + 1].y;
        s.dx = s.bx - s.ax;
        s.dy = s.by - s.ay;
        const float lengthSquared = s.dx * s.dx + s.dy * s.dy;
        s.inverseLengthSquared = lengthSquared > 0.0f ? 1.0f / lengthSquared : 0.0f;
        s.slope = s.dx > 0.0f ? s.dy / s.dx : 0.0f;
        s.secant = s.dx > 0.0f ? std::sqrt(lengthSquared) / s.dx : 0.0f;
        const float length = std::sqrt(lengthSquared);
        s.nx = length > 0.0f ? -s.dy / length : 0.0f;
        s.ny = length > 0.0f ? s.dx / length : 1.0f;
        s.big = std::max(std::fabs(s.nx), std::fabs(s.ny));
        s.small = std::min(std::fabs(s.nx), std::fabs(s.ny));
        segments.push_back(s);
    }

    const float reach = widest + kCoverageReach;
    const float reachSquared = reach * reach;
    const int firstColumn = std::max(target.clipLeft, static_cast<int>(std::floor(points.front().x - reach)));
    const int lastColumn = std::min(target.clipRight - 1, static_cast<int>(std::ceil(points.back().x + reach)));
    // Columns are taken a block at a time: the distance of each pixel to the nearest segment is
    // gathered first, then the pens are blended row by row, so that the image is walked along its
    // rows and not down its columns, a cache line a step.
    constexpr int kBlock = 16;
    constexpr float kFar = 1e30f;
    const int height = std::max(0, target.clipBottom - target.clipTop);
    // Squared distance to the nearest segment, a column of the block after another (four spare
    // rows so that the last group of four rows may run past the clip).
    thread_local std::vector<float> block;
    const size_t columnLength = static_cast<size_t>(height) + 4;
    block.assign(columnLength * kBlock, kFar);
    size_t first = 0;
    for (int x0 = firstColumn; x0 <= lastColumn; x0 += kBlock) {
        const int x1 = std::min(lastColumn, x0 + kBlock - 1);
        // Per column of the block, the rows its segments reached.
        std::array<int, kBlock> top{};
        std::array<int, kBlock> bottom{};
        std::array<size_t, kBlock> windowFirst{};  // the segments within reach of each column
        std::array<size_t, kBlock> windowPast{};
        for (int x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const size_t c = static_cast<size_t>(x - x0);
            top[c] = target.clipBottom;
            bottom[c] = target.clipTop - 1;
            while (first < segments.size() && segments[first].bx < px - reach) ++first;
            windowFirst[c] = first;
            windowPast[c] = first;
            for (size_t i = first; i < segments.size() && segments[i].ax <= px + reach; ++i) {
                windowPast[c] = i + 1;
                const GraphSegment& segment = segments[i];
                float low = 0.0f;
                float high = 0.0f;
                columnRows(segment, px, reach, low, high);
                const int from = std::max(target.clipTop, static_cast<int>(std::floor(low)));
                const int to = std::min(target.clipBottom - 1, static_cast<int>(std::ceil(high)));
                if (from > to) continue;
                float* cell = &block[c * columnLength + static_cast<size_t>(from - target.clipTop)];
                const int count = to - from + 1;
                nearerRows(segment, px, static_cast<float>(from) + 0.5f, count, cell);
                // The rows written past `to` hold true distances too; they are blended and reset
                // with the rest (those past the clip are never read).
                top[c] = std::min(top[c], from);
                bottom[c] = std::max(bottom[c], std::min(target.clipBottom - 1, from + (count + 3) / 4 * 4 - 1));
            }
        }
        // Blended a column at a time: the block's rows of the image stay in the cache meanwhile.
        for (int x = x0; x <= x1; ++x) {
            const size_t c = static_cast<size_t>(x - x0);
            float* nearest = &block[c * columnLength];
            const float px = static_cast<float>(x) + 0.5f;
            // A pen's coverage of the pixel centred at (px, py), `distance` from the line.
            auto penCoverage = [&](size_t p, float py, float distance) {
                const float h = inks[p].h;
                if (distance >= h + kCoverageReach) return 0.0f;
                if (h >= kThinHalfWidth) return bandCoverage(distance, h);
                // A segment shares nothing with a pixel whose centre lies more than h + √½ from
                // every point of it: those whose box widened by h + 1 misses the centre are passed over.
                const float margin = h + 1.0f;
                float coverage = 0.0f;
                for (size_t i = windowFirst[c]; i < windowPast[c] && coverage < 1.0f; ++i) {
                    const GraphSegment& segment = segments[i];
                    const bool near = px >= segment.ax - margin && px <= segment.bx + margin &&
                                      py >= std::min(segment.ay, segment.by) - margin &&
                                      py <= std::max(segment.ay, segment.by) + margin;
                    if (near) coverage = std::max(coverage, segmentShare(segment, px, py, h));
                }
                return coverage;
            };
            auto pixelAt = [&](int row) {
                return reinterpret_cast<uint32_t*>(target.data + static_cast<ptrdiff_t>(row) * target.stride) + x;
            };
            int row = top[c];
            // Four rows at a time: the wide pens' coverage in lanes, the thin ones' exact share per
            // pixel, blended in lanes with the scalar blend's rounding.
            for (; row + 3 <= bottom[c]; row += 4) {
                float* cells = &nearest[row - target.clipTop];
                const __m128 d2 = _mm_loadu_ps(cells);
                _mm_storeu_ps(cells, _mm_set1_ps(kFar));
                if (_mm_movemask_ps(_mm_cmplt_ps(d2, _mm_set1_ps(reachSquared))) == 0) continue;
                alignas(16) float distances[4];
                const __m128 distance = _mm_sqrt_ps(d2);
                _mm_store_ps(distances, distance);
                uint32_t* at[4] = {pixelAt(row), pixelAt(row + 1), pixelAt(row + 2), pixelAt(row + 3)};
                __m128i pixels = _mm_setr_epi32(static_cast<int>(*at[0]), static_cast<int>(*at[1]),
                                                static_cast<int>(*at[2]), static_cast<int>(*at[3]));
                for (size_t p = 0; p < pens.size(); ++p) {
                    __m128 coverage;
                    if (inks[p].h >= kThinHalfWidth) {
                        const __m128 h = _mm_set1_ps(inks[p].h);
                        const __m128 half = _mm_set1_ps(0.5f);
                        const __m128 zero = _mm_setzero_ps();
                        const __m128 one = _mm_set1_ps(1.0f);
                        const __m128 outer = _mm_sub_ps(_mm_add_ps(half, h), distance);
                        const __m128 inner = _mm_sub_ps(_mm_sub_ps(half, h), distance);
                        coverage = _mm_sub_ps(_mm_min_ps(_mm_max_ps(outer, zero), one),
                                              _mm_min_ps(_mm_max_ps(inner, zero), one));
                    } else {
                        alignas(16) float shares[4];
                        for (int k = 0; k < 4; ++k) {
                            shares[k] = penCoverage(p, static_cast<float>(row + k) + 0.5f, distances[k]);
                        }
                        coverage = _mm_load_ps(shares);
                    }
                    const __m128 clamped = _mm_min_ps(_mm_max_ps(coverage, _mm_setzero_ps()), _mm_set1_ps(1.0f));
                    const __m128i bytes =
                        _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
                    pixels = overFour(pixels, inks[p].source, bytes);
                }
                alignas(16) uint32_t blended[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(blended), pixels);
                for (int k = 0; k < 4; ++k) *at[k] = blended[k];
            }
            for (; row <= bottom[c]; ++row) {
                float& d2 = nearest[row - target.clipTop];
                if (d2 < reachSquared) {
                    const float distance = std::sqrt(d2);
                    uint32_t* at = pixelAt(row);
                    uint32_t pixel = *at;
                    for (size_t p = 0; p < pens.size(); ++p) {
                        const float coverage = penCoverage(p, static_cast<float>(row) + 0.5f, distance);
                        if (coverage > 0.0f) pixel = over(pixel, inks[p].source, coverageByte(coverage));
                    }
                    *at = pixel;
                }
                d2 = kFar;
            }
        }
    }
    return true;
}

bool fillUnderGraph(const PixelTarget& target, std::span<const Point> points, float baseline,
                    std::span<const PremultipliedColour> rowColours) {
    if (!isGraph(points) || !std::isfinite(baseline) || target.data == nullptr ||
        rowColours.size() != static_cast<size_t>(std::max(0, target.clipBottom - target.clipTop))) {
        return false;
    }
    // Whole columns whose centres lie within the graph's span.
    const int firstColumn = std::max(target.clipLeft, static_cast<int>(std::ceil(points.front().x - 0.5f)));
    const int lastColumn = std::min(target.clipRight - 1, static_cast<int>(std::floor(points.back().x - 0.5f)));
    const int lastRow = std::min(target.clipBottom - 1, static_cast<int>(std::ceil(baseline)) - 1);
    constexpr int kBlock = 16;
    std::array<float, kBlock> graphY{};
    size_t segment = 0;
    for (int x0 = firstColumn; x0 <= lastColumn; x0 += kBlock) {
        const int x1 = std::min(lastColumn, x0 + kBlock - 1);
        float highest = baseline;
        for (int x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            while (segment + 2 < points.size() && points[segment + 1].x < px) ++segment;
            const Point& a = points[segment];
            const Point& b = points[segment + 1];
            const float t = b.x > a.x ? std::clamp((px - a.x) / (b.x - a.x), 0.0f, 1.0f) : 1.0f;
            graphY[static_cast<size_t>(x - x0)] = a.y + t * (b.y - a.y);
            highest = std::min(highest, graphY[static_cast<size_t>(x - x0)]);
        }
        // Per column: the row the graph crosses (partly covered) and the first row below it.
        std::array<int, kBlock> crossing{};
        std::array<uint32_t, kBlock> crossingCoverage{};
        for (int x = x0; x <= x1; ++x) {
            const float y = graphY[static_cast<size_t>(x - x0)];
            const int row = static_cast<int>(std::floor(y));
            crossing[static_cast<size_t>(x - x0)] = row;
            crossingCoverage[static_cast<size_t>(x - x0)] = coverageByte(static_cast<float>(row) + 1.0f - y);
        }
        const int firstRow = std::max(target.clipTop, static_cast<int>(std::floor(highest)));
        for (int row = firstRow; row <= lastRow; ++row) {
            const uint32_t source = packed(rowColours[static_cast<size_t>(row - target.clipTop)]);
            const float bottomShare = std::clamp(baseline - static_cast<float>(row), 0.0f, 1.0f);
            const uint32_t bottom = coverageByte(bottomShare);
            auto* line = reinterpret_cast<uint32_t*>(target.data + static_cast<ptrdiff_t>(row) * target.stride);
            // Four columns at a time: full coverage below the crossing, its share on it, none above.
            const __m128i rowLanes = _mm_set1_epi32(row);
            const __m128i bottomLanes = _mm_set1_epi32(static_cast<int>(bottom));
            const __m128i fullLanes = _mm_set1_epi32(255);
            int x = x0;
            for (; x + 3 <= x1; x += 4) {
                const size_t c = static_cast<size_t>(x - x0);
                const __m128i cross = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&crossing[c]));
                const __m128i share = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&crossingCoverage[c]));
                const __m128i below = _mm_cmpgt_epi32(rowLanes, cross);
                const __m128i on = _mm_cmpeq_epi32(rowLanes, cross);
                const __m128i wanted = _mm_or_si128(_mm_and_si128(below, fullLanes), _mm_and_si128(on, share));
                // The least of that and the bottom row's share.
                const __m128i smaller = _mm_cmplt_epi32(wanted, bottomLanes);
                const __m128i coverage =
                    _mm_or_si128(_mm_and_si128(smaller, wanted), _mm_andnot_si128(smaller, bottomLanes));
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(coverage, _mm_setzero_si128())) == 0xFFFF) continue;
                auto* at = reinterpret_cast<__m128i*>(line + x);
                _mm_storeu_si128(at, overFour(_mm_loadu_si128(at), source, coverage));
            }
            for (; x <= x1; ++x) {
                const int cross = crossing[static_cast<size_t>(x - x0)];
                if (row < cross) continue;
                const uint32_t coverage =
                    std::min(row == cross ? crossingCoverage[static_cast<size_t>(x - x0)] : 255u, bottom);
                if (coverage != 0) line[x] = over(line[x], source, coverage);
            }
        }
    }
    return true;
}

bool strokeArc(const PixelTarget& target, Point centre, float radius, float startRadians, float sweepRadians,
               Colour colour, float width) {
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(radius) || !(radius > 0.0f) ||
        !std::isfinite(startRadians) || !std::isfinite(sweepRadians) || !std::isfinite(width) || !(width > 0.0f) ||
        target.data == nullptr) {
        return false;
    }
    const uint32_t source = packedColour(colour);
    if ((source >> 24) == 0 || sweepRadians == 0.0f) return true;

    // A clockwise sweep from `from` to `to` whatever the sign asked.
    float from = startRadians;
    float sweep = sweepRadians;
    if (sweep < 0.0f) {
        from += sweep;
        sweep = -sweep;
    }
    sweep = std::min(sweep, 6.2831853f);
    const float fromX = std::cos(from);
    const float fromY = std::sin(from);
    const float toX = std::cos(from + sweep);
    const float toY = std::sin(from + sweep);
    const bool wide = sweep > 3.14159265f;
    // Whether the direction (dx, dy) lies within the sweep.
    auto within = [&](float dx, float dy) {
        const bool afterStart = fromX * dy - fromY * dx >= 0.0f;
        const bool beforeEnd = dx * toY - dy * toX >= 0.0f;
        return wide ? (afterStart || beforeEnd) : (afterStart && beforeEnd);
    };
    const Point ends[2] = {{centre.x + radius * fromX, centre.y + radius * fromY},
                           {centre.x + radius * toX, centre.y + radius * toY}};

    const float h = 0.5f * width;
    const float outer = radius + h + kCoverageReach;
    const float inner = std::max(0.0f, radius - h - kCoverageReach);
    // The arc's box: its ends and whichever of the four extreme points it passes, widened.
    float boxLeft = std::min(ends[0].x, ends[1].x);
    float boxRight = std::max(ends[0].x, ends[1].x);
    float boxTop = std::min(ends[0].y, ends[1].y);
    float boxBottom = std::max(ends[0].y, ends[1].y);
    if (within(1.0f, 0.0f)) boxRight = centre.x + radius;
    if (within(-1.0f, 0.0f)) boxLeft = centre.x - radius;
    if (within(0.0f, 1.0f)) boxBottom = centre.y + radius;
    if (within(0.0f, -1.0f)) boxTop = centre.y - radius;
    const float widen = h + kCoverageReach;
    const int clipLeft = std::max(target.clipLeft, static_cast<int>(std::floor(boxLeft - widen)));
    const int clipRight = std::min(target.clipRight - 1, static_cast<int>(std::ceil(boxRight + widen)));
    const float capReachSquared = widen * widen;
    const int firstRow =
        std::max(target.clipTop, static_cast<int>(std::floor(std::max(centre.y - outer, boxTop - widen))));
    const int lastRow =
        std::min(target.clipBottom - 1, static_cast<int>(std::ceil(std::min(centre.y + outer, boxBottom + widen))));
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 steps = _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f);
    const __m128 signBit = _mm_set1_ps(-0.0f);
    const __m128 fromXs = _mm_set1_ps(fromX);
    const __m128 fromYs = _mm_set1_ps(fromY);
    const __m128 toXs = _mm_set1_ps(toX);
    const __m128 toYs = _mm_set1_ps(toY);
    const __m128 radiusLanes = _mm_set1_ps(radius);
    const __m128 capReach = _mm_set1_ps(capReachSquared);
    const __m128 outerEdge = _mm_set1_ps(0.5f + h);
    const __m128 innerEdge = _mm_set1_ps(0.5f - h);
    // bandCoverage in lanes.
    auto bandLanes = [&](__m128 distance) {
        return _mm_sub_ps(_mm_min_ps(_mm_max_ps(_mm_sub_ps(outerEdge, distance), zero), one),
                          _mm_min_ps(_mm_max_ps(_mm_sub_ps(innerEdge, distance), zero), one));
    };
    for (int row = firstRow; row <= lastRow; ++row) {
        const float dy = static_cast<float>(row) + 0.5f - centre.y;
        const float outerSpan = outer * outer - dy * dy;
        if (outerSpan <= 0.0f) continue;
        const float reachX = std::sqrt(outerSpan);
        const float innerSpan = inner * inner - dy * dy;
        const float holeX = innerSpan > 0.0f ? std::sqrt(innerSpan) : 0.0f;
        auto* line = reinterpret_cast<uint32_t*>(target.data + static_cast<ptrdiff_t>(row) * target.stride);
        const __m128 dyLanes = _mm_set1_ps(dy);
        const __m128 dyy = _mm_set1_ps(dy * dy);
        // The ring's left and right runs on this row, or one run when the row misses the hole.
        const float runs[2][2] = {{centre.x - reachX, holeX > 0.0f ? centre.x - holeX : centre.x + reachX},
                                  {centre.x + holeX, centre.x + reachX}};
        const int runCount = holeX > 0.0f ? 2 : 1;
        for (int r = 0; r < runCount; ++r) {
            const int left = std::max(clipLeft, static_cast<int>(std::floor(runs[r][0] - 0.5f)));
            const int right = std::min(clipRight, static_cast<int>(std::ceil(runs[r][1] - 0.5f)));
            // Runs of the two sides never share a pixel: the right one starts past the left one.
            const int start = r == 1 ? std::max(left, static_cast<int>(std::ceil(runs[0][1] - 0.5f)) + 1) : left;
            int x = start;
            // Four pixels at a time, with the same arithmetic as the pixel-by-pixel loop below.
            for (; x + 3 <= right; x += 4) {
                const __m128 pxs = _mm_add_ps(_mm_add_ps(_mm_set1_ps(static_cast<float>(x)), steps), half);
                const __m128 dx = _mm_sub_ps(pxs, _mm_set1_ps(centre.x));
                const __m128 afterStart =
                    _mm_cmpge_ps(_mm_sub_ps(_mm_mul_ps(fromXs, dyLanes), _mm_mul_ps(fromYs, dx)), zero);
                const __m128 beforeEnd =
                    _mm_cmpge_ps(_mm_sub_ps(_mm_mul_ps(dx, toYs), _mm_mul_ps(dyLanes, toXs)), zero);
                const __m128 inside = wide ? _mm_or_ps(afterStart, beforeEnd) : _mm_and_ps(afterStart, beforeEnd);
                const __m128 r = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), dyy));
                const __m128 off = _mm_andnot_ps(signBit, _mm_sub_ps(r, radiusLanes));
                __m128 coverage = _mm_and_ps(inside, bandLanes(off));
                for (const Point& end : ends) {
                    const __m128 ex = _mm_sub_ps(pxs, _mm_set1_ps(end.x));
                    const __m128 ey = _mm_set1_ps(static_cast<float>(row) + 0.5f - end.y);
                    const __m128 e2 = _mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey));
                    const __m128 cap = _mm_and_ps(_mm_cmplt_ps(e2, capReach), bandLanes(_mm_sqrt_ps(e2)));
                    coverage = _mm_max_ps(coverage, cap);
                }
                if (_mm_movemask_ps(_mm_cmpgt_ps(coverage, zero)) == 0) continue;
                const __m128 clamped = _mm_min_ps(_mm_max_ps(coverage, zero), one);
                const __m128i bytes = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, _mm_set1_ps(255.0f)), half));
                auto* at = reinterpret_cast<__m128i*>(line + x);
                _mm_storeu_si128(at, overFour(_mm_loadu_si128(at), source, bytes));
            }
            for (; x <= right; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - centre.x;
                float coverage = 0.0f;
                if (within(dx, dy)) {
                    coverage = bandCoverage(std::fabs(std::sqrt(dx * dx + dy * dy) - radius), h);
                }
                if (coverage < 1.0f) {
                    for (const Point& end : ends) {
                        const float ex = static_cast<float>(x) + 0.5f - end.x;
                        const float ey = static_cast<float>(row) + 0.5f - end.y;
                        const float e2 = ex * ex + ey * ey;
                        if (e2 < capReachSquared) coverage = std::max(coverage, bandCoverage(std::sqrt(e2), h));
                    }
                }
                if (coverage > 0.0f) line[x] = over(line[x], source, coverageByte(coverage));
            }
        }
    }
    return true;
}

}  // namespace platform::linux_impl
