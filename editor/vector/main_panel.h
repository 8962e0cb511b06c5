#pragma once
#include <cstdint>
#include <string>

#include "editor/vector/cached_part.h"
#include "editor/vector/frame_model.h"
#include "platform/vector_canvas.h"

namespace editor::vector {

/// The whole static drawing (0,0)-(1180,258): the themed panel behind the knob row, the knob row
/// and the header strip, drawn over what is already there.
void drawMainPanelLayer(platform::VectorCanvas& canvas, const FrameModel& model);

/// The static drawing without the knobs: the themed panel, the Space tick ring and the header
/// strip. The knobs lie below the header, so they may be drawn over this afterwards.
void drawMainPanelBackground(platform::VectorCanvas& canvas, const FrameModel& model);

/// The panel outline: the band from y 42 to 214 with a tab under the Space knob down to y 250.
platform::Path mainPanelShape();

/// Everything of the frame model the panel background shows.
struct MainPanelKey {
    int32_t theme = 0;
    int32_t model = 0;
    std::string programName;
    bool freeze = false;
    bool lockMix = false;
    bool bypassed = false;
    bool updateAvailable = false;
    bool hoverReportButton = false;
    bool hoverUpdateBadge = false;
    int32_t hoverHeaderButton = -1;

    bool operator==(const MainPanelKey&) const = default;
};

MainPanelKey mainPanelKey(const FrameModel& model);

/// The cached panel background, 1180 × 258 at the frame's origin. Invalidation rule: redrawn when
/// the key of this frame's model differs from the key it was drawn from (theme, space model,
/// program name, header toggles and header hovers); knob values never touch it. Editor thread;
/// released with the window's other drawing resources.
struct MainPanelCache {
    CachedPart part;
    MainPanelKey drawnFrom;

    void release() { part.release(); }
};

/// The panel background through its cache; false when no layer could be made (it was then drawn
/// straight into the canvas).
bool drawMainPanelBackground(platform::VectorCanvas& canvas, const FrameModel& model, MainPanelCache& cache);

}  // namespace editor::vector
