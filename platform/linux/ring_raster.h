#pragma once
// Rasterisers for rings: circular arcs and whole ellipses stroked in a solid colour, each pixel's
// coverage taken from its distance to the curve. Far cheaper than general paths for the wide,
// translucent rings of the display's animations.

#include "platform/linux/pixel_target.h"
#include "platform/vector_canvas.h"

namespace platform::linux_impl {

/// Strokes the circular arc about `centre` (device pixels) of `radius` from the angle
/// `startRadians` through `sweepRadians` (clockwise on screen when positive), `width` wide with
/// round caps, in a solid colour: each pixel's coverage from its distance to the circle, or to
/// the nearer end past the arc's ends. False (drawing nothing) for a value that is not finite, or a
/// position or size beyond a million pixels.
bool strokeArc(const PixelTarget& target, Point centre, float radius, float startRadians, float sweepRadians,
               Colour colour, float width);

/// Strokes the whole ellipse about `centre` (device pixels) with the radii, `width` wide, in a
/// solid colour: each pixel's coverage from its distance to the ellipse, taken to first order from
/// the ellipse's implicit form (exact for a circle, within a few hundredths of a pixel for the
/// shapes it takes). False (drawing nothing) for a value that is not finite or lies beyond a
/// million pixels, and for an ellipse too flat or too small for that estimate (a radius under half
/// the other, or under four times the stroke's reach of half its width and half a pixel): the
/// caller then strokes the path.
bool strokeEllipse(const PixelTarget& target, Point centre, float radiusX, float radiusY, Colour colour, float width);

}  // namespace platform::linux_impl
