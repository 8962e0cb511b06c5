/*
 * Gathers what the kernels need for one block into a single struct: engine settings, filter
 * coefficients, saturation amounts and model switches, along with the tank's per-line values. The
 * kernels then work from fixed values for the whole block instead of deriving them per sample. The
 * engine is only read here. Some results build on fields filled earlier in the same call, such as
 * the model switches on the model and the transient depth on the duck amount, so the order of
 * assignments matters.
 */
#include <algorithm>

#include "engine/block_process.h"
#include "engine/primitives.h"

namespace {

constexpr int32_t kVintageModel = 5;
constexpr int32_t kSpaceModel = 6;
constexpr int32_t kShimmerModel = 7;
constexpr int32_t kCrystalModel = 13;
constexpr int32_t kNebulaModel = 14;

// Shimmer feedback gains a and b of the models that have a shimmer, before shimmerDecayGain.
bool shimmerGains(int32_t model, float& a, float& b) {
    // Models without a shimmer get zero gains as well as false, so the products formed from a and
    // b are zero too.
    switch (model) {
        case kShimmerModel: a = 0.27f; b = 0.23f; return true;
        case kCrystalModel: a = 0.14f; b = 0.12f; return true;
        case kNebulaModel: a = 0.17f; b = 0.15f; return true;
        default: a = 0.0f; b = 0.0f; return false;
    }
}

// Copies the line settings into the block's own arrays and adds two derived values per line.
void snapshotTank(const TankLines& lines, TankCoefficients& tank) {
    for (int k = 0; k < kTankLineCount; ++k) {
        tank.targetDelay[k] = lines.targetDelay[k];
        tank.increment1[k] = lines.increment1[k];
        tank.increment2[k] = lines.increment2[k];
        tank.modDepth[k] = lines.modDepth[k];
        tank.midGain[k] = lines.midGain[k];
        tank.lowRelative[k] = lines.lowRelative[k];
        // Computed from the copy just made, so the two stored values always belong together.
        tank.lowRelativeMinusOne[k] = tank.lowRelative[k] - 1.0f;
        tank.highRelative[k] = lines.highRelative[k];
        tank.airGain[k] = lines.airGain[k];
        tank.dcPole[k] = lines.dcPole[k];
        tank.dcGain[k] = lines.dcGain[k];
        // Keeps the longest delay 8 samples short of the line's length: a length of 4096 gives
        // 4088.
        tank.maxDelay[k] = static_cast<float>(lines.length[k] - 8);
    }
}

// Packs the enabled bands to the front in slot order. With a count of 3 and band 1 disabled,
// eqSlots starts with 0, 2 and eqSlotCount is 2. BlockState uses these slot numbers both to load
// and to store filter states, so a skipped band's state stays as it was.
void snapshotEqSlots(const ReverbEngine& engine, BlockConstants& constants) {
    // The clamp keeps the slot index inside the band array whatever count is stored.
    const int32_t count = std::clamp(engine.eqBandCount.load(), 0, kEqBandSlots);
    constants.eqSlotCount = 0;
    for (int32_t slot = 0; slot < count; ++slot) {
        if (!engine.eqBands[static_cast<size_t>(slot)].enabled) continue;
        const auto n = static_cast<size_t>(constants.eqSlotCount++);
        constants.eqSlots[n] = slot;
        constants.eqCoefficients[n] = StereoBiquadCoefficients::of(engine.eqFilters[static_cast<size_t>(slot)]);
    }
}

}  // namespace

