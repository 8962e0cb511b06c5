#include "platform/linux/ring_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include <xmmintrin.h>

#include "platform/linux/pixel_blend.h"
#include "platform/linux/pixel_lanes.h"

namespace platform::linux_impl {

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
        // The round ends this row passes within reach of (the others add nothing to it).
        std::array<Point, 2> nearEnds{};
        size_t nearEndCount = 0;
        for (const Point& end : ends) {
            const float ey = static_cast<float>(row) + 0.5f - end.y;
            if (ey * ey < capReachSquared) nearEnds[nearEndCount++] = end;
        }
        const std::span<const Point> capEnds(nearEnds.data(), nearEndCount);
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
                __m128 coverage = _mm_and_ps(inside, bandLanes(off, h));
                for (const Point& end : capEnds) {
                    const __m128 ex = _mm_sub_ps(pxs, _mm_set1_ps(end.x));
                    const __m128 ey = _mm_set1_ps(static_cast<float>(row) + 0.5f - end.y);
                    const __m128 e2 = _mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey));
                    const __m128 cap = _mm_and_ps(_mm_cmplt_ps(e2, capReach), bandLanes(_mm_sqrt_ps(e2), h));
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
                    for (const Point& end : capEnds) {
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
