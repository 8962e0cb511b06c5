#pragma once
// Smooth curves through sampled points, for the EQ display's response curves.

#include <span>

#include "platform/vector_canvas.h"

namespace editor::vector {

/// A path through the points made of cubic Béziers (Catmull-Rom tangents divided by 6, the
/// neighbour indices held at the first and last point). Open: starts at the first point and ends
/// open. Closed: starts on the baseline below the first point, runs up to it, follows the curve,
/// drops to the baseline below the last point and closes, so it can be filled down to the baseline.
/// No points give an empty path.
platform::Path smoothCurvePath(std::span<const platform::Point> points, bool closed, float baseline);

}  // namespace editor::vector
