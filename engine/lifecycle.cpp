// Construction defaults, preparation for a sample rate, and the snap to targets after a program
// change. Preparation is the only place that allocates.

#include <algorithm>
#include <cmath>

#include "engine/diffuser_tables.h"
#include "engine/primitives.h"
#include "engine/reverb_engine.h"
#include "engine/tank_tables.h"

namespace {

// Brings a reverb engine into a ready state for one sample rate: the rate is limited, buffers are
// sized and zeroed from it, and smoothed values start on their targets. The constructor fills the
// tank's rate and depth factors and then prepares at the default rate; a later prepare repeats
// everything except the default EQ bands. Buffers are built before updateCoefficients, which runs
// last. snapToTargets only moves smoothed values and tank delays, so audio already in the buffers
// stays.
constexpr float kDefaultSampleRate = 44100.0f;
constexpr float kMinSampleRate = 8000.0f;
constexpr float kMaxSampleRate = 384000.0f;
constexpr int32_t kMinAllpassLength = 16;

// A rate below 8000 gives 44100, not 8000. NaN fails every comparison, so the negated test catches
// it too; positive infinity passes the test and is capped at 384000.
float limitedRate(float rate) {
    if (!(rate >= kMinSampleRate)) return kDefaultSampleRate;  // also a non-finite rate
    return std::min(rate, kMaxSampleRate);
}

// Overwrites every element even when the size is unchanged, so preparing again leaves no old audio
// behind.
void resizeCleared(std::vector<float>& buffer, size_t length) {
    buffer.assign(length, 0.0f);
}

void prepareTank(ReverbEngine& engine, float fs, float r) {
    TankLines& t = engine.tankLines;
    const float fsPrime = std::max(fs, kMinSampleRate);
    int32_t total = 0;
    for (int k = 0; k < kTankLineCount; ++k) {
        const float base = kTankBaseLength44k[k] * r;
        engine.tankBaseLength[k] = base;
        // All lines share one memory block: line k owns length[k] samples from offset[k]. A base
        // of 1000 samples gets 512 + 2600 = 3112, leaving room for longer delays and modulation.
        t.offset[k] = total;
        t.length[k] = std::max(128, 512 + static_cast<int32_t>(2.6f * base));
        total += t.length[k];
    }
    resizeCleared(t.memory, static_cast<size_t>(total));
    const float dcPole = std::clamp(std::exp(-kTwoPi * 28.0f / fsPrime), 0.975f, 0.9997f);
    for (int k = 0; k < kTankLineCount; ++k) {
        t.writeIndex[k] = 0;
        t.currentDelay[k] = engine.tankBaseLength[k];
        t.targetDelay[k] = engine.tankBaseLength[k];
        t.phase1[k] = std::fmod(2.3999631f * static_cast<float>(k), kTwoPi);
        t.phase2[k] = std::fmod(1.4142135f * t.phase1[k] + 0.7320508f, kTwoPi);
        t.increment1[k] = 2.6389377f * t.rateFactor[k] / fsPrime;  // 0.42 Hz
        // An irrational ratio between the two rates keeps their combined sweep from settling into
        // a short repeating cycle.
        t.increment2[k] = 0.618034f * t.increment1[k];
        t.modDepth[k] = 3.2f * t.depthFactor[k];
        t.lowGain[k] = 0.82f;
        t.midGain[k] = 0.85f;
        t.highGain[k] = 0.72f;
        t.lowRelative[k] = 1.0f;
        t.highRelative[k] = 0.88f;
        t.airGain[k] = 0.88f;
        t.lowSplit[k] = onePoleLowPassGain(260.0f, fs, 0.004f, 0.42f);
        t.highSplit[k] = onePoleLowPassGain(3800.0f, fs, 0.05f, 0.85f);
        t.airSplit[k] = onePoleLowPassGain(8200.0f, fs, 0.12f, 0.88f);
        t.lowState[k] = 0.0f;
        t.highState[k] = 0.0f;
        t.airState[k] = 0.0f;
        t.dcInput[k] = 0.0f;
        t.dcOutput[k] = 0.0f;
        t.satState[k] = 0.0f;
        t.dcPole[k] = dcPole;
        // For a blocker of the form gain * (x - previous x) + pole * output, this gives unity gain
        // at half the sample rate. At 44100 Hz the pole is about 0.9960 and the gain 0.9980.
        t.dcGain[k] = (dcPole + 1.0f) / 2.0f;
    }
}

void prepareEarlyReflections(ReverbEngine& engine, float fs) {
    EarlyReflections& er = engine.earlyReflections;
    const auto length = static_cast<size_t>(std::max(256, 96 + static_cast<int32_t>(0.38f * fs)));
    resizeCleared(er.inputLeft, length);
    resizeCleared(er.inputRight, length);
    resizeCleared(er.lowPassedLeft, length);
    resizeCleared(er.lowPassedRight, length);
    er.writeIndex = 0;
    er.pattern = 0;
    er.lowLeft = er.lowRight = 0.0f;
    er.outLeft = er.outRight = 0.0f;
    er.lowCoef = onePoleLowPassGain(2400.0f, fs, 0.06f, 0.72f);
    engine.configureEarlyReflections(fs, 1.0f, 0.7f, 0);
}

void buildAllpass(ModAllpass& ap, float fs, float r, const AllpassLayout& layout) {
    const int32_t length = std::max(kMinAllpassLength, static_cast<int32_t>(layout.length44k * r));
    const float depth = layout.depth44k * r;
    // The margin keeps the sweep inside the limit of length - 6 that ModAllpass::read applies.
    // With a delay of 400 and a depth of 10.2, the buffer holds 11 + 24 + 400 = 435, so the limit
    // is 429 and the longest sweep 410.2.
    resizeCleared(ap.buffer, static_cast<size_t>(static_cast<int32_t>(std::ceil(depth)) + 24 + length));
    ap.writeIndex = 0;
    ap.baseDelay = static_cast<float>(length);
    // A feedback gain below 1 keeps the allpass stable.
    ap.gain = std::clamp(layout.gain, 0.0f, 0.82f);
    ap.phase = layout.phase;
    ap.increment = layout.rateHz * kTwoPi / fs;
    ap.depth = depth;
}

// Slots 0 to 3 hold the left input diffusers, 4 to 7 the right ones, 8 to 11 the extra and 12 to
// 15 the output diffusers. The right side has its own lengths, LFO rate and phase, so the two
// channels do not sweep in step.
void prepareAllpasses(ReverbEngine& engine, float fs, float r) {
    for (int stage = 0; stage < 4; ++stage) {
        const InputDiffuserStage& s = kInputDiffuserStages[static_cast<size_t>(stage)];
        const float leftPhase = std::fmod(static_cast<float>(stage) * kDiffuserPhaseStep, kTwoPi);
        const float rightPhase = std::fmod(leftPhase + kDiffuserRightPhaseOffset, kTwoPi);
        buildAllpass(engine.allpasses[static_cast<size_t>(stage)], fs, r,
                     {s.leftLength44k, kInputDiffuserGain, s.leftRateHz, s.depth44k, leftPhase});
        buildAllpass(engine.allpasses[static_cast<size_t>(stage + 4)], fs, r,
                     {s.rightLength44k, kInputDiffuserGain, s.leftRateHz * kDiffuserRightRateFactor, s.depth44k, rightPhase});
    }
    for (size_t i = 0; i < 4; ++i) {
        buildAllpass(engine.allpasses[8 + i], fs, r, kExtraDiffusers[i]);
        buildAllpass(engine.allpasses[12 + i], fs, r, kOutputDiffusers[i]);
    }
}

void preparePitchShifter(PitchShifter& shifter, float fs) {
    const auto length = static_cast<int32_t>(0.15f * fs);
    resizeCleared(shifter.buffer, static_cast<size_t>(length));
    shifter.writeIndex = 0;
    // The buffer spans two periods and the phases start half a period apart: at 44100 Hz, 6615
    // samples, a period of 3307 and phaseB at 1653.
    shifter.period = length / 2;
    shifter.phaseA = 0.0f;
    shifter.phaseB = static_cast<float>(shifter.period / 2);
}

void clearInputAndDynamicsState(ReverbEngine& engine) {
    engine.preHighPass.clearState();
    engine.preLowPass.clearState();
    engine.preEchoHighPassInput = {};
    engine.preEchoHighPassOutput = {};
    engine.preEchoLowPassState = {};
    engine.inputSatState = {};
    engine.inputDcInput = {};
    engine.inputDcOutput = {};
    engine.detectorPreviousInput = 0.0f;
    engine.detectorHighPass = 0.0f;
    engine.detectorLowPass = 0.0f;
    engine.fastEnvelope = 0.0f;
    engine.slowEnvelope = 0.0f;
    engine.duckEnvelope = 0.0f;
    engine.sideLowState = 0.0f;
    engine.silentSamples = 0;
}

}  // namespace

