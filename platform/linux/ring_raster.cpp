#include "platform/linux/ring_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include <xmmintrin.h>

#include "platform/linux/pixel_blend.h"
#include "platform/linux/pixel_lanes.h"

namespace platform::linux_impl {

namespace {

// The first-order distance stays within a few hundredths of a pixel of the true one (its error
// grows with the square of the distance over the curvature radius) for ellipses no flatter than
// this, whose radii are some times the stroke's reach.
constexpr float kFlattestRatio = 0.5f;
constexpr float kSmallestRadiusInReaches = 4.0f;
// Rows and runs are bounded by the ellipses this many reaches outside and inside the curve. A
// parallel curve of an ellipse is no ellipse: the one with its radii widened by the reach lies
// inside the outer parallel curve, not around it. For ratios down to one half, 1.07 reaches
// bound it; the rest is margin.
constexpr float kBoundsInReaches = 1.25f;
constexpr float kThinHalfWidth = 1.0f;

/// Pixel columns first .. last of a row.
struct ColumnRun {
    int first;
    int last;
};

/// A ring's runs on a row: the columns within reachX of the centre's x and outside holeX of it
/// (the left and the right run, or one run when the row misses the hole), within the columns
/// clipLeft .. clipRight. The runs never share a pixel: the right one starts past the left one.
std::span<const ColumnRun> ringRuns(float centreX, float reachX, float holeX, int clipLeft, int clipRight,
                                    std::array<ColumnRun, 2>& runs) {
    const float ends[2][2] = {{centreX - reachX, holeX > 0.0f ? centreX - holeX : centreX + reachX},
                              {centreX + holeX, centreX + reachX}};
    const size_t count = holeX > 0.0f ? 2 : 1;
    for (size_t r = 0; r < count; ++r) {
        const int left = std::max(clipLeft, static_cast<int>(std::floor(ends[r][0] - 0.5f)));
        const int right = std::min(clipRight, static_cast<int>(std::ceil(ends[r][1] - 0.5f)));
        const int start = r == 1 ? std::max(left, static_cast<int>(std::ceil(ends[0][1] - 0.5f)) + 1) : left;
        runs[r] = ColumnRun{start, right};
    }
    return std::span<const ColumnRun>(runs.data(), count);
}

}  // namespace

bool strokeArc(const PixelTarget& target, Point centre, float radius, float startRadians, float sweepRadians,
               Colour colour, float width) {
    if (!inRasterRange(centre.x) || !inRasterRange(centre.y) || !inRasterRange(radius) || !(radius > 0.0f) ||
        !std::isfinite(startRadians) || !std::isfinite(sweepRadians) || !inRasterRange(width) || !(width > 0.0f) ||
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
        std::array<ColumnRun, 2> runs{};
        for (const ColumnRun& run : ringRuns(centre.x, reachX, holeX, clipLeft, clipRight, runs)) {
            const int right = run.last;
            int x = run.first;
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

bool strokeEllipse(const PixelTarget& target, Point centre, float radiusX, float radiusY, Colour colour, float width) {
    if (!inRasterRange(centre.x) || !inRasterRange(centre.y) || !inRasterRange(radiusX) || !inRasterRange(radiusY) ||
        !inRasterRange(width) || !(width > 0.0f) || target.data == nullptr) {
        return false;
    }
    const float h = 0.5f * width;
    const float reach = h + kCoverageReach;
    const float smaller = std::min(radiusX, radiusY);
    if (!(smaller >= kFlattestRatio * std::max(radiusX, radiusY)) || !(smaller >= kSmallestRadiusInReaches * reach)) {
        return false;
    }
    const uint32_t source = packedColour(colour);
    if ((source >> 24) == 0) return true;

    // Pens up to this narrow take each pixel's exact share of the band beside it, as if the band
    // were straight there: their edges are near each other, where a pixel's distance to the curve
    // says least about its share.
    const bool thin = h <= kThinHalfWidth;
    const float margin = kBoundsInReaches * reach;
    const float outerX = radiusX + margin;
    const float outerY = radiusY + margin;
    const float innerX = radiusX - margin;
    const float innerY = radiusY - margin;
    const int firstRow = std::max(target.clipTop, static_cast<int>(std::floor(centre.y - outerY)));
    const int lastRow = std::min(target.clipBottom - 1, static_cast<int>(std::ceil(centre.y + outerY)));
    // With g(x, y) = √(x²·u + y²·v) (1 on the curve), a pixel's distance to first order is
    // (g − 1) / |∇g| = (g² − g) / √(x²·u² + y²·v²).
    const float u = 1.0f / (radiusX * radiusX);
    const float v = 1.0f / (radiusY * radiusY);
    const __m128 uLanes = _mm_set1_ps(u);
    const __m128 uuLanes = _mm_set1_ps(u * u);
    const __m128 steps = _mm_setr_ps(0.5f, 1.5f, 2.5f, 3.5f);
    const __m128 signBit = _mm_set1_ps(-0.0f);
    for (int row = firstRow; row <= lastRow; ++row) {
        const float dy = static_cast<float>(row) + 0.5f - centre.y;
        const float outerShare = 1.0f - dy * dy / (outerY * outerY);
        if (outerShare <= 0.0f) continue;
        const float reachX = outerX * std::sqrt(outerShare);
        const float innerShare = 1.0f - dy * dy / (innerY * innerY);
        const float holeX = innerShare > 0.0f ? innerX * std::sqrt(innerShare) : 0.0f;
        const __m128 yv = _mm_set1_ps(dy * dy * v);
        const __m128 yvv = _mm_set1_ps(dy * dy * v * v);
        const __m128 dyv = _mm_set1_ps(dy * v);
        auto* line = reinterpret_cast<uint32_t*>(target.data + static_cast<ptrdiff_t>(row) * target.stride);
        std::array<ColumnRun, 2> runs{};
        for (const ColumnRun& run : ringRuns(centre.x, reachX, holeX, target.clipLeft, target.clipRight - 1, runs)) {
            const int right = run.last;
            for (int x = run.first; x <= right; x += 4) {
                const __m128 dx =
                    _mm_sub_ps(_mm_add_ps(_mm_set1_ps(static_cast<float>(x)), steps), _mm_set1_ps(centre.x));
                const __m128 xx = _mm_mul_ps(dx, dx);
                const __m128 g2 = _mm_add_ps(_mm_mul_ps(xx, uLanes), yv);
                const __m128 slope = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(xx, uuLanes), yvv));
                const __m128 distance = _mm_div_ps(_mm_sub_ps(g2, _mm_sqrt_ps(g2)), slope);
                __m128 coverage;
                if (thin) {
                    // The exact share of the band as if straight, along the normal ∇g / |∇g|.
                    const __m128 nx = _mm_div_ps(_mm_andnot_ps(signBit, _mm_mul_ps(dx, uLanes)), slope);
                    const __m128 ny = _mm_div_ps(_mm_andnot_ps(signBit, dyv), slope);
                    const __m128 big = _mm_max_ps(nx, ny);
                    const __m128 small = _mm_min_ps(nx, ny);
                    coverage = bandShare(distance, h, boxFilter(big, small));
                } else {
                    coverage = bandLanes(_mm_andnot_ps(signBit, distance), h);
                }
                if (_mm_movemask_ps(_mm_cmpgt_ps(coverage, _mm_setzero_ps())) == 0) continue;
                const __m128i bytes = _mm_cvttps_epi32(
                    _mm_add_ps(_mm_mul_ps(clampUnit(coverage), _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
                // The run's last pixels may be fewer than four.
                const int lanes = std::min(4, right - x + 1);
                storePixels(line + x, overFour(loadPixels(line + x, lanes), source, bytes), lanes);
            }
        }
    }
    return true;
}

}  // namespace platform::linux_impl
