#include "platform/linux/graph_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <xmmintrin.h>

#include "platform/linux/pixel_blend.h"
#include "platform/linux/pixel_lanes.h"

namespace platform::linux_impl {

namespace {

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

/// The exact share of the pixels centred at (px, py) covered by the band of half-width h along
/// the segment where a pixel lies beside it, or by the round end (as a disc) past its ends.
__m128 segmentShare(const GraphSegment& s, __m128 px, float py, float h) {
    const __m128 zero = _mm_setzero_ps();
    const __m128 rx = _mm_sub_ps(px, _mm_set1_ps(s.ax));
    const float ry = py - s.ay;
    const bool point = s.inverseLengthSquared == 0.0f;
    const __m128 along = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(rx, _mm_set1_ps(s.dx)), _mm_set1_ps(ry * s.dy)),
                                    _mm_set1_ps(s.inverseLengthSquared));
    // Lanes beside the segment take the band's share, the others that of the nearer round end.
    const __m128 alongside =
        point ? zero : _mm_and_ps(_mm_cmpge_ps(along, zero), _mm_cmple_ps(along, _mm_set1_ps(1.0f)));
    const int besideLanes = _mm_movemask_ps(alongside);
    __m128 beside = zero;
    if (besideLanes != 0) {
        const __m128 across = _mm_add_ps(_mm_mul_ps(rx, _mm_set1_ps(s.nx)), _mm_set1_ps(ry * s.ny));
        // Near level or upright, the band's share is that of its two edges along the axis.
        beside = s.small < 1e-4f ? bandLanes(across, h)
                                 : bandShare(across, h, boxFilter(_mm_set1_ps(s.big), _mm_set1_ps(s.small)));
        if (besideLanes == 0xF) return beside;
    }
    const __m128 before = point ? _mm_castsi128_ps(_mm_set1_epi32(-1)) : _mm_cmplt_ps(along, zero);
    const __m128 ex = select(before, rx, _mm_sub_ps(px, _mm_set1_ps(s.bx)));
    const __m128 ey = select(before, _mm_set1_ps(ry), _mm_set1_ps(py - s.by));
    const __m128 r = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey)));
    const __m128 end =
        _mm_sub_ps(clampUnit(_mm_sub_ps(_mm_set1_ps(0.5f + h), r)), clampUnit(_mm_sub_ps(_mm_set1_ps(0.5f - h), r)));
    return select(alongside, beside, end);
}

// Pens narrower than this take each pixel's exact share from the segments beside it: their edges
// are near each other, where a pixel's distance to the line says least about its share. Not those
// fainter than the opacity below (of 255): the distance's share is within 0.06 of the exact one,
// which at that opacity moves no channel by a level.
constexpr float kThinHalfWidth = 0.5f * kThinGraphPenWidth;
constexpr uint32_t kFaintestExactOpacity = 17;

/// Lowers the squared distances of the four pixels centred at (px, row + 0.5) to their distances
/// from the segment, for the rows from .. to, four cells a row from `cells` on.
void nearerColumns(const GraphSegment& s, __m128 px, int from, int to, float* cells) {
    const __m128 rx = _mm_sub_ps(px, _mm_set1_ps(s.ax));
    const __m128 dx = _mm_set1_ps(s.dx);
    const __m128 dy = _mm_set1_ps(s.dy);
    const __m128 inverse = _mm_set1_ps(s.inverseLengthSquared);
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 rxdx = _mm_mul_ps(rx, dx);
    for (int row = from; row <= to; ++row) {
        const float ry = static_cast<float>(row) + 0.5f - s.ay;
        const __m128 along = _mm_min_ps(
            one, _mm_max_ps(zero, _mm_mul_ps(_mm_add_ps(rxdx, _mm_set1_ps(ry * s.dy)), inverse)));
        const __m128 ex = _mm_sub_ps(rx, _mm_mul_ps(along, dx));
        const __m128 ey = _mm_sub_ps(_mm_set1_ps(ry), _mm_mul_ps(along, dy));
        const __m128 d2 = _mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey));
        float* four = cells + 4 * static_cast<ptrdiff_t>(row - from);
        _mm_storeu_ps(four, _mm_min_ps(_mm_loadu_ps(four), d2));
    }
}

/// The segments within reach of four adjacent columns: those of all four, and each column's own.
struct SegmentWindow {
    size_t first = 0;
    size_t past = 0;
    __m128i firstLanes;
    __m128i pastLanes;
};

