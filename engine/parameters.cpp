// The engine's direct setters and getters (used by the editor, the programs and the chunk) and
// the tempo-synced pre-delay. A setter stores its value after limiting it; a non-finite value
// is rejected and changes nothing. Band indices are checked as unsigned, so negative ones are
// out of range.

#include "engine/reverb_engine.h"

#include "engine/pre_sync.h"
#include "engine/primitives.h"

#include <cmath>
#include <cstddef>

namespace {


// Connects the parameter fields to the coefficient update. Setters for space, decay, bright,
// character and the decay and EQ bands call updateCoefficients() after a successful store; those
// for pre-delay, distance, thickness, duck, width and mix only store. Band getters answer an
// invalid index with a fixed default instead of reading the array. effectivePredelayMs chooses
// between the stored time and one derived from the host tempo.
bool isEqBand(int32_t band) {
    return static_cast<uint32_t>(band) < static_cast<uint32_t>(kEqBandSlots);
}

bool isDecayBand(int32_t band) {
    return static_cast<uint32_t>(band) < static_cast<uint32_t>(kDecayBandCount);
}

// Stores `value` limited to lo..hi; false (nothing stored) when it is not finite.
bool storeLimited(Relaxed<float>& field, float value, float lo, float hi) {
    // This test has to come before the limiting: limited() lets a NaN through and would turn an
    // infinity into lo or hi.
    if (!std::isfinite(value)) {
        return false;
    }
    field = limited(value, lo, hi);
    return true;
}

} // namespace

void ReverbEngine::setSpace(float value) {
    if (storeLimited(space, value, 0.0f, 1.0f)) {
        updateCoefficients();
    }
}

void ReverbEngine::setDecay(float value) {
    if (storeLimited(decay, value, 0.35f, 1.65f)) {
        updateCoefficients();
    }
}

void ReverbEngine::setPredelayMs(float milliseconds) {
    storeLimited(predelayMs, milliseconds, 0.0f, 500.0f);
}

void ReverbEngine::setBright(float value) {
    if (storeLimited(bright, value, 0.0f, 1.0f)) {
        updateCoefficients();
    }
}

void ReverbEngine::setCharacter(float value) {
    if (storeLimited(character, value, 0.0f, 1.0f)) {
        updateCoefficients();
    }
}

void ReverbEngine::setDistance(float value) {
    storeLimited(distance, value, 0.0f, 1.0f);
}

void ReverbEngine::setThickness(float value) {
    storeLimited(thickness, value, 0.0f, 1.0f);
}

void ReverbEngine::setDuck(float value) {
    storeLimited(duck, value, 0.0f, 1.0f);
}

void ReverbEngine::setWidth(float value) {
    storeLimited(width, value, 0.0f, 2.0f);
}

void ReverbEngine::setMix(float value) {
    // While lockMix is set the stored mix stays as it is, whatever value arrives.
    if (lockMix) {
        return;
    }
    storeLimited(mix, value, 0.0f, 1.0f);
}

void ReverbEngine::setDecayBandMultiplier(int32_t band, float multiplier) {
    // The band test must stay on the left of &&, since the right side already indexes the array. A
    // multiplier of 5 is stored as 4 and still triggers the update.
    if (isDecayBand(band) && storeLimited(decayBandMult[static_cast<std::size_t>(band)], multiplier, 0.25f, 4.0f)) {
        updateCoefficients();
    }
}

float ReverbEngine::decayBandMultiplier(int32_t band) const {
    return isDecayBand(band) ? decayBandMult[static_cast<std::size_t>(band)].load() : 1.0f;
}

void ReverbEngine::setDecayBandFrequency(int32_t band, float hz) {
    if (isDecayBand(band) && storeLimited(decayBandFreq[static_cast<std::size_t>(band)], hz, 20.0f, 20000.0f)) {
        updateCoefficients();
    }
}

float ReverbEngine::decayBandFrequency(int32_t band) const {
    return isDecayBand(band) ? decayBandFreq[static_cast<std::size_t>(band)].load() : 1000.0f;
}

void ReverbEngine::setEqBandGain(int32_t band, float gainDb) {
    if (isEqBand(band) && storeLimited(eqBands[static_cast<std::size_t>(band)].gainDb, gainDb, -18.0f, 18.0f)) {
        updateCoefficients();
    }
}

float ReverbEngine::eqBandGain(int32_t band) const {
    return isEqBand(band) ? eqBands[static_cast<std::size_t>(band)].gainDb.load() : 0.0f;
}

void ReverbEngine::setEqBandFrequency(int32_t band, float hz) {
    if (isEqBand(band) && storeLimited(eqBands[static_cast<std::size_t>(band)].freqHz, hz, 20.0f, 20000.0f)) {
        updateCoefficients();
    }
}

float ReverbEngine::eqBandFrequency(int32_t band) const {
    return isEqBand(band) ? eqBands[static_cast<std::size_t>(band)].freqHz.load() : 1000.0f;
}

void ReverbEngine::setEqBandQ(int32_t band, float q) {
    if (isEqBand(band) && storeLimited(eqBands[static_cast<std::size_t>(band)].q, q, 0.2f, 10.0f)) {
        updateCoefficients();
    }
}

float ReverbEngine::eqBandQ(int32_t band) const {
    return isEqBand(band) ? eqBands[static_cast<std::size_t>(band)].q.load() : 1.0f;
}

void ReverbEngine::setEqBandType(int32_t band, int32_t type) {
    // Stored as given; a code outside 0..5 is processed as a bell.
    if (isEqBand(band)) {
        eqBands[static_cast<std::size_t>(band)].type = type;
        updateCoefficients();
    }
}

int32_t ReverbEngine::eqBandType(int32_t band) const {
    return isEqBand(band) ? eqBands[static_cast<std::size_t>(band)].type.load() : 0;
}

float ReverbEngine::effectivePredelayMs() const {
    // Read once, so the test and the division lookup below use the same value.
    const int32_t sync = preSync;
    if (sync <= 0) {
        return predelayMs;
    }
    const double hostBpm = hostTempo;
    // A tempo outside 20 to 350, or a NaN, which fails both comparisons, counts as 120 bpm.
    const double tempo = (hostBpm >= 20.0 && hostBpm <= 350.0) ? hostBpm : 120.0;
    // One beat lasts 60000 / tempo ms: 1/8D at 120 bpm gives 0.75 * 500 = 375 ms. A sync value
    // above 6 is treated as 1/4.
    const float ms = static_cast<float>(preSyncDivision(sync).beats * 60000.0 / tempo);
    // Slow tempos can exceed the range: 1/4 at 100 bpm is 600 ms and becomes 500, the same upper
    // limit setPredelayMs applies.
    return limited(ms, 0.0f, 500.0f);
}
