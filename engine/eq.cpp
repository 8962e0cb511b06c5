// Post-EQ band management and the two response queries the editor draws.

#include "engine/reverb_engine.h"

#include "engine/biquad_design.h"
#include "engine/decay_eq.h"
#include "engine/primitives.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace {

struct DefaultBand {
    int32_t type;
    float freqHz;
    float q;
};

// The default shelf Q is 0.707, the value every saved project carries.
constexpr DefaultBand kDefaultBands[] = {
    {kEqLowShelf, 60.0f, 0.707f},  {kEqBell, 250.0f, 1.0f},  {kEqBell, 850.0f, 1.4f},
    {kEqBell, 2800.0f, 1.4f},      {kEqBell, 6500.0f, 1.0f}, {kEqHighShelf, 14000.0f, 0.707f},
};
constexpr int kDefaultBandCount = static_cast<int>(std::size(kDefaultBands));


// Number of slots the block process may visit, whatever a concurrent writer left in the count.
int activeBandCount(int32_t count) {
    if (count < 0) {
        return 0;
    }
    return count > kEqBandSlots ? kEqBandSlots : count;
}

void fillBand(EqBand& band, bool enabled, int32_t type, float freqHz, float gainDb, float q) {
    band.type = type;
    band.freqHz = freqHz;
    band.gainDb = gainDb;
    band.q = q;
    band.enabled = enabled;
}

} // namespace

void ReverbEngine::installDefaultEqBands() {
    eqBandCount = kDefaultBandCount;
    for (int slot = 0; slot < kEqBandSlots; ++slot) {
        EqBand& band = eqBands[static_cast<std::size_t>(slot)];
        if (slot < kDefaultBandCount) {
            const DefaultBand& preset = kDefaultBands[slot];
            fillBand(band, true, preset.type, preset.freqHz, 0.0f, preset.q);
        } else {
            fillBand(band, false, kEqBell, 1000.0f, 0.0f, 1.0f);
        }
        eqFilters[static_cast<std::size_t>(slot)].clearState();
    }
}

int32_t ReverbEngine::addEqBand(float freqHz, float gainDb, float q) {
    const int32_t count = eqBandCount;
    if (count >= kEqBandSlots || count < 0) {
        return -1;
    }
    if (!std::isfinite(freqHz) || !std::isfinite(gainDb) || !std::isfinite(q)) {
        return -1;
    }
    // The freed slot above the count is disabled, so the block process skips it until the
    // band is complete and designed; only then is it switched on.
    eqBandCount = count + 1;
    EqBand& band = eqBands[static_cast<std::size_t>(count)];
    Biquad& filter = eqFilters[static_cast<std::size_t>(count)];
    fillBand(band, false, kEqBell, limited(freqHz, 20.0f, 20000.0f), limited(gainDb, -18.0f, 18.0f),
             limited(q, 0.2f, 10.0f));
    filter.clearState();
    designBiquad(filter, biquadKindForBandType(band.type), band.freqHz, band.gainDb, band.q, sampleRate);
    band.enabled = true;
    updateCoefficients();
    return count;
}

bool ReverbEngine::removeEqBand(int32_t index) {
    const int32_t count = eqBandCount;
    if (index < 0 || index >= count || count <= 1 || count > kEqBandSlots) {
        return false;
    }
    // Each band above moves down together with its filter, so its state carries on.
    for (int32_t slot = index; slot + 1 < count; ++slot) {
        eqBands[static_cast<std::size_t>(slot)] = eqBands[static_cast<std::size_t>(slot + 1)];
        eqFilters[static_cast<std::size_t>(slot)] = eqFilters[static_cast<std::size_t>(slot + 1)];
    }
    eqBandCount = count - 1;
    eqBands[static_cast<std::size_t>(count - 1)].enabled = false;
    eqFilters[static_cast<std::size_t>(count - 1)].clearState();
    updateCoefficients();
    return true;
}

float ReverbEngine::eqResponseDb(float freqHz) const {
    const double w = 2.0 * std::numbers::pi * static_cast<double>(freqHz) / static_cast<double>(sampleRate);
    double sumDb = 0.0;
    const int count = activeBandCount(eqBandCount);
    for (int slot = 0; slot < count; ++slot) {
        if (!eqBands[static_cast<std::size_t>(slot)].enabled) {
            continue;
        }
        const Biquad& f = eqFilters[static_cast<std::size_t>(slot)];
        sumDb += biquadResponseDb(f.b0, f.b1, f.b2, f.a1, f.a2, w);
    }
    return static_cast<float>(sumDb);
}

float ReverbEngine::decayMultiplierAt(float freqHz) const {
    DecayBands bands;
    for (std::size_t k = 0; k < static_cast<std::size_t>(kDecayBandCount); ++k) {
        bands.freqHz[k] = decayBandFreq[k];
        bands.multiplier[k] = decayBandMult[k];
    }
    return decayMultiplier(freqHz, bands);
}
