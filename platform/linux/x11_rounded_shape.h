#pragma once
// Rounded window corners through the Shape extension (hard edges, works everywhere).

#include <X11/Xlib.h>

#include <vector>

namespace platform::linux_impl {

/// Row spans of a rectangle with rounded corners, as a region made the way a rounded-rectangle
/// region is: the corner ellipse of diameter d inscribed in each corner.
std::vector<XRectangle> roundedRectangleRows(int width, int height, int diameter);

/// Gives the window that shape when the server has the Shape extension.
void applyRoundedShape(Display* display, Window window, int width, int height, int diameter);

}  // namespace platform::linux_impl
