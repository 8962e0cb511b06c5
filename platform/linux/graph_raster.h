#pragma once
// Rasterisers for graphs over x (a spectrum): strokes whose pixels take their coverage from their
// distance to the nearest segment, and the fill of the area under a graph with a colour per row.
// Several times cheaper than general paths for long wavy lines, whose cost in a scan converter
// grows with every subsample row their edges cross.

#include <span>

#include "platform/linux/pixel_target.h"
#include "platform/vector_canvas.h"

namespace platform::linux_impl {

/// Pens narrower than this (in pixels) take each pixel's exact share from the segments beside it;
/// their round ends, smaller than a pixel, are best left to paths.
inline constexpr float kThinGraphPenWidth = 2.0f;

/// Strokes the polyline through `points` (device pixels, x never decreasing) with round joins and
/// caps once per pen, each over the last, blended over the target; a pixel's coverage comes from
/// its distance to the nearest segment. False (drawing nothing) when the points are not such a
/// graph, there are too many pens or a value is not finite or lies beyond a million pixels: the
/// caller then strokes the path the general way.
bool strokeGraph(const PixelTarget& target, std::span<const Point> points, std::span<const GraphPen> pens);

/// Fills the area between the graph through `points` (device pixels, x never decreasing) and the
/// row y = baseline below it, blending row y of the target with rowColours[y − clipTop] (one per
/// clip row). A pixel's coverage is the share of its height under the graph at its centre column.
/// False (drawing nothing) when the points are not such a graph (as for strokeGraph) or the
/// colours do not fit the clip.
bool fillUnderGraph(const PixelTarget& target, std::span<const Point> points, float baseline,
                    std::span<const PremultipliedColour> rowColours);

}  // namespace platform::linux_impl
