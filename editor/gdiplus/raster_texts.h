#pragma once
// The raster frame's computed texts and knob positions, from engine values.

#include <string>

#include "editor/gdiplus/raster_layout.h"
#include "editor/vector/eq_display_model.h"
#include "editor/vector/frame_model.h"

namespace editor::gdiplus {

/// The reverb time the SPACE knob and the topology caption show: 0.25 × 48^Space × Decay seconds.
float rasterDecaySeconds(float space, float decay);

/// A knob's parameter in engine units.
float knobParameterValue(int32_t parameter, const vector::FrameModel& frame);

/// Where a knob's arc ends, 0..1.
float knobArcPosition(const GdiKnobEntry& knob, const vector::FrameModel& frame);

/// The value written below a knob.
std::string knobValueText(const GdiKnobEntry& knob, const vector::FrameModel& frame);

/// The crosshair readout at a frequency: frequency, decay multiplier and time, post-EQ gain.
std::string crosshairText(float freqHz, float multiplier, float decaySeconds, float gainDb);

/// The label below a post-EQ node: "Q 0.71" for high- and low-pass bands, else "+3.0dB".
std::string postNodeLabel(const vector::EqBandView& band);

/// The selected band's readout: "BAND 3 [BELL] | 850 Hz | +2.0 dB | Q 1.00".
std::string bandReadoutText(int32_t index, const vector::EqBandView& band);

/// The node level of a post band in dB: its gain, a level from Q for the pass types, 0 for a notch.
float postNodeLevelDb(const vector::EqBandView& band);

/// The topology view's two captions.
std::string topologyLeftCaption(int32_t model);
std::string topologyRightCaption(float width, float space, float decay);

}  // namespace editor::gdiplus
