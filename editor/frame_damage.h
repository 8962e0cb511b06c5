#pragma once
// Which parts of the window a frame must paint again, from what the frame shows and what the
// previous frame into the same back buffer showed.

#include <array>
#include <cstddef>
#include <span>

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
inline constexpr platform::Rect kWholeFrame{0.0f, 0.0f, 1180.0f, 740.0f};

/// The rectangles a frame paints again (whole pixels, in the order painted); none when the
/// frame shows what the last one showed.
struct FrameDamage {
    static constexpr size_t kCapacity = 4;
    std::array<platform::Rect, kCapacity> areas{};
    size_t count = 0;

    void add(const platform::Rect& area) {
        if (count < kCapacity) areas[count++] = area;
    }
    bool empty() const { return count == 0; }
    std::span<const platform::Rect> list() const { return {areas.data(), count}; }
};

/// The parts to paint: none when the frame shows what the last one showed; when only what
/// follows the audio and the pointer over the display changed, the display if any of that moved
/// in it, the footer's level readout if its text changed and the duck meter's bar if it moved;
/// else the whole frame (the first frame, a stale layer, an open vault, any other change).
FrameDamage frameDamage(const PaintedFrame& last, const vector::FrameModel& frame,
                        const vector::EqDisplayModel& eqDisplay, bool vaultOpen, bool layersStale);

}  // namespace editor
