/*
 * Paints the themed panel with its tab, the Space tick ring and the header strip, either directly
 * or through one cached layer. The cached way compares a key of the model state shown here with
 * the key of the last drawing and marks the layer stale when they differ. The knobs are left to
 * the caller there, whereas drawMainPanelLayer paints them as well.
 */
#include "editor/vector/main_panel.h"

#include <utility>

#include "editor/vector/header_strip.h"
#include "editor/vector/knob_row.h"
#include "editor/vector/layout_tables.h"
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
    // The tab is symmetric about x 590, reaching 158 pixels to each side. Both curves have control
    // points level with their ends, at y 214 and y 250, so they join the straight edge and each
    // other without a corner.
    path.lineTo({748, 214});
    path.cubicTo({680, 214}, {664, 250}, {590, 250});
    path.cubicTo({516, 250}, {500, 214}, {432, 214});
    path.lineTo({0, 214});
    path.close();
    return path;
}

void drawMainPanelBackground(platform::VectorCanvas& canvas, const FrameModel& model) {
    const PanelColours& colours = kPanelColours[static_cast<size_t>(themeIndex(model.theme))];
    const Path shape = mainPanelShape();
    // The middle stop at 0.6 of the way from y 42 to y 250 falls at about y 167.
    canvas.fillPath(shape, Paint::linear({0, 42}, {0, 250},
                                         {GradientStop{0.0f, colours.stops[0]}, GradientStop{0.6f, colours.stops[1]},
                                          GradientStop{1.0f, colours.stops[2]}}));
    // The wide edge goes first so that the narrow one lies on top and leaves it visible alongside.
    canvas.strokePath(shape, colours.outerEdge, 4.0f);
    canvas.strokePath(shape, colours.innerEdge, 1.35f);
    drawSpaceTickRing(canvas);
    drawHeaderStrip(canvas, model);
}

void drawMainPanelLayer(platform::VectorCanvas& canvas, const FrameModel& model) {
    drawMainPanelBackground(canvas, model);
    // Each knob's drawing, its typed-value box included, stays inside its own bounds and below
    // the header, so knobs drawn after the header look as they would drawn before it.
    for (const KnobEntry& knob : kMainKnobTable) drawMainKnob(canvas, knob, model);
}

MainPanelKey mainPanelKey(const FrameModel& model) {
    // Any model state that the panel or the header strip shows has to be copied here and declared
    // in MainPanelKey; otherwise a change to it would leave the old picture in the layer.
    MainPanelKey key;
    key.theme = model.theme;
    key.model = model.model;
    key.programName = model.programName;
    key.freeze = model.freeze;
    key.lockMix = model.lockMix;
    key.bypassed = model.bypassed;
    key.updateAvailable = model.updateAvailable;
    key.hoverReportButton = model.hoverReportButton;
    key.hoverUpdateBadge = model.hoverUpdateBadge;
    key.hoverHeaderButton = model.hoverHeaderButton;
    return key;
}

bool drawMainPanelBackground(platform::VectorCanvas& canvas, const FrameModel& model, MainPanelCache& cache) {
    MainPanelKey key = mainPanelKey(model);
    if (!(key == cache.drawnFrom)) {
        cache.drawnFrom = std::move(key);
        cache.part.fresh = false;
    }
    drawCachedPart(canvas, cache.part, kStaticLayerRect, [&](platform::VectorCanvas& target) {
        target.save();
        // Keeps a direct drawing to the same area the layer covers, down to y 258, which leaves 8
        // pixels under the tab for its edge strokes.
        target.clipRect(kStaticLayerRect);
        // With two arguments this picks the overload that paints directly, so it does not recurse.
        drawMainPanelBackground(target, model);
        target.restore();
    });
    return cache.part.layer != nullptr;
}

}  // namespace editor::vector