ReverbEngine::ReverbEngine() {
    // These factors must be set before prepare, because prepareTank reads them for the LFO
    // increments and depths and never sets them.
    tankLines.rateFactor = kTankRateFactor;
    tankLines.depthFactor = kTankDepthFactor;
    prepare(kDefaultSampleRate);
}

void ReverbEngine::prepare(float rate) {
    const float fs = limitedRate(rate);
    sampleRate = fs;
    const float r = fs / 44100.0f;

    prepareTank(*this, fs, r);
    prepareEarlyReflections(*this, fs);
    prepareAllpasses(*this, fs, r);

    resizeCleared(predelayLeft, static_cast<size_t>(64 + static_cast<int32_t>(0.5f * fs)));
    // predelayStep takes its length from the left buffer and indexes both with it, so the sizes
    // must match.
    resizeCleared(predelayRight, predelayLeft.size());
    predelayWrite = 0;

    // Milliseconds to samples: 20 ms at 48000 Hz is 960. Starting on the target avoids an audible
    // glide.
    smoothedPredelay = effectivePredelayMs() * 0.001f * fs;
    smoothedMix = mix;
    smoothedDistance = distance;
    smoothedWidth = width;
    shimmerHighPassInput = {};
    shimmerHighPassOutput = {};
    shimmerLowPassState = {};
    vintageLowPassState = {};

    clearInputAndDynamicsState(*this);
    preparePitchShifter(pitchLeft, fs);
    preparePitchShifter(pitchRight, fs);

    // Only the first preparation installs the default bands; a later rate change keeps the user's
    // bands and clears just the filter states.
    if (!defaultEqInstalled) {
        installDefaultEqBands();
        defaultEqInstalled = true;
    }
    for (Biquad& filter : eqFilters) filter.clearState();

    analyzer.resetForPreparation();
    updateCoefficients();
}

void ReverbEngine::snapToTargets() {
    // Runs before the copies below, so they take any target it has just changed.
    updateCoefficients();
    smoothedPredelay = effectivePredelayMs() * 0.001f * sampleRate.load();
    smoothedMix = mix;
    smoothedDistance = distance;
    smoothedWidth = width;
    for (int k = 0; k < kTankLineCount; ++k) tankLines.currentDelay[k] = tankLines.targetDelay[k];
}
