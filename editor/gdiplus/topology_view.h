#pragma once
// The space topology view: an animated schematic of the selected space model over the middle of
// the analysis area. It reads the engine values, the smoothed meters and the frame clock only,
// so it rests while the clock does.

#include "editor/gdiplus/raster_frame_model.h"
#include "editor/gdiplus/raster_paint.h"

namespace editor::gdiplus {

/// What the view shows.
struct TopologyInput {
    int32_t model = 0;
    float space = 0.45f;
    float decay = 1.0f;
    float width = 1.0f;  ///< 0..2
    float outMeterL = 0.0f;
    float outMeterR = 0.0f;
    float tailMeter = 0.0f;
    int32_t animationFrame = 0;
};

TopologyInput topologyInput(const RasterFrameModel& m);

/// The view in the rectangle: panel tint, floor grid, the model's scene element, sources with
/// wavefronts, rays, particles, the listener's head and the two captions.
void drawTopology(RasterContext& g, const TopologyInput& in, const LayoutRect& view);

/// Where the view's geometry starts: the rectangle's edges and centre.
struct TopologyFrame {
    float left, top, width, height, right, bottom, centreX;
    explicit TopologyFrame(const LayoutRect& r)
        : left(r.x), top(r.y), width(r.width), height(r.height), right(r.right()), bottom(r.bottom()),
          centreX(r.x + r.width / 2) {}
};

/// The scene element of the model (nothing for models without one).
void drawTopologyScene(RasterContext& g, const TopologyFrame& v, int32_t model, int32_t animationFrame);

/// `value` mod `divisor`, never negative (the frame clock may wrap).
constexpr int64_t positiveMod(int64_t value, int64_t divisor) { return ((value % divisor) + divisor) % divisor; }

}  // namespace editor::gdiplus
