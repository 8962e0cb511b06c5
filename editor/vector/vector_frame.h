#pragma once
// The vector frame: the cached static and EQ layers and the order everything is drawn in.

#include <memory>

#include "editor/vector/advanced_panel.h"
#include "editor/vector/eq_display.h"
#include "editor/vector/frame_model.h"
#include "editor/vector/layout_tables.h"
#include "editor/vector/main_knob_parts.h"
#include "editor/vector/main_panel.h"
#include "editor/vector/preset_vault.h"
#include "platform/vector_canvas.h"

namespace editor::vector {

/// The cached parts of the static drawing (panel background and the seven knobs), the EQ layer,
/// the EQ display's cached paths and overlay and the cached advanced panel, made by the window's
/// canvas on the editor thread and released with the window. Editor thread only.
struct VectorLayers {
    MainPanelCache mainPanel;                 ///< 1180 × 258: panel and header, without the knobs
    MainKnobRowCache mainKnobs;               ///< one layer per main knob
    std::unique_ptr<platform::Layer> eqLayer;  ///< 1180 × 740: EQ display background
    EqDisplayCache eqDisplay;                  ///< curve paths, overlay, analyzer paint
    AdvancedPanelCache advancedPanel;
    void release() {
        mainPanel.release();
        mainKnobs.release();
        eqLayer.reset();
        eqDisplay.release();
        advancedPanel.release();
    }
};

/// What a frame draws over the EQ background and on top of everything, read per paint.
struct FrameOverlays {
    const EqDisplayModel* eqDisplay = nullptr;  ///< null: the display shows its background only
    const VaultModel* vault = nullptr;          ///< null: the vault is closed
    bool curvesRebuilt = false;                 ///< out: set when the EQ curves were rebuilt
};

/// Which layers are stale. The frame clears a flag once its layer holds fresh content; a flag
/// stays set when the layer could not be made (the content is then drawn straight into the
/// frame, and again next time). The static drawing's parts keep keys of what they were drawn
/// from and redraw on a changed key alone, so its flag is only ever an output: cleared when every
/// part is cached.
struct LayerStaleness {
    bool staticLayer = true;
    bool eqLayer = true;
};

/// Draws one frame into the canvas, within `area` (whole pixels; by default the whole frame):
/// clear; under the display clip the EQ layer and the display's curves, nodes and analyzer; the
/// panel background and the main knobs, the advanced panel while open, the footer controls with
/// the display's footer parts, the window border and, while open, the vault. Parts that lie
/// wholly outside the area are left out, so the pixels inside it are those of the whole frame.
void paintVectorFrame(platform::VectorCanvas& canvas, VectorLayers& layers, const FrameModel& model,
                      LayerStaleness& stale, FrameOverlays* overlays = nullptr,
                      const platform::Rect& area = kFrameRect);

/// The window border, last of the frame's own content.
void drawWindowBorder(platform::VectorCanvas& canvas);

}  // namespace editor::vector
