#pragma once
// Rasterisers for graphs over x (a spectrum): strokes whose pixels take their coverage from their
// distance to the nearest segment, and the fill of the area under a graph with a colour per row.
// Several times cheaper than general paths for long wavy lines, whose cost in a scan converter
// grows with every subsample row their edges cross.

#include <cstdint>
#include <span>

#include "platform/vector_canvas.h"

namespace platform::linux_impl {

/// Pixels of a premultiplied ARGB32 image that a stroke may change: its memory, its size and the
/// clip, in whole device pixels (right and bottom excluded).
struct PixelTarget {
    unsigned char* data = nullptr;
    int stride = 0;
    int clipLeft = 0;
    int clipTop = 0;
    int clipRight = 0;
    int clipBottom = 0;
};

/// Strokes the polyline through `points` (device pixels, x never decreasing) with round joins and
/// caps once per pen, each over the last, blended over the target; a pixel's coverage comes from
/// its distance to the nearest segment. False (drawing nothing) when the points are not such a
/// graph, there are too many pens or a value is not finite: the caller then strokes the path the
/// general way.
bool strokeGraph(const PixelTarget& target, std::span<const Point> points, std::span<const GraphPen> pens);

/// Strokes the circular arc about `centre` (device pixels) of `radius` from the angle
/// `startRadians` through `sweepRadians` (clockwise on screen when positive), `width` wide with
/// round caps, in a solid colour: each pixel's coverage from its distance to the circle, or to
/// the nearer end past the arc's ends. False (drawing nothing) for a value that is not finite.
bool strokeArc(const PixelTarget& target, Point centre, float radius, float startRadians, float sweepRadians,
               Colour colour, float width);

/// A colour premultiplied by its opacity, each component 0..255.
struct PremultipliedColour {
    float a = 0.0f;
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

/// Fills the area between the graph through `points` (device pixels, x never decreasing) and the
/// row y = baseline below it, blending row y of the target with rowColours[y − clipTop] (one per
/// clip row). A pixel's coverage is the share of its height under the graph at its centre column.
/// False (drawing nothing) when the points are not such a graph or the colours do not fit the clip.
bool fillUnderGraph(const PixelTarget& target, std::span<const Point> points, float baseline,
                    std::span<const PremultipliedColour> rowColours);

}  // namespace platform::linux_impl
