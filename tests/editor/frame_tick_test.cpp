// The 16 ms frame tick without a window: smoothing, frame timing, idle frames and ripples.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "editor/frame_tick.h"
#include "editor/ripples.h"
#include "editor/smoothing.h"
#include "plugin/plugin_instance.h"

namespace {

using editor::FrameReadings;
using editor::Smoothing;

constexpr std::array<float, kDisplayBinCount> kSilentSpectrum{};

// The share moved in a frame is 1 - (1 - c)^F, with c the rise or fall coefficient and F the frame
// factor. Rising from 0 to 1 with c = 0.6 and F = 2 gives 1 - 0.4 * 0.4 = 0.84, the same as two
// single frames, so the speed does not depend on the frame rate.
TEST(FrameTickSmoothing, MovesByTheFrameScaledShareAndSnapsBelowTheFloor) {
    // In order: the rise coefficient, the fall coefficient and the floor. Falling from 0.0045
    // gives 0.0045 * 0.85 = 0.003825, under the floor of 0.004, hence 0; falling from 0.01 gives
    // 0.0085, which stays.
    const Smoothing meters{0.6f, 0.15f, 0.004f};
    struct Case {
        float value, target, frameFactor, expected;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f, 0.6f},                   // rise coefficient
        {1.0f, 0.0f, 1.0f, 0.85f},                  // fall coefficient
        {0.0f, 1.0f, 2.0f, 1.0f - 0.4f * 0.4f},     // two nominal frames in one
        {0.0f, 1.0f, 0.25f, 1.0f - std::pow(0.4f, 0.25f)},
        {0.0045f, 0.0f, 1.0f, 0.0f},                // result and target under the floor: exactly 0
        {0.01f, 0.0f, 1.0f, 0.0085f},               // result still above the floor
        {0.0f, 0.003f, 1.0f, 0.0f},                 // a target under the floor never shows
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(editor::smoothToward(c.value, c.target, meters, c.frameFactor), c.expected, 1e-6f)
            << "value " << c.value << " target " << c.target << " F " << c.frameFactor;
    }
    // The tolerance above would accept a residue of up to 1e-6, so the snap to zero is checked
    // again exactly.
    EXPECT_EQ(editor::smoothToward(0.0045f, 0.0f, meters, 1.0f), 0.0f);
}