void computeBlockConstants(const ReverbEngine& engine, int32_t pdTarget, bool freeze, BlockConstants& c) {
    const float fs = engine.sampleRate;
    // The shimmer, vintage and extra diffuser switches below test this copy, so they agree on one
    // model for the block.
    c.model = engine.model;
    c.freeze = freeze;
    c.pdTarget = static_cast<float>(pdTarget);

    // Times are passed in seconds: 0.005 is 5 ms.
    c.attack5ms = timeConstantCoefficient(fs, 0.005f);
    c.release145ms = timeConstantCoefficient(fs, 0.145f);
    c.release245ms = timeConstantCoefficient(fs, 0.245f);
    c.fastAttack = timeConstantCoefficient(fs, 0.0018f);
    c.fastRelease = timeConstantCoefficient(fs, 0.032f);
    c.slowAttack = timeConstantCoefficient(fs, 0.028f);
    c.slowRelease = timeConstantCoefficient(fs, 0.190f);
    c.transientAttack = timeConstantCoefficient(fs, 0.003f);
    c.transientRelease = timeConstantCoefficient(fs, 0.090f);

    c.vintageLowPass = onePoleLowPassGain(7500.0f, fs, 0.15f, 0.9f);
    c.shimmerLowPass = onePoleLowPassGain(5800.0f, fs, 0.12f, 0.85f);
    c.preEchoLowPass = onePoleLowPassGain(6200.0f, fs, 0.12f, 0.88f);
    c.detectorLowPass = onePoleLowPassGain(4500.0f, fs, 0.1f, 0.85f);
    c.sideLowPass = onePoleLowPassGain(110.0f, fs, 0.003f, 0.25f);

    c.shimmerHighPassPole = highPassPole(350.0f, fs, 0.85f, 0.996f);
    // Halfway between the pole and 1, so a pole of 0.99 gives 0.995. This is the gain that brings
    // a one-pole high-pass with its zero at DC to unity at half the sample rate.
    c.shimmerHighPassGain = (c.shimmerHighPassPole + 1.0f) / 2.0f;
    c.preEchoHighPassPole = highPassPole(220.0f, fs, 0.85f, 0.996f);
    c.preEchoHighPassGain = (c.preEchoHighPassPole + 1.0f) / 2.0f;
    c.inputDcPole = highPassPole(20.0f, fs, 0.99f, 0.9998f);
    c.inputDcGain = (c.inputDcPole + 1.0f) / 2.0f;
    c.detectorHighPassPole = highPassPole(300.0f, fs, 0.8f, 0.995f);

    const float thickness = engine.thickness;
    c.inputSatPre = std::clamp(thickness * 0.032f + engine.inSatPre.load(), 0.0f, 0.075f);
    // Thickness scales the drive: at 1 the factor is 1.95, so an inSatDrive above about 1.33 meets
    // the 2.6 ceiling.
    c.inputSatDrive = std::clamp((thickness * 0.95f + 1.0f) * engine.inSatDrive.load(), 0.25f, 2.6f);
    // Thickness from 0 to 1 spans exactly the range 0.5 to 0.85.
    c.inputSatBlend = std::clamp(thickness * 0.35f + 0.5f, 0.5f, 0.85f);
    c.tankSatDrive = std::clamp(thickness * 1.4f + engine.tankSatDrive.load(), 0.25f, 2.8f);
    c.tankSatBlend = std::clamp(thickness * 0.45f + engine.tankSatBlend.load(), 0.14f, 0.72f);

    c.duck = engine.duck;
    // Ducking deepens the transient effect, from half of transientAmount at duck 0 to twice it at
    // duck 1; freeze turns it off.
    c.transientDepth = freeze ? 0.0f : (c.duck * 1.5f + 0.5f) * engine.transientAmount.load();

    c.highPassOn = engine.preLowCutHz.load() > 22.0f;
    c.lowPassOn = engine.preHighCutHz.load() < 19500.0f;
    c.preHighPass = StereoBiquadCoefficients::of(engine.preHighPass);
    c.preLowPass = StereoBiquadCoefficients::of(engine.preLowPass);

    c.preEcho = engine.preEcho;
    c.erLevel = engine.erLevel;
    c.mix = engine.mix;
    c.distance = engine.distance;
    c.width = engine.width;
    c.modelErGain = engine.modelErGain;
    c.modelTankGain = engine.modelTankGain;
    c.outputGainComp = engine.outputGainComp;

    float a = 0.0f;
    float b = 0.0f;
    // Must run before the products below, because it fills a and b.
    c.shimmerOn = shimmerGains(c.model, a, b);
    const float g = engine.shimmerDecayGain;
    c.shimmerA = a * g;
    c.shimmerB = b * g;
    c.vintageOn = c.model == kVintageModel;
    c.extraDiffusersOn = c.model == kSpaceModel;

    snapshotEqSlots(engine, c);
    c.earlyTaps = EarlyTapLayout::of(engine.earlyReflections);
    snapshotTank(engine.tankLines, c.tank);
}
