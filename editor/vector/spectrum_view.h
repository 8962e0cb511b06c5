#pragma once
// The analyzer layer of the EQ display: the fading trails of recent spectra and the live
// spectrum with its gradient-filled area.

#include <vector>

#include "editor/vector/eq_display_model.h"
#include "platform/vector_canvas.h"

namespace editor::vector {

/// The live spectrum's area paint, kept until the canvas changes or the glow colour moves.
/// Editor thread.
struct SpectrumFillCache {
    bool valid = false;
    platform::Colour glow;
    platform::Paint paint;

    void release() { valid = false; }
};

/// What the analyzer keeps between frames: its area paint and the paths it refills every frame
/// (cleared, not freed, so that a warm frame allocates nothing). Editor thread.
struct SpectrumCache {
    SpectrumFillCache fill;
    std::vector<platform::Point> trail;
    std::vector<platform::Point> line;

    void release() { fill.release(); }
};

/// The gradient for a glow colour, reusing the cached one while every component stays within
/// 0.002 of it.
const platform::Paint& spectrumFillPaint(SpectrumFillCache& cache, platform::Colour glow);

/// Trails oldest first, then the live spectrum, in the theme's colours.
void drawSpectrum(platform::VectorCanvas& canvas, const EqDisplayModel& model, SpectrumCache& cache);

}  // namespace editor::vector