// The time is (now - last) / frequency, held between 0.004 and 0.05 s. A backward counter, (900 -
// 1000) / 1000 = -0.1, therefore ends at the lower limit. A last tick of zero or less, or a zero
// frequency, gives the nominal 0.016 instead.
TEST(FrameTickTiming, FrameTimeIsLimitedAndDefaultsWithoutACounter) {
    struct Case {
        int64_t now, last, frequency;
        float expected;
    };
    const Case cases[] = {
        {1020, 1000, 1000, 0.02f},
        {1100, 1000, 1000, 0.05f},      // a stall animates as 50 ms
        {60'000, 1000, 1000, 0.05f},    // the first tick after a long pause too
        {1001, 1000, 1000, 0.004f},     // faster than 4 ms animates as 4 ms
        {900, 1000, 1000, 0.004f},      // a counter that went backwards
        {1020, 0, 1000, 0.016f},        // no previous tick
        {1020, 1000, 0, 0.016f},        // no frequency
        {1020, -5, 1000, 0.016f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(editor::frameSeconds(c.now, c.last, c.frequency), c.expected)
            << "now " << c.now << " last " << c.last << " frequency " << c.frequency;
    }
}

/// An instance whose frame tick runs on a hand-driven counter.
class InstanceTick : public ::testing::Test {
protected:
    // A frequency of 1000 makes one count a millisecond. A lastTick of 0 means no previous tick,
    // so the first tick takes the nominal 16 ms whatever the counter reads.
    InstanceTick() : instance(nullptr, nullptr) {
        instance.perfFrequency = 1000;
        instance.editorCaches.lastTick = 0;
    }
    // Moves the counter on before running the tick, and returns whether that tick wants a frame
    // painted.
    bool tick(int64_t advance = 16) {
        now += advance;
        return editor::runFrameTick(instance, now);
    }
    PluginInstance instance;
    // Starts well above zero, since a recorded tick of zero or less would count as no previous
    // tick.
    int64_t now = 100'000;
};

TEST_F(InstanceTick, AStillEditorPaintsFourMoreFramesThenStopsUntilSomethingHappens) {
    // A request still pending would be taken by the first tick and add a painted frame, as the
    // second half of the test shows: one for the request, then four trailing.
    instance.repaintRequested.store(0);
    int painted = 0;
    for (int i = 0; i < 12; ++i) painted += tick() ? 1 : 0;
    EXPECT_EQ(painted, 4);
    // The trailing frames are painted without advancing animationFrame; the requested one below
    // does advance it.
    EXPECT_EQ(instance.editorCaches.animationFrame, 0);

    instance.requestRepaint();  // a parameter changed on another thread
    EXPECT_TRUE(tick());
    EXPECT_EQ(instance.repaintRequested.load(), 0) << "the tick takes the request";
    EXPECT_EQ(instance.editorCaches.animationFrame, 1);
    painted = 0;
    for (int i = 0; i < 12; ++i) painted += tick() ? 1 : 0;
    EXPECT_EQ(painted, 4);
}

TEST_F(InstanceTick, ADragOrAnOpenValueEntryKeepsEveryFramePainted) {
    // Uses up the four trailing frames first, so the paints that follow can come only from the
    // drag.
    for (int i = 0; i < 8; ++i) tick();
    instance.interaction.dragTarget = 3;
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(tick());
    instance.interaction.dragTarget = -1;
    // Target 0 counts as an open entry; for the drag above, -1 means none.
    instance.interaction.valueEntryTarget = 0;
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(tick());
    EXPECT_EQ(instance.editorCaches.idleFrames, 0);
}

TEST_F(InstanceTick, RipplesMoveByTheLimitedFrameTime) {
    Ripple& ripple = instance.editorCaches.ripples[4];
    ripple = Ripple{100.0f, 700.0f, 200.0f, 0.5f, 0.5f, 1};

    tick(16);  // no previous tick recorded: a nominal 16 ms
    EXPECT_NEAR(ripple.radius, 100.0f + 200.0f * 0.016f, 1e-3f);
    // The limit of 50 ms moves the ring by 200 * 0.05 = 10. Unlimited, ten seconds would move it
    // by 2000, far past its largest radius of 700.
    tick(10'000);  // ten seconds later
    EXPECT_NEAR(ripple.radius, 103.2f + 200.0f * 0.05f, 1e-3f);
    tick(1);
    EXPECT_NEAR(ripple.radius, 113.2f + 200.0f * 0.004f, 1e-3f);
}

TEST(FrameTickRipples, ATransientSpawnsARingShapedByTheSpaceThenWaitsForItsCooldown) {
    EditorCaches caches;
    FrameReadings readings;
    readings.inputPeak = 0.5f;
    readings.space = 0.5f;
    readings.decay = 1.0f;
    readings.distance = 0.25f;
    readings.bright = 0.7f;
    readings.predelayMs = 100.0f;
    const float dt = 0.016f;
    EXPECT_TRUE(editor::advanceAnimation(caches, readings, kSilentSpectrum, dt));

    const Ripple& ripple = caches.ripples[0];
    ASSERT_TRUE(ripple.active);
    // With these readings 0.28 * 36^0.5 = 1.68, and 1.68 / 6.5 is about 0.258, inside both clamps,
    // so the largest radius is about 366.6.
    const float g = std::clamp(std::clamp(0.28f * 1.0f * std::pow(36.0f, 0.5f), 0.12f, 28.0f) / 6.5f, 0.12f, 1.0f);
    EXPECT_FLOAT_EQ(ripple.maxRadius, 240.0f + 490.0f * g);
    EXPECT_FLOAT_EQ(ripple.speed, 155.0f + 165.0f * 0.75f);
    // A peak of 0.5 is about -6.02 dB, so the strength is about 0.999. The intensity would be
    // about 0.94 and is cut to its upper limit of 0.92.
    const float strength = std::clamp((20.0f * std::log10(0.5f) + 42.0f) / 36.0f, 0.25f, 1.0f);
    EXPECT_FLOAT_EQ(ripple.intensity, std::clamp(0.32f + 0.62f * strength, 0.28f, 0.92f));
    EXPECT_NEAR(ripple.radius, 44.0f + ripple.speed * dt, 1e-3f) << "a new ring moves in its first tick";
    EXPECT_FLOAT_EQ(caches.transientCooldown, 0.13f + 0.5f * 0.1f);
    EXPECT_FLOAT_EQ(caches.tailCooldown, 0.48f);
    EXPECT_EQ(caches.nextRipple, 1);

    readings.inputPeak = 0.9f;  // a louder hit while cooling down
    // Only 0.016 s passes against a cooldown of 0.18 s, so even the higher peak must neither take
    // a slot nor move nextRipple.
    editor::advanceAnimation(caches, readings, kSilentSpectrum, dt);
    EXPECT_EQ(caches.nextRipple, 1);
    EXPECT_FALSE(caches.ripples[1].active);
}

TEST(FrameTickRipples, TheEleventhRingOverwritesTheOldest) {
    EditorCaches caches;
    const editor::RippleShape shape;
    // Ten spawns fill the slots and bring nextRipple back to 0, so the next one lands on the
    // oldest ring. Strengths 0 and 1 give intensities 0.32 and 0.92, which tells the overwritten
    // slot from the untouched ones.
    for (int i = 0; i < 10; ++i) editor::spawnRipple(caches, 0.0f, shape);
    editor::spawnRipple(caches, 1.0f, shape);
    EXPECT_EQ(caches.nextRipple, 1);
    EXPECT_FLOAT_EQ(caches.ripples[0].intensity, 0.92f);
    for (int i = 1; i < kRippleCount; ++i) EXPECT_FLOAT_EQ(caches.ripples[static_cast<size_t>(i)].intensity, 0.32f);
}

TEST(FrameTickRipples, RingsStopAtTheirLargestRadius) {
    EditorCaches caches;
    caches.ripples[0] = Ripple{390.0f, 400.0f, 220.0f, 0.5f, 0.5f, 1};
    // 390 + 220 * 0.05 = 401 passes the limit of 400, so the ring ends, and the result is false
    // because no ring is left moving.
    EXPECT_FALSE(editor::moveRipples(caches, 0.05f, false));
    EXPECT_FALSE(caches.ripples[0].active);
}

TEST(FrameTickRipples, FreezeSlowsRingsToEighteenPercentAndSpawnsNoneFromTheTail) {
    struct Case {
        bool freeze;
        float expectedGrowth;
        bool tailSpawns;
    };
    for (const Case c : {Case{false, 1.0f, true}, Case{true, 0.18f, false}}) {
        EditorCaches caches;
        // The moving ring sits in slot 5 so that a tail ring, which goes to slot 0, cannot
        // overwrite it. It grows by 4 normally and by 0.72 under freeze.
        caches.ripples[5] = Ripple{100.0f, 700.0f, 200.0f, 0.5f, 0.5f, 1};
        caches.nextRipple = 0;
        caches.tailMeter = 0.5f;  // a loud tail, no transient
        caches.tailLevel = 0.9f;
        FrameReadings readings;
        readings.wet = 0.5f;
        readings.wetLeft = 0.5f;
        readings.wetRight = 0.5f;
        readings.freeze = c.freeze;
        editor::advanceAnimation(caches, readings, kSilentSpectrum, 0.02f);
        EXPECT_NEAR(caches.ripples[5].radius, 100.0f + 200.0f * 0.02f * c.expectedGrowth, 1e-3f) << c.freeze;
        EXPECT_EQ(caches.ripples[0].active != 0, c.tailSpawns) << c.freeze;
        if (c.tailSpawns) {
            EXPECT_FLOAT_EQ(caches.tailCooldown, 0.56f);
        }
    }
}

TEST(FrameTickSpectrum, SmoothedBinsFillTheHistoryAndFadeOutInSilence) {
    EditorCaches caches;
    std::array<float, kDisplayBinCount> spectrum{};
    spectrum[255] = 1.0f;
    FrameReadings readings;
    editor::advanceAnimation(caches, readings, spectrum, 0.016f);
    EXPECT_FLOAT_EQ(caches.displaySpectrum[255], 0.48f);
    EXPECT_FLOAT_EQ(caches.spectrumHistory[0][255], 0.48f);
    EXPECT_EQ(caches.spectrumHistoryIndex, 1);
    // Only the top bin carries energy, and the sum 0.48 exceeds 0.02: the centroid heads for 1.
    EXPECT_NEAR(caches.spectralCentroid, 0.5f + 0.25f * 0.5f, 1e-6f);

    int ticks = 0;
    // Going quiet takes more than the live bins reaching 0: the tick must keep returning true
    // until silence has replaced the rows still holding the old spectrum. The bound of 500 turns
    // an endless fade into a failure instead of a hang.
    while (editor::advanceAnimation(caches, readings, kSilentSpectrum, 0.016f)) {
        ASSERT_LT(++ticks, 500) << "the display never went quiet";
    }
    for (const auto& row : caches.spectrumHistory) {
        for (float v : row) EXPECT_EQ(v, 0.0f);
    }
    EXPECT_EQ(caches.displaySpectrum[255], 0.0f);
}

TEST(FrameTickMeters, LiveMetersAskForTheAnalysis) {
    EditorCaches caches;
    // Four idle frames mean the trailing run is used up, so only live meters or a display still
    // decaying can ask for the analysis.
    caches.idleFrames = 4;
    FrameReadings quiet;
    EXPECT_FALSE(editor::analysisWanted(caches, editor::metersLive(quiet)));
    FrameReadings ducking;
    ducking.duckReduction = 0.0025f;
    EXPECT_TRUE(editor::analysisWanted(caches, editor::metersLive(ducking)));
    caches.displaySpectrum[7] = 0.001f;  // the display is still decaying
    EXPECT_TRUE(editor::analysisWanted(caches, false));
    // Cleared again so that the idle count of 3 is the only reason left for the last check.
    caches.displaySpectrum[7] = 0.0f;
    caches.idleFrames = 3;  // one of the trailing frames
    EXPECT_TRUE(editor::analysisWanted(caches, false));
}

}  // namespace
