#pragma once
// What every canvas does with a Path's segments before its back-end draws them: leaving out
// segments that are not finite, and turning the endpoint form of an elliptic arc (Path::arcTo)
// into its centre form, the way SVG defines it, for back-ends that draw arcs by centre and
// angles or by Béziers.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/vector_canvas.h"

namespace platform {

/// Whether every number of the segment that its verb uses is finite.
inline bool segmentFinite(const Path::Segment& segment) {
    auto finite = [](Point p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    switch (segment.verb) {
        case Path::Verb::close:
            return true;
        case Path::Verb::cubicTo:
            return finite(segment.to) && finite(segment.control1) && finite(segment.control2);
        case Path::Verb::arcTo:
            return finite(segment.to) && std::isfinite(segment.radiusX) && std::isfinite(segment.radiusY);
        case Path::Verb::moveTo:
        case Path::Verb::lineTo:
            return finite(segment.to);
    }
    return false;
}

/// An elliptic arc by centre (axes along x and y): from startAngle through sweepAngle (radians;
/// positive turns clockwise on screen, where y grows downwards).
struct CentreArc {
    double centreX = 0.0;
    double centreY = 0.0;
    double radiusX = 0.0;
    double radiusY = 0.0;
    double startAngle = 0.0;
    double sweepAngle = 0.0;
};

/// What an arcTo from (x1, y1) draws: nothing (it ends where it starts), a straight line (a
/// radius is zero or not finite), or the arc.
enum class ArcShape { none, line, arc };

inline ArcShape centreArc(double x1, double y1, const Path::Segment& segment, CentreArc& arc) {
    const double x2 = segment.to.x;
    const double y2 = segment.to.y;
    double rx = std::abs(static_cast<double>(segment.radiusX));
    double ry = std::abs(static_cast<double>(segment.radiusY));
    if (x1 == x2 && y1 == y2) return ArcShape::none;
    if (!(rx > 0.0) || !(ry > 0.0) || !std::isfinite(rx) || !std::isfinite(ry)) return ArcShape::line;
    const double hx = (x1 - x2) * 0.5;
    const double hy = (y1 - y2) * 0.5;
    // Radii too small for the chord grow until they fit.
    const double lambda = (hx * hx) / (rx * rx) + (hy * hy) / (ry * ry);
    if (lambda > 1.0) {
        const double grow = std::sqrt(lambda);
        rx *= grow;
        ry *= grow;
    }
    const double numerator = rx * rx * ry * ry - rx * rx * hy * hy - ry * ry * hx * hx;
    const double denominator = rx * rx * hy * hy + ry * ry * hx * hx;
    double coefficient = denominator > 0.0 ? std::sqrt(std::max(0.0, numerator / denominator)) : 0.0;
    if (segment.largeArc == segment.clockwise) coefficient = -coefficient;
    const double cxp = coefficient * rx * hy / ry;
    const double cyp = -coefficient * ry * hx / rx;
    const double ux = (hx - cxp) / rx;
    const double uy = (hy - cyp) / ry;
    const double vx = (-hx - cxp) / rx;
    const double vy = (-hy - cyp) / ry;
    auto angle = [](double ax, double ay, double bx, double by) {
        return std::atan2(ax * by - ay * bx, ax * bx + ay * by);
    };
    double sweep = angle(ux, uy, vx, vy);
    if (segment.clockwise && sweep < 0.0) {
        sweep += 2.0 * std::numbers::pi;
    } else if (!segment.clockwise && sweep > 0.0) {
        sweep -= 2.0 * std::numbers::pi;
    }
    arc = CentreArc{cxp + (x1 + x2) * 0.5, cyp + (y1 + y2) * 0.5, rx, ry, angle(1.0, 0.0, ux, uy), sweep};
    return ArcShape::arc;
}

}  // namespace platform
