/*
 * Builds a rounded outline from rectangles one pixel high for the top and bottom corner rows and
 * one block for the middle, then hands the list to the server as the window's bounding shape.
 * Without the Shape extension nothing is sent and the window stays square.
 */
#include "platform/linux/x11_rounded_shape.h"

#include <X11/extensions/shape.h>

#include <algorithm>
#include <cmath>

namespace platform::linux_impl {

std::vector<XRectangle> roundedRectangleRows(int width, int height, int diameter) {
    std::vector<XRectangle> rows;
    const double radius = diameter / 2.0;
    const int cornerRows = std::min(static_cast<int>(std::ceil(radius)), height / 2);
    for (int y = 0; y < cornerRows; ++y) {
        // Measured at the middle of the pixel row. With diameter 12 the radius is 6: row 0 has dy
        // 5.5 and dx about 2.4, so 4 pixels go from each side; from row 4 on none do.
        const double dy = radius - (y + 0.5);
        const double dx = std::sqrt(std::max(0.0, radius * radius - dy * dy));
        const int inset = static_cast<int>(std::lround(radius - dx));
        const auto span = static_cast<unsigned short>(std::max(0, width - 2 * inset));
        rows.push_back(XRectangle{static_cast<short>(inset), static_cast<short>(y), span, 1});
        rows.push_back(XRectangle{static_cast<short>(inset), static_cast<short>(height - 1 - y), span, 1});
    }
    rows.push_back(XRectangle{0, static_cast<short>(cornerRows), static_cast<unsigned short>(width),
                              static_cast<unsigned short>(std::max(0, height - 2 * cornerRows))});
    return rows;
}

void applyRoundedShape(Display* display, Window window, int width, int height, int diameter) {
    int shapeEvent = 0;
    int shapeError = 0;
    if (!XShapeQueryExtension(display, &shapeEvent, &shapeError)) return;
    std::vector<XRectangle> rows = roundedRectangleRows(width, height, diameter);
    XShapeCombineRectangles(display, window, ShapeBounding, 0, 0, rows.data(), static_cast<int>(rows.size()), ShapeSet,
                            Unsorted);
}

}  // namespace platform::linux_impl
