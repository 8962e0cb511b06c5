#pragma once
#include <cstdint>

#include "platform/vector_canvas.h"

namespace editor::vector {

/// The EQ display's cached background for a theme: the vertical gradient over (0,214)-(1180,670),
/// the theme's motif, its star field and the frequency/gain grid.
void drawEqBackground(platform::VectorCanvas& canvas, int32_t theme);

}  // namespace editor::vector
