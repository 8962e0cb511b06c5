/*
 * Gathers what one frame of the EQ display needs into a single model value, so that drawing code
 * need not reach into the plugin instance. Bands, filter coefficients and decay bands come from
 * the engine, layer flags from the browser state, selection and crosshair from the interaction
 * state, and meters, spectra and ripples from the caches. Values that could upset drawing or
 * indexing are limited on the way. paintFrame draws from the result and also compares it with the
 * last painted frame to find what changed.
 */
#include "editor/eq_display_reader.h"

#include <algorithm>
#include <cmath>

#include "plugin/plugin_instance.h"

namespace editor {

namespace {

// Has to run before std::clamp, not after it: a NaN compares false with both limits, so clamp
// alone would let it through.
float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

void readBands(const ReverbEngine& engine, vector::EqDisplayModel& m) {
    // The loop below fills every slot, in use or not, so bandCount is what tells a reader of the
    // model where the live bands end.
    m.bandCount = std::clamp<int32_t>(engine.eqBandCount, 0, kEqBandSlots);
    for (size_t n = 0; n < static_cast<size_t>(kEqBandSlots); ++n) {
        const EqBand& band = engine.eqBands[n];
        const Biquad& filter = engine.eqFilters[n];
        vector::EqBandView& view = m.bands[n];
        view.enabled = band.enabled;
        view.type = band.type;
        view.freqHz = band.freqHz;
        view.gainDb = band.gainDb;
        view.q = band.q;
        view.b0 = filter.b0;
        view.b1 = filter.b1;
        view.b2 = filter.b2;
        view.a1 = filter.a1;
        view.a2 = filter.a2;
    }
    for (size_t k = 0; k < static_cast<size_t>(kDecayBandCount); ++k) {
        m.decayFreqHz[k] = engine.decayBandFreq[k];
        m.decayMultiplier[k] = engine.decayBandMult[k];
    }
    const float rate = engine.sampleRate;
    // A zero, negative, NaN or infinite rate becomes 44100, so calculations that divide by the
    // rate stay finite.
    m.sampleRate = rate > 0.0f && std::isfinite(rate) ? static_cast<double>(rate) : 44100.0;
}

void readCaches(const EditorCaches& caches, vector::EqDisplayModel& m) {
    m.displaySpectrum = caches.displaySpectrum;
    m.spectrumHistory = caches.spectrumHistory;
    // Kept a valid row number, from 0 to kSpectrumHistoryRows - 1, whatever the cache holds.
    m.spectrumHistoryIndex = std::clamp<int32_t>(caches.spectrumHistoryIndex, 0, kSpectrumHistoryRows - 1);
    m.outMeterL = finiteOr(caches.outMeterL, 0.0f);
    m.outMeterR = finiteOr(caches.outMeterR, 0.0f);
    m.tailMeter = finiteOr(caches.tailMeter, 0.0f);
    // For example, 1.7 becomes 1 and NaN becomes 0. The three meters above are only made finite
    // and keep their range.
    m.tailLevel = std::clamp(finiteOr(caches.tailLevel, 0.0f), 0.0f, 1.0f);
    m.transientPulse = std::clamp(finiteOr(caches.transientPulse, 0.0f), 0.0f, 1.0f);
    for (size_t i = 0; i < static_cast<size_t>(kRippleCount); ++i) {
        const Ripple& ripple = caches.ripples[i];
        m.ripples[i] = {ripple.radius, ripple.maxRadius, ripple.intensity, ripple.tint, ripple.active != 0};
    }
}

}  // namespace

vector::EqDisplayModel readEqDisplayModel(const PluginInstance& instance) {
    vector::EqDisplayModel m;
    const ReverbEngine& engine = instance.engine;
    readBands(engine, m);
    m.space = engine.space;
    m.decay = engine.decay;
    m.freeze = engine.freeze;

    const EditorBrowserState& browser = instance.browser;
    m.theme = browser.theme;
    m.showDecayCurve = browser.showDecayCurve != 0;
    m.showPostCurve = browser.showPostCurve != 0;
    m.showSpectrum = browser.showSpectrum != 0;
    // Only read here. paintFrame clears the instance's own flag once the curves have been rebuilt.
    m.curvesDirty = browser.curvesDirty != 0;

    const EditorInteractionState& in = instance.interaction;
    m.selectedBand = in.selectedBand;
    m.hoverNode = in.hoverNode;
    m.dragTarget = in.dragTarget;
    m.crosshairActive = in.crosshairActive != 0;
    m.crosshairX = in.crosshairX;
    m.crosshairY = in.crosshairY;

    readCaches(instance.editorCaches, m);
    return m;
}

}  // namespace editor
