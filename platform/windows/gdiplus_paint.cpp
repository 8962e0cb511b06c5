// Brushes and pens of the GDI+ raster context: one solid brush and one pen per graphics,
// recoloured for each call, and gradients made for the call that fills with them.

#include <cmath>

#include "platform/windows/gdiplus_context.h"

namespace platform::windows_impl {

namespace {

bool finitePoint(RasterPointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

Gdiplus::GpStatus createGradient(const RasterBrush& brush, GdiplusBrush& out) {
    // Two equal points give a gradient no direction. A blendCount of 0 means a plain run from
    // colour to colour2, 1 is refused because a blend needs a start and an end, and the upper
    // limit keeps the copy below within its fixed arrays.
    if (!finitePoint(brush.point1) || !finitePoint(brush.point2) || brush.point1 == brush.point2 ||
        brush.wrap < kWrapModeTile || brush.wrap > kWrapModeClamp || brush.blendCount == 1 || brush.blendCount < 0 ||
        brush.blendCount > kMaxBlendColours) {
        return Gdiplus::InvalidParameter;
    }
    const Gdiplus::GpPointF from(brush.point1.x, brush.point1.y);
    const Gdiplus::GpPointF to(brush.point2.x, brush.point2.y);
    // GDI+ creates a line gradient through its own pointer type, while the owner holds the base
    // type. It is handed over before the blend is set, so that a failing blend still leaves it to
    // the caller's handle to release.
    Gdiplus::GpLineGradient* gradient = nullptr;
    Gdiplus::GpStatus status = gp::GdipCreateLineBrush(&from, &to, brush.colour, brush.colour2,
                                                       static_cast<Gdiplus::WrapMode>(brush.wrap), &gradient);
    if (status != Gdiplus::Ok) return status;
    *out.out() = gradient;
    if (brush.blendCount > 0) {
        Gdiplus::ARGB colours[kMaxBlendColours];
        Gdiplus::REAL positions[kMaxBlendColours];
        for (int i = 0; i < brush.blendCount; ++i) {
            colours[i] = brush.blend[static_cast<size_t>(i)].colour;
            positions[i] = brush.blend[static_cast<size_t>(i)].position;
        }
        status = gp::GdipSetLinePresetBlend(gradient, colours, positions, brush.blendCount);
    }
    return status;
}

}  // namespace

// Returns null exactly when the status is not Ok, which lets callers test the pointer alone. A
// gradient belongs to the caller's handle; a solid brush belongs to the context and must not be
// deleted.
Gdiplus::GpBrush* GdiplusRasterContext::brushFor(const RasterBrush& brush, GdiplusBrush& gradient,
                                                 Gdiplus::GpStatus& status) {
    if (brush.type == kBrushTypeLinearGradient) {
        status = createGradient(brush, gradient);
        return status == Gdiplus::Ok ? gradient.get() : nullptr;
    }
    if (brush.type != kBrushTypeSolidColor) {
        status = Gdiplus::InvalidParameter;
        return nullptr;
    }
    // The first solid fill creates the brush, later ones only change its colour. A pointer from an
    // earlier call is therefore the same brush and takes the new colour too.
    if (!solid_) {
        Gdiplus::GpSolidFill* fill = nullptr;
        status = gp::GdipCreateSolidFill(brush.colour, &fill);
        if (status != Gdiplus::Ok) return nullptr;
        *solid_.out() = fill;
        return fill;
    }
    auto* fill = static_cast<Gdiplus::GpSolidFill*>(solid_.get());
    status = gp::GdipSetSolidFillColor(fill, brush.colour);
    return status == Gdiplus::Ok ? fill : nullptr;
}

Gdiplus::GpPen* GdiplusRasterContext::penFor(const RasterPen& pen, Gdiplus::GpStatus& status) {
    // Width 0 is allowed; negative, infinite and NaN widths are refused before the shared pen is
    // touched.
    if (!std::isfinite(pen.width) || pen.width < 0.0f) {
        status = Gdiplus::InvalidParameter;
        return nullptr;
    }
    if (!pen_) {
        status = gp::GdipCreatePen1(pen.colour, pen.width, Gdiplus::UnitPixel, pen_.out());
        return status == Gdiplus::Ok ? pen_.get() : nullptr;
    }
    // If the width fails after the colour was set, the pen is left half changed. That does no
    // harm, as each use sets both again.
    status = gp::GdipSetPenColor(pen_.get(), pen.colour);
    if (status == Gdiplus::Ok) status = gp::GdipSetPenWidth(pen_.get(), pen.width);
    return status == Gdiplus::Ok ? pen_.get() : nullptr;
}

}  // namespace platform::windows_impl
