/*
 * Turns the engine's meters and wet spectrum into the editor's animated state and decides whether
 * to paint. runFrameTick measures the time since the last tick, collects the readings, runs the
 * analysis when wanted and passes the spectrum to advanceAnimation; decideRepaint then turns the
 * resulting activity into the answer. What persists between ticks lives in EditorCaches, and each
 * smoothing step starts from the value the previous tick left there.
 */
#include "editor/frame_tick.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "editor/ripples.h"
#include "editor/smoothing.h"
#include "plugin/plugin_instance.h"

namespace editor {

namespace {

constexpr Smoothing kMeterSmoothing{0.6f, 0.15f, 0.004f};
constexpr Smoothing kTailSmoothing{0.42f, 0.1f, 0.004f};
constexpr Smoothing kSpectrumSmoothing{0.48f, 0.13f, 0.002f};
constexpr Smoothing kCentroidSmoothing{0.25f, 0.12f, 0.001f};
constexpr Smoothing kEnvelopeSmoothing{0.16f, 0.08f, 0.001f};
constexpr Smoothing kPulseSmoothing{0.72f, 0.14f, 0.005f};

constexpr float kNominalFrameSeconds = 0.016f;

static_assert(kDisplayBinCount == kSpectrumBinCount, "the display smooths the engine's bins one to one");

// Meters are written by the audio thread; a value that is not finite must not stall the smoothers.
float meterValue(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

// Maps decibels linearly onto 0..1, with -54 dB at 0 and -6 dB at 1: a meter of 0.1 is -20 dB and
// gives 34 / 48, about 0.71. The early return keeps zero away from log10.
float tailLevelTarget(float tailMeter) {
    if (tailMeter <= 0.0001f) return 0.0f;
    return std::clamp((20.0f * std::log10(tailMeter) + 54.0f) / 48.0f, 0.0f, 1.0f);
}

// Spectrum, centroid and history fade; returns whether the spectrum still shows or fades.
bool advanceSpectrum(EditorCaches& caches, std::span<const float, kDisplayBinCount> wetSpectrum, float frameFactor) {
    // The history is a ring of rows, and this tick's smoothed bins overwrite the row at the index.
    // Clamping keeps a stray index inside the ring.
    const int32_t row = std::clamp(caches.spectrumHistoryIndex, 0, kSpectrumHistoryRows - 1);
    auto& history = caches.spectrumHistory[static_cast<size_t>(row)];
    float sum = 0.0f;
    float weighted = 0.0f;
    bool anyBin = false;
    for (int b = 0; b < kDisplayBinCount; ++b) {
        const size_t i = static_cast<size_t>(b);
        const float source = wetSpectrum[i];
        const float s = smoothToward(caches.displaySpectrum[i], source, kSpectrumSmoothing, frameFactor);
        caches.displaySpectrum[i] = s;
        history[i] = s;
        if (s > 0.0f) {
            sum += s;
            weighted += (static_cast<float>(b) / 255.0f) * s;
            anyBin = true;
        }
        // Tests the incoming level too, so new signal counts as activity even where the smoothed
        // bin is still 0.
        if (source > 0.0005f) anyBin = true;
    }
    // With too little level the centroid keeps its last value: a ratio of tiny sums would jump
    // about, and a sum of 0 would divide by zero.
    if (sum > 0.02f) {
        const float target = std::clamp(weighted / sum, 0.0f, 1.0f);
        caches.spectralCentroid = smoothToward(caches.spectralCentroid, target, kCentroidSmoothing, frameFactor);
    }

    bool fading = false;
    if (!anyBin) {
        // The history fades only once the live spectrum is gone. The factor is 0.8 per nominal
        // frame, so a 32 ms tick multiplies by 0.8 twice, which is 0.64.
        const float fade = std::pow(0.8f, frameFactor);
        for (auto& historyRow : caches.spectrumHistory) {
            for (float& value : historyRow) {
                value *= fade;
                // The cutoff ends the fade; scaling alone would leave tiny values that keep
                // reporting activity long after they stopped showing.
                if (value < 0.0001f) {
                    value = 0.0f;
                } else {
                    fading = true;
                }
            }
        }
    }
    caches.spectrumHistoryIndex = (row + 1) % kSpectrumHistoryRows;
    return anyBin || fading;
}

}  // namespace

float frameSeconds(int64_t nowCounter, int64_t lastTick, int64_t counterFrequency) {
    if (counterFrequency <= 0 || lastTick <= 0) return kNominalFrameSeconds;
    const double seconds = static_cast<double>(nowCounter - lastTick) / static_cast<double>(counterFrequency);
    // After a pause of 2 s the animation moves on by only 0.05 s instead of jumping. A counter
    // that stands still or runs backwards still yields 0.004 s.
    return static_cast<float>(std::clamp(seconds, 0.004, 0.05));
}

bool metersLive(const FrameReadings& r) {
    return r.duckReduction > 0.002f || r.wetLeft > 0.0005f || r.wetRight > 0.0005f || r.wet > 0.0005f ||
           r.inputPeak > 0.002f;
}

bool analysisWanted(const EditorCaches& caches, bool live) {
    if (live || caches.idleFrames < kTrailingIdleFrames) return true;
    // Keeps the analysis going while the display fades, so bins still showing move toward newly
    // analyzed levels.
    return std::any_of(caches.displaySpectrum.begin(), caches.displaySpectrum.end(), [](float v) { return v > 0.0f; });
}

bool advanceAnimation(EditorCaches& caches, const FrameReadings& readings,
                      std::span<const float, kDisplayBinCount> wetSpectrum, float dt) {
    // 1 at the nominal 16 ms; with dt from frameSeconds it lies between 0.25 and 3.125.
    const float frameFactor = dt / kNominalFrameSeconds;

    caches.outMeterL = smoothToward(caches.outMeterL, readings.wetLeft, kMeterSmoothing, frameFactor);
    caches.outMeterR = smoothToward(caches.outMeterR, readings.wetRight, kMeterSmoothing, frameFactor);
    caches.tailMeter = smoothToward(caches.tailMeter, readings.wet, kMeterSmoothing, frameFactor);
    caches.duckMeter = smoothToward(caches.duckMeter, readings.duckReduction, kMeterSmoothing, frameFactor);
    caches.tailLevel = smoothToward(caches.tailLevel, tailLevelTarget(caches.tailMeter), kTailSmoothing, frameFactor);

    const bool spectrumActive = advanceSpectrum(caches, wetSpectrum, frameFactor);

    const float peak = readings.inputPeak;
    // Measured against the envelope before it follows this peak, since updating it first would
    // absorb part of the attack. With an envelope of 0.1, a peak of 0.3 leaves 0.3 - 0.118 = 0.182
    // and a pulse target of about 0.44.
    const float excess = peak - 1.18f * caches.inputEnvelope;
    caches.inputEnvelope = smoothToward(caches.inputEnvelope, peak, kEnvelopeSmoothing, frameFactor);
    const float pulseTarget = excess > 0.015f ? std::min(excess * 2.4f, 1.0f) : 0.0f;
    caches.transientPulse = smoothToward(caches.transientPulse, pulseTarget, kPulseSmoothing, frameFactor);
    caches.transientCooldown = std::max(0.0f, caches.transientCooldown - dt);
    caches.tailCooldown = std::max(0.0f, caches.tailCooldown - dt);

    const RippleShape shape{readings.space, readings.decay, readings.distance, readings.bright};
    if (peak > 0.018f && excess > 0.012f && caches.transientCooldown <= 0.0f) {
        // Strength follows the peak in decibels: a peak of 0.1 is -20 dB and gives 22 / 36, about
        // 0.61. The next onset then waits 0.13 s plus half the predelay, which counts up to 0.12
        // s, so 0.19 s at most.
        spawnRipple(caches, std::clamp((20.0f * std::log10(peak) + 42.0f) / 36.0f, 0.25f, 1.0f), shape);
        caches.transientCooldown = 0.13f + 0.5f * std::clamp(readings.predelayMs * 0.001f, 0.0f, 0.12f);
        caches.tailCooldown = 0.48f;
    } else if (caches.tailLevel > 0.14f && caches.tailCooldown <= 0.0f && !readings.freeze) {
        // Without an onset, a sustained tail spawns ripples 0.56 s apart. An onset holds them off
        // for 0.48 s, and freeze stops them.
        spawnRipple(caches, caches.tailLevel * 0.65f, shape);
        caches.tailCooldown = 0.56f;
    }
    // Called before the return expression, where || would skip it as soon as a meter is above 0
    // and the ripples would stand still.
    const bool ripplesMoving = moveRipples(caches, dt, readings.freeze);

    return caches.outMeterL > 0.0f || caches.outMeterR > 0.0f || caches.tailMeter > 0.0f || caches.duckMeter > 0.0f ||
           spectrumActive || caches.tailLevel > 0.0f || caches.transientPulse > 0.0f || ripplesMoving;
}

bool decideRepaint(EditorCaches& caches, bool activity) {
    if (activity) {
        caches.idleFrames = 0;
        caches.animationFrame += 1;
        return true;
    }
    // The count stops at the limit that analysisWanted also tests. With a limit of 4, the fifth
    // idle tick in a row is the first not painted.
    if (caches.idleFrames >= kTrailingIdleFrames) return false;
    caches.idleFrames += 1;
    return true;
}

bool runFrameTick(PluginInstance& instance, int64_t nowCounter) {
    EditorCaches& caches = instance.editorCaches;
    ReverbEngine& engine = instance.engine;
    const float dt = frameSeconds(nowCounter, caches.lastTick, instance.perfFrequency);
    // Stored only after dt has used the old value; the other way round each tick would measure 0 s
    // and be raised to 0.004.
    caches.lastTick = nowCounter;

    FrameReadings readings;
    readings.duckReduction = meterValue(engine.duckReductionMeter);
    readings.wetLeft = meterValue(engine.wetLeftMeter);
    readings.wetRight = meterValue(engine.wetRightMeter);
    readings.wet = meterValue(engine.wetMeter);
    readings.inputPeak = meterValue(engine.inputPeakMeter);
    readings.space = engine.space;
    readings.decay = engine.decay;
    readings.distance = engine.distance;
    readings.bright = engine.bright;
    readings.predelayMs = engine.predelayMs;
    readings.freeze = engine.freeze;

    if (analysisWanted(caches, metersLive(readings))) engine.analyzeSpectrum();
    std::array<float, kDisplayBinCount> wet{};
    for (size_t b = 0; b < wet.size(); ++b) {
        const float level = engine.analyzer.wetSpectrum[b].load(std::memory_order_relaxed);
        wet[b] = std::isfinite(level) ? level : 0.0f;
    }

    bool activity = advanceAnimation(caches, readings, wet, dt);
    // A drag or an open value entry keeps the window painting without sound. The request flag
    // below is taken in a statement of its own, so it is cleared even when activity is already
    // true.
    activity = activity || instance.interaction.dragTarget != -1 || instance.interaction.valueEntryTarget >= 0;
    // A repaint asked for from another thread (automation, a program load) counts as activity.
    if (instance.repaintRequested.exchange(0, std::memory_order_acquire) != 0) activity = true;
    return decideRepaint(caches, activity);
}

}  // namespace editor
