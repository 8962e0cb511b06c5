/*
 * Turns sampled points into one cubic segment per neighbouring pair, each passing through its
 * points; closing adds only straight edges down to the baseline.
 */
#include "editor/vector/smooth_curve.h"

#include <cstddef>

namespace editor::vector {

using platform::Path;
using platform::Point;

platform::Path smoothCurvePath(std::span<const Point> points, bool closed, float baseline) {
    Path path;
    if (points.empty()) return path;
    // Relies on the empty check above: size() - 1 would wrap for zero points. A single point gives
    // 0, so the loop adds no segment.
    const std::size_t last = points.size() - 1;
    auto at = [&](std::size_t i, std::ptrdiff_t offset) {
        // Signed, so that i = 0 with offset -1 gives -1, held at the first point, not a huge
        // index.
        const std::ptrdiff_t j = static_cast<std::ptrdiff_t>(i) + offset;
        if (j < 0) return points[0];
        if (static_cast<std::size_t>(j) > last) return points[last];
        return points[static_cast<std::size_t>(j)];
    };

    if (closed) {
        path.moveTo({points[0].x, baseline});
        path.lineTo(points[0]);
    } else {
        path.moveTo(points[0]);
    }
    for (std::size_t i = 0; i < last; ++i) {
        const Point p0 = at(i, -1);
        const Point p1 = points[i];
        const Point p2 = points[i + 1];
        const Point p3 = at(i, 2);
        // With p0.x = 0, p1.x = 10 and p2.x = 20, c1.x is 10 + 20 / 6, about 13.33.
        const Point c1{p1.x + (p2.x - p0.x) / 6.0f, p1.y + (p2.y - p0.y) / 6.0f};
        const Point c2{p2.x - (p3.x - p1.x) / 6.0f, p2.y - (p3.y - p1.y) / 6.0f};
        path.cubicTo(c1, c2, p2);
    }
    if (closed) {
        path.lineTo({points[last].x, baseline});
        path.close();
    }
    return path;
}

}  // namespace editor::vector
