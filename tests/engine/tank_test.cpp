/*
 * Tests the sixteen-line feedback tank in two ways: whole renders through the engine, which judge
 * behaviour such as freezing and limiting, and single tank samples run with hand-set constants on
 * prepared line memory. A scalar version of the tank step is the reference that each available
 * SIMD level must equal exactly, and renders in different block sizes must agree just as strictly.
 * The allpass stages are checked by comparing batched reads plus commit with their one-call
 * process, and the pitch shifter is driven on its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/block_process.h"
#include "engine/allpass_reads.h"
#include "engine/primitives.h"
#include "engine/tank.h"
#include "engine/tank_tables.h"
#include "engine_test_support.h"

namespace {

// Scans the memory of all lines at once. A NaN sample is passed over, because std::max keeps its
// first argument when the comparison is false.
float tankPeak(const ReverbEngine& engine) {
    float peak = 0.0f;
    for (float v : engine.tankLines.memory) peak = std::max(peak, std::fabs(v));
    return peak;
}

// Silence means exact zeros, and an empty buffer counts as silent too.
bool isSilent(const std::vector<float>& buffer) {
    return std::all_of(buffer.begin(), buffer.end(), [](float v) { return v == 0.0f; });
}

TEST(Tank, FreezeKeepsTheTailCirculating) {
    double frozenRatio = 0.0;
    double freeRatio = 0.0;
    for (bool frozen : {true, false}) {
        auto engine = makeEngine();
        engine->mix = 1.0f;
        engine->snapToTargets();
        render(*engine, noise(9600, 0.5f));
        engine->freeze = frozen;
        engine->updateCoefficients();
        const StereoSignal out = render(*engine, StereoSignal(96000));
        // Compares the last tenth of the silent render with its first tenth, so the result
        // measures decay and not loudness.
        const double ratio = energyOf(out, 86400, 96000) / energyOf(out, 0, 9600);
        (frozen ? frozenRatio : freeRatio) = ratio;
    }
    EXPECT_GT(frozenRatio, 0.5);  // 0.9992 per pass and the 24 Hz blockers only
    EXPECT_LT(freeRatio, 1e-3);
}

// Both engines first take in the same noise, so their lines start equal. They can stay exactly
// equal under different inputs only if no input sample enters the frozen tank.
TEST(Tank, FreezeShutsTheInputOut) {
    auto quiet = makeEngine();
    auto loud = makeEngine();
    for (auto* engine : {quiet.get(), loud.get()}) {
        render(*engine, noise(4800, 0.5f));
        engine->freeze = true;
        engine->updateCoefficients();
    }
    render(*quiet, StereoSignal(4800));
    render(*loud, noise(4800, 0.9f, 77u));
    EXPECT_EQ(quiet->tankLines.memory, loud->tankLines.memory);
}

TEST(Tank, WrittenSamplesStayWithinTheSafetyLimit) {
    for (int32_t model : {1, 7, 15}) {
        auto engine = makeEngine();
        engine->model = model;
        engine->thickness = 1.0f;
        engine->space = 1.0f;
        engine->decay = 1.65f;
        engine->snapToTargets();
        render(*engine, noise(9600, 1000.0f));
        // One float step above 2.5 is allowed for rounding. The lower bound on the next line keeps
        // a tank that stayed silent from passing.
        EXPECT_LE(tankPeak(*engine), std::nextafter(2.5f, 3.0f)) << "model " << model;
        EXPECT_GT(tankPeak(*engine), 0.1f);
    }
}

TEST(Tank, ShiftersRunOnlyForTheShimmerModels) {
    for (int32_t model = 0; model < 16; ++model) {
        auto engine = makeEngine();
        engine->model = model;
        engine->snapToTargets();
        render(*engine, noise(6000, 0.5f));
        const bool shimmer = model == 7 || model == 13 || model == 14;
        EXPECT_EQ(!isSilent(engine->pitchLeft.buffer), shimmer) << "model " << model;
        EXPECT_EQ(!isSilent(engine->pitchRight.buffer), shimmer) << "model " << model;
        // The write index shows that a shifter was never stepped at all, which a silent buffer
        // alone would not prove.
        EXPECT_EQ(engine->pitchLeft.writeIndex != 0, shimmer) << "model " << model;
    }
}

// Runs single tank samples with chosen delays and a marker placed in the line memory.
class TankRead : public ::testing::Test {
protected:
    void SetUp() override {
        engine = makeEngine();
        std::fill(engine->tankLines.memory.begin(), engine->tankLines.memory.end(), 0.0f);
        computeBlockConstants(*engine, 0, false, constants);
        // Must follow computeBlockConstants, which fills the constants. Without modulation the
        // read point is exactly the delay a test sets.
        constants.tank.modDepth.fill(0.0f);
    }

    // Counts back from the slot about to be written, wrapping within the line, so a read with a
    // delay of back samples lands on the marker.
    void placeMarker(int line, int back, float value) {
        TankLines& t = engine->tankLines;
        t.memory[static_cast<size_t>(t.offset[line] + slotBehind(t.writeIndex[line], back, t.length[line]))] = value;
    }

    // Sets both values because each step moves the current delay only a small fraction towards its
    // target; changing the target alone would leave the read near the old delay.
    void setDelay(float samples) {
        constants.tank.targetDelay.fill(samples);
        engine->tankLines.currentDelay.fill(samples);
    }

    std::unique_ptr<ReverbEngine> engine;
    BlockConstants constants;
};

TEST_F(TankRead, NeverComesCloserThanFourSamples) {
    setDelay(0.0f);
    placeMarker(0, 4, 1.0f);
    const StereoSample out = runTank(*engine, constants, {}, 1.0f);
    // The zero delay is raised to 4, a whole number, so interpolation returns the marker itself
    // and the output is 0.54 * 1.
    EXPECT_FLOAT_EQ(out.left, 0.54f);
    EXPECT_EQ(out.right, 0.0f);
}

TEST_F(TankRead, NeverReachesPastTheBufferEnd) {
    setDelay(1e9f);
    const int32_t length = engine->tankLines.length[2];
    placeMarker(2, length - 8, 1.0f);
    const StereoSample out = runTank(*engine, constants, {}, 1.0f);
    EXPECT_FLOAT_EQ(out.left, -0.54f);  // line 2 enters the left output inverted
}

TEST_F(TankRead, OddLinesFormTheRightOutput) {
    setDelay(100.0f);
    placeMarker(1, 100, 1.0f);
    placeMarker(3, 100, 0.5f);
    const StereoSample out = runTank(*engine, constants, {}, 1.0f);
    EXPECT_EQ(out.left, 0.0f);
    EXPECT_FLOAT_EQ(out.right, 0.54f * 0.5f);
}

// The tank step written out line by line in plain scalar code, as the reference for the
// lane implementations.
StereoSample referenceTankStep(TankLines& t, const BlockConstants& c, StereoSample input, float tg) {
    std::array<float, 16> r{};
    // All sixteen reads finish before any line is written, since each line's new sample depends on
    // every read through the mixing matrix.
    for (int k = 0; k < 16; ++k) {
        // Glides by 0.15 % of the remaining distance: from 100 towards 200 the first step gives
        // 100.15.
        t.currentDelay[k] = t.currentDelay[k] + (c.tank.targetDelay[k] - t.currentDelay[k]) * 0.0015f;
        t.phase1[k] = t.phase1[k] + c.tank.increment1[k];
        if (t.phase1[k] >= kTwoPi) t.phase1[k] -= kTwoPi;
        t.phase2[k] = t.phase2[k] + c.tank.increment2[k];
        if (t.phase2[k] >= kTwoPi) t.phase2[k] -= kTwoPi;
        // The weights add up to 1, so the swing stays at about modDepth samples either side of the
        // current delay.
        const float m = 0.22f * fastSin(t.phase2[k]) + 0.78f * fastSin(t.phase1[k]);
        const float d = std::clamp(m * c.tank.modDepth[k] + t.currentDelay[k], 4.0f, static_cast<float>(t.length[k] - 8));
        r[static_cast<size_t>(k)] = catmullRomRead(t.memory.data() + t.offset[k], t.length[k], t.writeIndex[k], d);
    }
    const StereoSample out{0.54f * (r[0] - r[2] + r[4] - r[6] + r[8] - r[10] + r[12] - r[14]),
                           0.54f * (r[1] - r[3] + r[5] - r[7] + r[9] - r[11] + r[13] - r[15])};
    // The outputs above use the unmixed reads; the mixing then overwrites this copy in place.
    std::array<float, 16> f = r;
    hadamardMix16(f);
    for (int k = 0; k < 16; ++k) {
        float v;
        if (c.freeze) {
            // While frozen, the input, the tone filters and the saturator are all bypassed and
            // their states stand still. Only the 0.9992 factor and the DC blocker take energy
            // away.
            v = dcBlock(0.9992f * f[static_cast<size_t>(k)], t.dcInput[k], t.dcOutput[k], c.tank.dcPole[k], c.tank.dcGain[k]);
        } else {
            // Even lines take the left input and odd lines the right, each with its own sign.
            const float x = f[static_cast<size_t>(k)] + 0.5f * tg * kTankInjectionSign[static_cast<size_t>(k)] * (k % 2 == 0 ? input.left : input.right);
            v = dcBlock(x, t.dcInput[k], t.dcOutput[k], c.tank.dcPole[k], c.tank.dcGain[k]) * c.tank.midGain[k];
            // The one-pole state holds what lies below the split, and only the remainder is
            // scaled, so a highRelative of 1 leaves the sample as it was. The air band below works
            // the same way.
            t.highState[k] = t.highState[k] + (v - t.highState[k]) * t.highSplit[k];
            v = (v - t.highState[k]) * c.tank.highRelative[k] + t.highState[k];
            t.lowState[k] = t.lowState[k] + (v - t.lowState[k]) * t.lowSplit[k];
            // Adds or removes part of the low band: lowRelative 1 changes nothing, 0.5 takes half
            // of it away.
            v = v + (c.tank.lowRelative[k] - 1.0f) * t.lowState[k];
            t.airState[k] = t.airState[k] + (v - t.airState[k]) * t.airSplit[k];
            v = (v - t.airState[k]) * c.tank.airGain[k] + t.airState[k];
            // Runs even when the blend is 0, because its state has to follow the signal from
            // sample to sample.
            const float s = adaaTanh(t.satState[k], v, c.tankSatDrive);
            v = v + (s - v) * c.tankSatBlend;
        }
        // Samples up to 2.2 pass untouched. Since 0.4 is 1 / 2.5, a clipper output of at most 1
        // keeps the stored value within 2.5.
        if (std::fabs(v) > 2.2f) v = 2.5f * softClip(0.4f * v);
        t.memory[static_cast<size_t>(t.offset[k] + t.writeIndex[k])] = v;
        if (++t.writeIndex[k] >= t.length[k]) t.writeIndex[k] = 0;
    }
    return out;
}

TEST(Tank, EveryLaneWidthStepEqualsTheScalarSteps) {
    for (SimdLevel level : availableSimdLevels()) {
        SCOPED_TRACE(simdLevelName(level));
        for (bool frozen : {false, true}) {
            auto engine = makeEngine();
            engine->simdLevel = level;
            engine->thickness = 0.8f;
            engine->character = 1.0f;
            engine->freeze = frozen;
            engine->snapToTargets();
            render(*engine, noise(3000, 0.8f));
            BlockConstants c;
            computeBlockConstants(*engine, 0, frozen, c);
            // Copied after the warm-up render, so both sides start from the same filled lines,
            // phases and filter states.
            TankLines reference = engine->tankLines;
            const StereoSignal in = noise(20000, 20.0f, 5u);  // loud: saturator and limiter both engage
            for (size_t i = 0; i < in.frames(); ++i) {
                // Follows the input level from 0.68 at silence to 1.0 at full scale, so the gain
                // differs from sample to sample.
                const float tg = 0.68f + 0.32f * std::fabs(in.left[i]) / 20.0f;
                const StereoSample a = runTank(*engine, c, {in.left[i], in.right[i]}, tg);
                const StereoSample b = referenceTankStep(reference, c, {in.left[i], in.right[i]}, tg);
                // Stops at the first difference: feedback would carry it into all later samples.
                ASSERT_EQ(a.left, b.left) << "sample " << i << (frozen ? " frozen" : "");
                ASSERT_EQ(a.right, b.right) << "sample " << i;
            }
            EXPECT_EQ(engine->tankLines.memory, reference.memory);
            // A frozen tank takes in none of the loud input, so its peak need not reach the
            // limiter.
            if (!frozen) {
                EXPECT_GT(tankPeak(*engine), 2.2f);  // the limiter was exercised
            }
            EXPECT_EQ(engine->tankLines.satState, reference.satState);
            EXPECT_EQ(engine->tankLines.phase2, reference.phase2);
        }
    }
}

// A block's tank runs in chunks whose reads are all taken first, where the line delays are
// longer than the chunk, and sample by sample where they are not: the samples are the same.
TEST(Tank, ChunksGiveTheSamplesOfSingleStepsAtAnyDelay) {
    for (float delay : {9.0f, 40.0f, 300.0f}) {
        std::vector<float> reference;
        // The block size of 1 has to come first, as it supplies the reference. 6000 frames also
        // leave shorter last blocks, 16 frames for size 32 and 368 for size 512.
        for (int32_t block : {1, 32, 512}) {
            auto engine = makeEngine();
            engine->thickness = 1.0f;  // the saturator's large-signal branch too
            for (auto& target : engine->tankLines.targetDelay) target = delay;
            engine->tankLines.currentDelay.fill(delay);
            const StereoSignal out = render(*engine, noise(6000, 0.9f, 21u), block);
            if (block == 1) {
                reference = out.left;
                continue;
            }
            EXPECT_EQ(out.left, reference) << "delay " << delay << ", blocks of " << block;
        }
    }
}

TEST(Allpasses, BatchedReadsEqualTheSingleSteps) {
    for (bool extra : {false, true}) {
        auto engine = makeEngine();
        std::array<ModAllpass, kAllpassCount> reference = engine->allpasses;
        reference[3].depth = engine->allpasses[3].depth = 0.0f;  // one static stage among them
        const StereoSignal in = noise(5000, 1.0f, 11u);
        for (size_t i = 0; i < in.frames(); ++i) {
            alignas(64) float v[kAllpassCount];
            // Takes the delayed values of all stages before any of them is written; commit then
            // finishes each stage with its own input.
            readAllpasses(engine->allpasses, extra, v);
            for (int k = 0; k < kAllpassCount; ++k) {
                // Slots 8 to 11 are not read without extra, so the reference leaves them alone as
                // well. The phase check at the end then shows that the batch did not advance slot
                // 9.
                if (!extra && k >= 8 && k <= 11) continue;
                // Scales each slot differently, from 1/16 for slot 0 upwards, so values that land
                // in the wrong slot show up.
                const float x = (k % 2 == 0 ? in.left[i] : in.right[i]) * static_cast<float>(k + 1) / 16.0f;
                const float a = engine->allpasses[static_cast<size_t>(k)].commit(x, v[k]);
                const float b = reference[static_cast<size_t>(k)].process(x);
                ASSERT_EQ(a, b) << "slot " << k << " sample " << i;
            }
        }
        EXPECT_EQ(engine->allpasses[9].phase, reference[9].phase);
    }
}

// Power of one frequency, summed over short windows (grains restart their phase).
double tonePower(const std::vector<float>& x, size_t from, double cyclesPerSample) {
    // The tones tested take 5, 10 and 15 whole cycles in 500 samples, so they do not leak into
    // each other. A last stretch shorter than a window is ignored.
    constexpr size_t kWindow = 500;
    double power = 0.0;
    for (size_t start = from; start + kWindow <= x.size(); start += kWindow) {
        double re = 0.0, im = 0.0;
        for (size_t i = start; i < start + kWindow; ++i) {
            re += x[i] * std::cos(2.0 * M_PI * cyclesPerSample * static_cast<double>(i));
            im += x[i] * std::sin(2.0 * M_PI * cyclesPerSample * static_cast<double>(i));
        }
        power += re * re + im * im;
    }
    return power;
}

TEST(PitchShifter, ShiftsAnOctaveUp) {
    PitchShifter shifter;
    shifter.buffer.assign(6615, 0.0f);
    shifter.period = 3307;
    // Starts the second grain half a period after the first: 3307 / 2, rounded down.
    shifter.phaseB = 1653.0f;
    const double f = 441.0 / 44100.0;
    std::vector<float> out(44100);
    for (size_t i = 0; i < out.size(); ++i) out[i] = shifter.process(static_cast<float>(std::sin(2.0 * M_PI * f * static_cast<double>(i))));
    // Skips the first 8000 samples, more than one turn of the 6615-sample buffer, so the start-up
    // does not count.
    const double octave = tonePower(out, 8000, 2.0 * f);
    EXPECT_GT(octave, 20.0 * tonePower(out, 8000, f));
    EXPECT_GT(octave, 20.0 * tonePower(out, 8000, 3.0 * f));
}

}  // namespace
