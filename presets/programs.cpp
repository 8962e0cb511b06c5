// Loading factory rows, stepping through them and RANDOM.

#include "presets/programs.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "engine/primitives.h"
#include "engine/reverb_engine.h"
#include "presets/factory_preset.h"

namespace {

// Centre frequencies in hertz, one per decay band and in ascending order. Factory rows carry only
// multipliers for these bands, so the centres in force after a load come from here.
constexpr std::array<float, kDecayBandCount> kDefaultDecayBandHz = {100.0f, 400.0f, 1500.0f, 5000.0f, 12000.0f};
constexpr int kRowEqGainCount = 6;  // the row's gains go to the six default post-EQ bands

// The settings a row does not necessarily carry, back to their start values; the row
// overwrites most of them afterwards.
void resetUnsavedSettings(ReverbEngine& engine) {
    engine.freeze = false;
    engine.preSync = 0;
    engine.preEcho = 0.0f;
    engine.erLevel = 1.0f;
    engine.diffusion = 0.65f;
    engine.preLowCutHz = 20.0f;
    engine.preHighCutHz = 20000.0f;
    engine.modRate = 1.0f;
    // A multiplier of 1.0 leaves a band's decay unscaled. copyRow later replaces the multipliers
    // but not the centres, so this loop is what undoes centres changed before the load.
    for (size_t band = 0; band < kDecayBandCount; ++band) {
        engine.decayBandFreq[band] = kDefaultDecayBandHz[band];
        engine.decayBandMult[band] = 1.0f;
    }
}

// States the audio thread owns; only cleared while no block runs.
void clearRunningStates(ReverbEngine& engine) {
    engine.inputSatState = {};
    engine.fastEnvelope = 0.0f;
    engine.slowEnvelope = 0.0f;
    engine.transientEnvelope = 0.0f;
    engine.duckEnvelope = 0.0f;
}

// Pulls each number into its engine range on the way in, so a row value outside it cannot reach
// the coefficient update: a decay of 2.0 would be stored as 1.65. It only stores settings; the
// caller has to run updateCoefficients afterwards.
void copyRow(ReverbEngine& engine, const FactoryPreset& row) {
    engine.model = row.model;
    engine.space = limited(row.space, 0.0f, 1.0f);
    engine.decay = limited(row.decay, 0.35f, 1.65f);
    engine.predelayMs = limited(row.predelayMs, 0.0f, 500.0f);
    engine.bright = limited(row.bright, 0.0f, 1.0f);
    engine.character = limited(row.character, 0.0f, 1.0f);
    engine.distance = limited(row.distance, 0.0f, 1.0f);
    engine.thickness = limited(row.thickness, 0.0f, 1.0f);
    engine.duck = limited(row.duck, 0.0f, 1.0f);
    engine.width = limited(row.width, 0.0f, 2.0f);
    engine.preSync = std::clamp(row.preSync, 0, 6);
    engine.preEcho = limited(row.preEcho, 0.0f, 0.7f);
    engine.erLevel = limited(row.erLevel, 0.0f, 2.0f);
    engine.diffusion = limited(row.diffusion, 0.0f, 1.0f);
    engine.preLowCutHz = limited(row.preLowCutHz, 20.0f, 600.0f);
    engine.preHighCutHz = limited(row.preHighCutHz, 1500.0f, 20000.0f);
    engine.modRate = limited(row.modRate, 0.25f, 4.0f);
    if (!engine.lockMix) engine.mix = limited(row.mix, 0.0f, 1.0f);
    for (size_t band = 0; band < kDecayBandCount; ++band) {
        engine.decayBandMult[band] = limited(row.decayMultipliers[band], 0.25f, 4.0f);
    }
    // Writes the gain alone. Frequency and the rest of each band stay as they are, which is why a
    // complete load installs the default bands first.
    for (size_t band = 0; band < kRowEqGainCount; ++band) {
        engine.eqBands[band].gainDb = limited(row.eqGains[band], -18.0f, 18.0f);
    }
}

// One real draw in [0, 1): a 32-bit output over 2^32.
double nextUnit(std::mt19937& generator) { return static_cast<double>(generator()) / 4294967296.0; }

float drawn(std::mt19937& generator, double offset, double scale, float lo, float hi) {
    return limited(static_cast<float>(offset + scale * nextUnit(generator)), lo, hi);
}

}  // namespace

