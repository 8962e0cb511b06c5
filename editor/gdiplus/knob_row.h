#pragma once
// The knob row with the ducking meter, and the footer's buttons and notice.

#include <string_view>

#include "editor/gdiplus/raster_frame_model.h"
#include "editor/gdiplus/raster_paint.h"

namespace editor::gdiplus {

/// What one knob shows besides its table entry.
struct GdiKnobState {
    float arcPosition = 0.0f;  ///< 0..1
    std::string_view valueText;
    bool entryOpen = false;     ///< a typed value is being entered for this knob
    std::string_view entryText;  ///< the typed characters
    bool caretShown = false;
};

/// One knob: shadow, gradient body, value arc, cap, pointer, label, and the value text or the
/// open entry box.
void drawGdiKnob(RasterContext& g, const FrameResources& r, const GdiKnobEntry& knob, const GdiKnobState& state);

/// All knobs in table order, with the ducking meter after the DUCKING knob.
void drawKnobRow(RasterContext& g, const FrameResources& r, const RasterFrameModel& m);

/// FREEZE, LOCK MIX and RANDOM, and the maker's notice.
void drawFooter(RasterContext& g, const FrameResources& r, const RasterFrameModel& m);

}  // namespace editor::gdiplus