/// A thin pen's coverage of the four pixels centred at (px, py), `distance` from the line: each
/// pixel's exact share of the band beside the segments of its column's window, the largest of them.
__m128 thinShares(std::span<const GraphSegment> segments, const SegmentWindow& window, __m128 px, float py,
                  __m128 distance, float h) {
    const __m128 reached = _mm_cmplt_ps(distance, _mm_set1_ps(h + kCoverageReach));
    __m128 coverage = _mm_setzero_ps();
    if (_mm_movemask_ps(reached) == 0) return coverage;
    // A segment shares nothing with a pixel whose centre lies more than h + √½ from every point
    // of it: those whose box widened by h + 1 misses the centre are passed over.
    const float margin = h + 1.0f;
    for (size_t i = window.first; i < window.past; ++i) {
        const GraphSegment& s = segments[i];
        if (py < std::min(s.ay, s.by) - margin || py > std::max(s.ay, s.by) + margin) continue;
        const __m128i index = _mm_set1_epi32(static_cast<int32_t>(i));
        const __m128i own = _mm_andnot_si128(_mm_cmpgt_epi32(window.firstLanes, index),
                                             _mm_cmpgt_epi32(window.pastLanes, index));
        const __m128 near = _mm_and_ps(_mm_and_ps(reached, _mm_castsi128_ps(own)),
                                       _mm_and_ps(_mm_cmpge_ps(px, _mm_set1_ps(s.ax - margin)),
                                                  _mm_cmple_ps(px, _mm_set1_ps(s.bx + margin))));
        if (_mm_movemask_ps(near) == 0) continue;
        coverage = _mm_max_ps(coverage, _mm_and_ps(near, segmentShare(s, px, py, h)));
    }
    return coverage;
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
        if (!inRasterRange(points[i].x) || !inRasterRange(points[i].y)) return false;
        if (i > 0 && points[i].x < points[i - 1].x) return false;
    }
    return points.size() >= 2;
}

}  // namespace

