#pragma once
// Which part of the window a frame must paint again, from what the frame shows and what the
// previous frame into the same back buffer showed.

#include "editor/vector/eq_display_model.h"
#include "editor/vector/frame_model.h"
#include "platform/vector_canvas.h"

namespace editor {

/// What a painted frame showed, kept to compare the next one with. Editor thread.
struct PaintedFrame {
    bool valid = false;  ///< the back buffer holds exactly this frame
    vector::FrameModel frame;
    vector::EqDisplayModel eqDisplay;

    void forget() { valid = false; }
};

/// The display, where the analyzer, the ripples, the glows and the crosshair move.
inline constexpr platform::Rect kLiveDisplayArea{0.0f, 214.0f, 1180.0f, 670.0f};
/// The display and the footer, whose level readout and duck meter follow the audio.
inline constexpr platform::Rect kLiveArea{0.0f, 214.0f, 1180.0f, 740.0f};
inline constexpr platform::Rect kWholeFrame{0.0f, 0.0f, 1180.0f, 740.0f};
inline constexpr platform::Rect kNothing{0.0f, 0.0f, 0.0f, 0.0f};

/// The area to paint: nothing when the frame shows what the last one showed; the display (and the
/// footer when its meters moved) when only what follows the audio and the pointer over the display
/// changed; else the whole frame (the first frame, a stale layer, an open vault, any other change).
platform::Rect frameDamage(const PaintedFrame& last, const vector::FrameModel& frame,
                           const vector::EqDisplayModel& eqDisplay, bool vaultOpen, bool layersStale);

}  // namespace editor
