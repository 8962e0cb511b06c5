#pragma once
// Path figures as Direct2D path geometries. Arcs and ellipses go in as cubic Béziers (Wine's
// AddArc draws nothing), filled by the even-odd rule.

#include <d2d1.h>
#include <wrl/client.h>

#include "platform/vector_canvas.h"

namespace platform::windows_impl {

using Microsoft::WRL::ComPtr;

/// The path's figures; null when the factory cannot make the geometry. Segments with points that
/// are not finite are left out.
ComPtr<ID2D1PathGeometry> pathGeometry(ID2D1Factory* factory, const Path& path);

/// The ellipse of radii (radiusX, radiusY) about centre.
ComPtr<ID2D1PathGeometry> ellipseGeometry(ID2D1Factory* factory, Point centre, float radiusX, float radiusY);

/// The ring between the circles of outerRadius and innerRadius about centre (the disc when
/// innerRadius is not positive).
ComPtr<ID2D1PathGeometry> ringGeometry(ID2D1Factory* factory, Point centre, float outerRadius, float innerRadius);

}  // namespace platform::windows_impl