bool strokeGraph(const PixelTarget& target, std::span<const Point> points, std::span<const GraphPen> pens) {
    if (!isGraph(points) || pens.empty() || pens.size() > kMaxGraphPens || target.data == nullptr) return false;
    // Each pen: its half-width and its colour, premultiplied and packed.
    struct Ink {
        float h;
        uint32_t source;
        bool exact;  ///< takes exact shares
    };
    std::array<Ink, kMaxGraphPens> inks{};
    float widest = 0.0f;
    for (size_t p = 0; p < pens.size(); ++p) {
        const GraphPen& pen = pens[p];
        if (!(pen.width > 0.0f) || !inRasterRange(pen.width)) return false;
        const uint32_t source = packedColour(pen.colour);
        const float h = 0.5f * pen.width;
        inks[p] = Ink{h, source, h < kThinHalfWidth && (source >> 24) >= kFaintestExactOpacity};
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
    // Four columns at a time: the distance of each of their pixels to the nearest segment is
    // gathered first, a row's four pixels in one vector, then the pens are blended row by row.
    constexpr float kFar = 1e30f;
    const int height = std::max(0, target.clipBottom - target.clipTop);
    // Blending sets every row it reads back to far, so that the next stroke of the same height
    // finds the rows as new.
    thread_local std::vector<float> rows;
    const size_t cellCount = 4 * static_cast<size_t>(height);
    if (rows.size() != cellCount) rows.assign(cellCount, kFar);
    auto cellsOf = [&](int row) { return rows.data() + 4 * static_cast<ptrdiff_t>(row - target.clipTop); };
    size_t first = 0;
    for (int x = firstColumn; x <= lastColumn; x += 4) {
        // The last group may be short of four columns.
        const int lanes = std::min(4, lastColumn - x + 1);
        const __m128 pxs = _mm_add_ps(_mm_set1_ps(static_cast<float>(x)), _mm_setr_ps(0.5f, 1.5f, 2.5f, 3.5f));
        // The segments within reach of each column.
        alignas(16) int32_t firsts[4] = {0, 0, 0, 0};
        alignas(16) int32_t pasts[4] = {0, 0, 0, 0};
        for (int k = 0; k < lanes; ++k) {
            const float px = static_cast<float>(x + k) + 0.5f;
            while (first < segments.size() && segments[first].bx < px - reach) ++first;
            size_t past = first;
            while (past < segments.size() && segments[past].ax <= px + reach) ++past;
            firsts[k] = static_cast<int32_t>(first);
            pasts[k] = static_cast<int32_t>(past);
        }
        SegmentWindow window;
        window.first = static_cast<size_t>(firsts[0]);
        window.past = static_cast<size_t>(pasts[lanes - 1]);
        window.firstLanes = _mm_load_si128(reinterpret_cast<const __m128i*>(firsts));
        window.pastLanes = _mm_load_si128(reinterpret_cast<const __m128i*>(pasts));
        // Each segment of the window over the rows its band may touch on the group's columns
        // (its band on the first and the last, and so on those between).
        const float left = static_cast<float>(x) + 0.5f;
        const float right = static_cast<float>(x + lanes - 1) + 0.5f;
        int rowTop = target.clipBottom;
        int rowBottom = target.clipTop - 1;
        for (size_t i = window.first; i < window.past; ++i) {
            const GraphSegment& segment = segments[i];
            float lowLeft = 0.0f;
            float highLeft = 0.0f;
            float lowRight = 0.0f;
            float highRight = 0.0f;
            columnRows(segment, left, reach, lowLeft, highLeft);
            columnRows(segment, right, reach, lowRight, highRight);
            const int from = std::max(target.clipTop, static_cast<int>(std::floor(std::min(lowLeft, lowRight))));
            const int to = std::min(target.clipBottom - 1, static_cast<int>(std::ceil(std::max(highLeft, highRight))));
            if (from > to) continue;
            nearerColumns(segment, pxs, from, to, cellsOf(from));
            rowTop = std::min(rowTop, from);
            rowBottom = std::max(rowBottom, to);
        }
        for (int row = rowTop; row <= rowBottom; ++row) {
            float* cells = cellsOf(row);
            const __m128 d2 = _mm_loadu_ps(cells);
            _mm_storeu_ps(cells, _mm_set1_ps(kFar));
            if (_mm_movemask_ps(_mm_cmplt_ps(d2, _mm_set1_ps(reachSquared))) == 0) continue;
            const __m128 distance = _mm_sqrt_ps(d2);
            const float py = static_cast<float>(row) + 0.5f;
            uint32_t* line = reinterpret_cast<uint32_t*>(target.data + static_cast<ptrdiff_t>(row) * target.stride) + x;
            __m128i pixels = loadPixels(line, lanes);
            for (size_t p = 0; p < pens.size(); ++p) {
                const float h = inks[p].h;
                const __m128 coverage =
                    inks[p].exact ? thinShares(segments, window, pxs, py, distance, h) : bandLanes(distance, h);
                const __m128i bytes = _mm_cvttps_epi32(
                    _mm_add_ps(_mm_mul_ps(clampUnit(coverage), _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
                pixels = overFour(pixels, inks[p].source, bytes);
            }
            storePixels(line, pixels, lanes);
        }
    }
    return true;
}

bool fillUnderGraph(const PixelTarget& target, std::span<const Point> points, float baseline,
                    std::span<const PremultipliedColour> rowColours) {
    if (!isGraph(points) || !inRasterRange(baseline) || target.data == nullptr ||
        rowColours.size() != static_cast<size_t>(std::max(0, target.clipBottom - target.clipTop))) {
        return false;
    }
    // Whole columns whose centres lie within the graph's span.
    const int firstColumn = std::max(target.clipLeft, static_cast<int>(std::ceil(points.front().x - 0.5f)));
    const int lastColumn = std::min(target.clipRight - 1, static_cast<int>(std::floor(points.back().x - 0.5f)));
    const int lastRow = std::min(target.clipBottom - 1, static_cast<int>(std::ceil(baseline)) - 1);
    constexpr int kBlock = 16;
    std::array<float, kBlock> graphY{};
    thread_local std::vector<uint32_t> sources;
    sources.resize(rowColours.size());
    std::transform(rowColours.begin(), rowColours.end(), sources.begin(), packed);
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
        const int deepest = *std::max_element(crossing.begin(), crossing.begin() + (x1 - x0 + 1));
        for (int row = firstRow; row <= lastRow; ++row) {
            const uint32_t source = sources[static_cast<size_t>(row - target.clipTop)];
            const float bottomShare = std::clamp(baseline - static_cast<float>(row), 0.0f, 1.0f);
            const uint32_t bottom = coverageByte(bottomShare);
            auto* line = reinterpret_cast<uint32_t*>(target.data + static_cast<ptrdiff_t>(row) * target.stride);
            if (row > deepest && bottom == 255) {
                // Below every crossing and above the bottom row: the whole run is covered.
                int x = x0;
                for (; x + 3 <= x1; x += 4) {
                    auto* at = reinterpret_cast<__m128i*>(line + x);
                    _mm_storeu_si128(at, overFourWhole(_mm_loadu_si128(at), source));
                }
                for (; x <= x1; ++x) line[x] = over(line[x], source, 255);
                continue;
            }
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
                const bool whole = _mm_movemask_epi8(_mm_cmpeq_epi32(coverage, fullLanes)) == 0xFFFF;
                _mm_storeu_si128(at, whole ? overFourWhole(_mm_loadu_si128(at), source)
                                           : overFour(_mm_loadu_si128(at), source, coverage));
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

}  // namespace platform::linux_impl
