#pragma once
// The 16 ms frame tick: frame timing, meter and spectrum smoothing, transients and ripples, and
// the decision whether the window is painted again. Frame-rate independent: every step is scaled
// by the measured frame time.

#include <cstdint>
#include <span>

#include "plugin/editor_state.h"

struct PluginInstance;

namespace editor {

/// Ticks without activity that are still painted before the editor goes quiet.
inline constexpr int32_t kTrailingIdleFrames = 4;

/// Seconds since the previous tick, limited to 0.004..0.05; 0.016 when the counter frequency or
/// the previous counter value is not positive.
float frameSeconds(int64_t nowCounter, int64_t lastTick, int64_t counterFrequency);

/// What a tick reads from the engine: its meters and the parameters the ripples follow.
struct FrameReadings {
    float duckReduction = 0.0f;  // duckReductionMeter
    float wetLeft = 0.0f;        // wetLeftMeter
    float wetRight = 0.0f;       // wetRightMeter
    float wet = 0.0f;            // wetMeter
    float inputPeak = 0.0f;      // inputPeakMeter
    float space = 0.45f;
    float decay = 1.0f;
    float distance = 0.25f;
    float bright = 0.7f;
    float predelayMs = 20.0f;
    bool freeze = false;
};

/// True when a meter shows signal.
bool metersLive(const FrameReadings& readings);

/// True when the spectrum analysis should run this tick: live meters, a display bin above 0, or
/// one of the trailing frames.
bool analysisWanted(const EditorCaches& caches, bool live);

/// Advances meters, spectra, centroid, transients and ripples by one tick of dt seconds, with
/// the engine's newest wet spectrum. Returns whether anything still moves. Editor thread.
bool advanceAnimation(EditorCaches& caches, const FrameReadings& readings, std::span<const float, kDisplayBinCount> wetSpectrum,
                      float dt);

/// Counts activity and idle ticks; true when the window is to be painted again. Editor thread.
bool decideRepaint(EditorCaches& caches, bool activity);

/// The whole tick for an instance at the given performance-counter value: reads the engine,
/// runs the analysis when wanted, advances the animation and takes a pending repaint request.
/// Returns whether the window is to be painted. Editor thread, under the control lock.
bool runFrameTick(PluginInstance& instance, int64_t nowCounter);

}  // namespace editor
