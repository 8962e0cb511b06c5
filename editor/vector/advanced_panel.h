#pragma once
#include "editor/vector/cached_part.h"
#include "editor/vector/frame_model.h"
#include "platform/vector_canvas.h"

namespace editor::vector {

/// What the advanced panel covers: its frame with the border's width and its shadow.
inline constexpr platform::Rect kAdvancedPanelBounds{22, 376, 1160, 668};

/// The advanced panel overlay: frame, title, CLOSE, the 16 space buttons, section rules and
/// headings, the eight compact knobs and the tempo-sync selector. Drawn while it is open.
void drawAdvancedPanel(platform::VectorCanvas& canvas, const FrameModel& model);

/// The cached panel. Invalidation rule: the layer is redrawn when this frame's model differs from
/// the model it was drawn from in anything but the duck meter, which moves on its own while
/// ducking and which only the footer shows. Editor thread; released with the window's other
/// drawing resources.
struct AdvancedPanelCache {
    CachedPart part;
    FrameModel drawnFrom;

    void release() { part.release(); }
};

/// The panel through its cache.
void drawAdvancedPanel(platform::VectorCanvas& canvas, const FrameModel& model, AdvancedPanelCache& cache);

}  // namespace editor::vector