// Takes 64 bits so that a wide index is compared before any narrowing: 4294967296 cut to 32 bits
// would be 0 and pass. factoryPreset indexes the table unchecked, so callers need this test first.
bool isFactoryProgram(int64_t index) { return index >= 0 && index < factoryPresetCount(); }

void loadFactoryProgram(ReverbEngine& engine, int32_t index, ProgramLoadScope scope) {
    if (!isFactoryProgram(index)) return;
    const bool complete = scope == ProgramLoadScope::Complete;
    resetUnsavedSettings(engine);
    // Has to come before copyRow, which puts the row's gains on the first six bands. With
    // ParametersOnly those gains land on whatever layout is current.
    if (complete) engine.installDefaultEqBands();
    if (complete) clearRunningStates(engine);
    engine.quietBlocks = 0;
    engine.silentSamples = 0;
    engine.updateCoefficients();
    copyRow(engine, factoryPreset(index));
    // The update recomputes everything from the current settings: one run after the last write.
    engine.updateCoefficients();
    // Follows the final update because the snap needs the new row's targets.
    if (complete) engine.snapToTargets();
}

// The current program must already be a row index. With 112 rows, Previous from 0 gives (0 + 111)
// % 112 = 111 and Next from 111 gives 0. Adding the count first keeps the dividend from going
// negative, since % would then give a negative result.
int32_t steppedProgram(int32_t current, ProgramStep step) {
    const int32_t count = factoryPresetCount();
    return step == ProgramStep::Previous ? (current + count - 1) % count : (current + 1) % count;
}

void randomizeSound(ReverbEngine& engine) {
    std::mt19937& g = programRandomGenerator();
    engine.model = std::uniform_int_distribution<int32_t>(0, 15)(g);
    engine.updateCoefficients();
    engine.space = drawn(g, 0.15, 0.75, 0.0f, 1.0f);
    engine.decay = drawn(g, 0.4, 2.6, 0.35f, 1.65f);
    engine.predelayMs = drawn(g, 0.0, 180.0, 0.0f, 500.0f);
    engine.bright = drawn(g, 0.1, 0.9, 0.0f, 1.0f);
    engine.character = drawn(g, 0.05, 0.9, 0.0f, 1.0f);
    engine.distance = drawn(g, 0.05, 0.9, 0.0f, 1.0f);
    engine.thickness = drawn(g, 0.05, 0.9, 0.0f, 1.0f);
    engine.duck = drawn(g, 0.0, 0.7, 0.0f, 1.0f);
    engine.width = drawn(g, 0.3, 1.5, 0.0f, 2.0f);
    // Set to zero instead of drawn, so that values left by a loaded row do not carry over into the
    // rolled sound.
    engine.preSync = 0;
    engine.preEcho = 0.0f;
    engine.erLevel = drawn(g, 0.6, 0.79999995, 0.0f, 2.0f);
    engine.diffusion = drawn(g, 0.35, 0.54999995, 0.0f, 1.0f);
    engine.preLowCutHz = drawn(g, 20.0, 240.0, 20.0f, 600.0f);
    engine.preHighCutHz = drawn(g, 6500.0, 13500.0, 1500.0f, 20000.0f);
    engine.modRate = drawn(g, 0.6, 0.9, 0.25f, 4.0f);
    // With LockMix on no number is drawn here, so the draws below take earlier numbers of the
    // sequence than they otherwise would.
    if (!engine.lockMix) engine.mix = drawn(g, 0.15, 0.54999995, 0.0f, 1.0f);
    for (size_t band = 0; band < kDecayBandCount; ++band) engine.decayBandMult[band] = drawn(g, 0.4, 1.6, 0.25f, 4.0f);
    // The clamp keeps the loop inside the band array whatever the stored count is; a count of zero
    // draws no gains.
    const int32_t bandsInUse = std::clamp(engine.eqBandCount.load(), 0, kEqBandSlots);
    for (int32_t band = 0; band < bandsInUse; ++band) {
        engine.eqBands[static_cast<size_t>(band)].gainDb = drawn(g, -8.0, 16.0, -18.0f, 18.0f);
    }
    engine.updateCoefficients();
}

std::mt19937& programRandomGenerator() {
    // A function-local static: constructed once, under the language's thread-safe initialization.
    static std::mt19937 generator(static_cast<std::mt19937::result_type>(std::random_device{}()));
    // Returned by reference so that each roll advances this one object; rolling from a copy would
    // repeat the same numbers.
    return generator;
}
