#include "editor/vector/main_panel.h"

#include "editor/vector/header_strip.h"
#include "editor/vector/knob_row.h"
#include "editor/vector/theme_colours.h"

namespace editor::vector {

using platform::GradientStop;
using platform::Paint;
using platform::Path;

Path mainPanelShape() {
    Path path;
    path.moveTo({0, 42});
    path.lineTo({1180, 42});
    path.lineTo({1180, 214});
    path.lineTo({748, 214});
    path.cubicTo({680, 214}, {664, 250}, {590, 250});
    path.cubicTo({516, 250}, {500, 214}, {432, 214});
    path.lineTo({0, 214});
    path.close();
    return path;
}

void drawMainPanelLayer(platform::VectorCanvas& canvas, const FrameModel& model) {
    const PanelColours& colours = kPanelColours[static_cast<size_t>(themeIndex(model.theme))];
    const Path shape = mainPanelShape();
    canvas.fillPath(shape, Paint::linear({0, 42}, {0, 250},
                                         {GradientStop{0.0f, colours.stops[0]}, GradientStop{0.6f, colours.stops[1]},
                                          GradientStop{1.0f, colours.stops[2]}}));
    canvas.strokePath(shape, colours.outerEdge, 4.0f);
    canvas.strokePath(shape, colours.innerEdge, 1.35f);
    drawMainKnobRow(canvas, model);
    drawHeaderStrip(canvas, model);
}

}  // namespace editor::vector
