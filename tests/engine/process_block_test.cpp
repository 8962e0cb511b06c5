/*
 * Renders whole signals through processBlock and compares the output, meters and selected internal
 * state with what the contract of a block demands. Many tests run two engines from the same start
 * and require bit-identical results, which works because the render is deterministic. Fields are
 * mostly written directly, and snapToTargets then removes the parameter glides, so that the first
 * sample already has the final settings. The TailSleep fixture feeds silence until the engine
 * stops advancing, then checks how long that took and what wakes it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "engine/block_process.h"
#include "engine_test_support.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(ProcessBlock, NonFiniteInputIsProcessedAsSilence) {
    auto clean = makeEngine();
    auto dirty = makeEngine();
    StereoSignal in = noise(4096, 0.5f);
    // The clean input holds zeros exactly where the other one gets its bad samples, so both
    // engines should see the same signal once these are replaced.
    for (size_t i : {300u, 301u, 302u, 1500u}) in.left[i] = in.right[i] = 0.0f;
    StereoSignal bad = in;
    // Only one channel is bad at frames 300 and 301, so each channel has to be cleaned by itself.
    bad.left[300] = kNaN;
    bad.right[301] = kInf;
    bad.left[302] = -kInf;
    bad.right[302] = kNaN;
    bad.left[1500] = bad.right[1500] = kNaN;
    const StereoSignal expected = render(*clean, in);
    const StereoSignal got = render(*dirty, bad);
    ASSERT_TRUE(allFinite(got));
    // Exact equality also proves that the bad samples left no trace in the feedback paths, where a
    // difference would keep circulating.
    EXPECT_EQ(got.left, expected.left);
    EXPECT_EQ(got.right, expected.right);
    EXPECT_EQ(dirty->inputPeakMeter.load(), clean->inputPeakMeter.load());
}

TEST(ProcessBlock, NoFramesLeavesEverythingUntouched) {
    auto engine = makeEngine();
    float inL[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float inR[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    // 7 is a marker: an engine that cleared the output for an empty block would overwrite it.
    float outL[4] = {7.0f, 7.0f, 7.0f, 7.0f};
    float outR[4] = {7.0f, 7.0f, 7.0f, 7.0f};
    const int32_t write = engine->predelayWrite;
    // Negative counts are treated like zero, down to the smallest integer, which cannot even be
    // negated.
    for (int32_t frames : {0, -1, std::numeric_limits<int32_t>::min()}) {
        engine->processBlock(inL, inR, outL, outR, frames);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(outL[i], 7.0f);
            EXPECT_EQ(outR[i], 7.0f);
        }
    }
    EXPECT_EQ(engine->predelayWrite, write);
}

TEST(ProcessBlock, SettledDryMixPassesTheRawInputExactly) {
    auto engine = makeEngine();
    engine->preLowCutHz = 200.0f;  // both input filters on: the dry path must not see them
    engine->preHighCutHz = 5000.0f;
    engine->mix = 0.0f;
    // Without this the smoothed mix would still be gliding to 0 and some reverb would leak into
    // the first samples.
    engine->snapToTargets();
    StereoSignal in = noise(8192, 0.88f);
    in.left[100] = 0.88f;
    in.right[101] = -0.88f;
    in.left[5000] = 1.5f;  // above the ceiling: limited, not passed
    const StereoSignal out = render(*engine, in);
    for (size_t i = 0; i < in.frames(); ++i) {
        // The one sample above the ceiling is checked separately below, against the limiter's own
        // function.
        if (i == 5000) continue;
        ASSERT_EQ(out.left[i], in.left[i]) << i;
        ASSERT_EQ(out.right[i], in.right[i]) << i;
    }
    EXPECT_EQ(out.left[5000], outputCeiling(1.5f));
    EXPECT_LT(out.left[5000], 0.995f + 1e-6f);
}

TEST(ProcessBlock, DryMixSettlesFromAnyStartingMix) {
    auto engine = makeEngine();
    engine->mix = 0.0f;  // not snapped: the mix glides down at 0.004 per sample
    const StereoSignal in = noise(6000, 0.5f);
    const StereoSignal out = render(*engine, in);
    // Early in the glide the output still differs from the input, which proves that the test
    // really starts from a mix other than 0.
    EXPECT_NE(out.left[10], in.left[10]);
    ASSERT_LE(engine->smoothedMix, 1e-5f);
    // Fresh noise from another seed through the same engine, whose tail is still sounding: with
    // the mix settled, none of it may reach the output.
    const StereoSignal more = noise(512, 0.5f, 99u);
    const StereoSignal tail = render(*engine, more);
    EXPECT_EQ(tail.left, more.left);
    EXPECT_EQ(tail.right, more.right);
}

TEST(ProcessBlock, FullyWetMixCarriesNoDrySignal) {
    auto engine = makeEngine(44100.0f);
    engine->mix = 1.0f;
    engine->snapToTargets();
    const StereoSignal in = noise(2048, 0.5f);
    const StereoSignal out = render(*engine, in);
    // Until the 20 ms pre-delay (882 samples) has passed, only the dry path could carry anything.
    for (size_t i = 0; i < 880; ++i) {
        ASSERT_EQ(out.left[i], 0.0f) << i;
        ASSERT_EQ(out.right[i], 0.0f) << i;
    }
    EXPECT_GT(peakOf(out, 900), 0.0f);
}

TEST(ProcessBlock, InPlaceEqualsSeparateBuffers) {
    auto separate = makeEngine();
    auto inPlace = makeEngine();
    const StereoSignal in = noise(4096, 0.7f);
    const StereoSignal expected = render(*separate, in);
    StereoSignal buffer = in;
    // 4096 frames are eight whole blocks of 512, so the fixed count never runs past the end. Input
    // and output share memory here, so each input frame has to be read before its output is
    // written.
    for (size_t start = 0; start < buffer.frames(); start += 512) {
        inPlace->processBlock(buffer.left.data() + start, buffer.right.data() + start, buffer.left.data() + start,
                              buffer.right.data() + start, 512);
    }
    EXPECT_EQ(buffer.left, expected.left);
    EXPECT_EQ(buffer.right, expected.right);
}

TEST(ProcessBlock, BlockSizeDoesNotChangeTheResult) {
    auto large = makeEngine();
    auto small = makeEngine();
    const StereoSignal in = noise(4096, 0.4f);
    // The smoothing has to advance per sample, or in steps independent of the caller's block, for
    // 1024 and 64 frames to agree bit for bit.
    const StereoSignal a = render(*large, in, 1024);
    const StereoSignal b = render(*small, in, 64);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
}

TEST(ProcessBlock, EveryModelStaysFiniteAndUnderTheCeilingAtExtremeSettings) {
    for (int32_t model = 0; model < 16; ++model) {
        for (bool extreme : {false, true}) {
            auto engine = makeEngine();
            engine->model = model;
            engine->mix = 1.0f;
            if (extreme) {
                engine->space = 1.0f;
                engine->decay = 1.65f;
                engine->character = 1.0f;
                engine->thickness = 1.0f;
                engine->duck = 1.0f;
                engine->width = 2.0f;
                engine->preEcho = 0.7f;
                engine->predelayMs = 40.0f;
                engine->erLevel = 2.0f;
                engine->diffusion = 1.0f;
                engine->modRate = 4.0f;
            }
            // Comes after the direct writes above, which bypass the setters, so that the render
            // starts from these settings without a glide.
            engine->snapToTargets();
            // In the extreme case the noise reaches far beyond full scale, and the seed changes
            // with the model.
            const StereoSignal out = render(*engine, noise(6000, extreme ? 40.0f : 1.0f, 7u + static_cast<uint32_t>(model)));
            ASSERT_TRUE(allFinite(out)) << "model " << model;
            EXPECT_LE(peakOf(out), 0.995f + 1e-6f) << "model " << model;
            // Guards against a silent engine, which would pass the two checks before it.
            EXPECT_GT(peakOf(out), 0.0f) << "model " << model;
        }
    }
}

TEST(ProcessBlock, MetersFollowTheBlock) {
    auto engine = makeEngine();
    StereoSignal in = noise(512, 0.25f);
    // The largest magnitude of the block, negative and on one channel only, so the meter must take
    // absolute values over both sides.
    in.right[77] = -0.75f;
    // One single block of 512 frames, so the meters describe the whole signal and the analyser has
    // written exactly 512 entries.
    const StereoSignal out = render(*engine, in, 512);
    EXPECT_EQ(engine->inputPeakMeter.load(), 0.75f);
    EXPECT_EQ(engine->duckReductionMeter.load(), 0.0f);  // duck is 0
    EXPECT_FLOAT_EQ(engine->wetMeter.load(), (engine->wetLeftMeter.load() + engine->wetRightMeter.load()) / 2.0f);
    EXPECT_EQ(engine->analyzer.ringWriteIndex.load(), 512);
    EXPECT_EQ(engine->analyzer.inputRing[77].load(), (in.left[77] + in.right[77]) / 2.0f);
}

TEST(ProcessBlock, ParameterChangesFromAnotherThreadKeepTheOutputFinite) {
    auto engine = makeEngine();
    std::atomic<bool> done{false};
    // Collects the verdict of the audio thread, which is asserted once after the join.
    std::atomic<bool> finite{true};
    std::thread audio([&] {
        const StereoSignal in = noise(512, 0.8f);
        StereoSignal out(512);
        for (int block = 0; block < 300; ++block) {
            engine->processBlock(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 512);
            if (!allFinite(out) || peakOf(out) > 0.9951f) finite = false;
        }
        done = true;
    });
    // Keeps changing parameters until the audio thread has finished its 300 blocks, so the writes
    // and the coefficient updates overlap with processing at arbitrary points.
    for (int i = 0; !done; ++i) {
        engine->model = i % 16;
        engine->space = static_cast<float>(i % 11) / 10.0f;
        engine->freeze = (i % 7) == 0;
        engine->width = static_cast<float>(i % 5) / 2.0f;
        engine->updateCoefficients();
    }
    audio.join();
    EXPECT_TRUE(finite);
}

// Tail sleep: observed through the pre-delay write position, which stands still while asleep.
class TailSleep : public ::testing::Test {
protected:
    void SetUp() override {
        // Small space and short decay let the tail die quickly. The 100 ms pre-delay is 4800
        // samples at 48 kHz, the length of the noise rendered below, so noise is still waiting in
        // the pre-delay when the silence begins.
        engine = makeEngine(48000.0f);
        engine->space = 0.0f;
        engine->decay = 0.35f;
        engine->predelayMs = 100.0f;
        engine->snapToTargets();
        render(*engine, noise(4800, 0.5f));
    }

    // Processes silent blocks until one sleeps; the number of silent samples before it.
    int64_t silentSamplesUntilSleep(int maxBlocks) {
        StereoSignal silence(kBlock);
        StereoSignal out(kBlock);
        for (int block = 0; block < maxBlocks; ++block) {
            const int32_t write = engine->predelayWrite;
            // Filled with ones so that a sleeping block has to write its zeros; leaving the buffer
            // alone would fail the peak check.
            out.left.assign(kBlock, 1.0f);
            engine->processBlock(silence.left.data(), silence.right.data(), out.left.data(), out.right.data(), kBlock);
            if (engine->predelayWrite == write) {
                EXPECT_EQ(peakOf(out), 0.0f);
                // The sleeping block itself is not counted. -1 below means that the engine stayed
                // awake for all maxBlocks.
                return static_cast<int64_t>(block) * kBlock;
            }
        }
        return -1;
    }

    static constexpr int32_t kBlock = 256;
    std::unique_ptr<ReverbEngine> engine;
};

TEST_F(TailSleep, BeginsOnlyAfterThePredelayAndFiftyQuietBlocks) {
    const int64_t silent = silentSamplesUntilSleep(2000);
    ASSERT_GE(silent, 0) << "never slept";
    // The pre-delay must drain first and 50 quiet blocks follow: 4800 + 50 * 256 = 17600 samples
    // at the earliest.
    EXPECT_GE(silent, 4800 + 50 * kBlock);
    EXPECT_GT(engine->quietBlocks.load(), 49);
    EXPECT_EQ(engine->wetMeter.load(), 0.0f);
    EXPECT_EQ(engine->inputPeakMeter.load(), 0.0f);
}

TEST_F(TailSleep, PreEchoWaitsFiveTimesThePredelay) {
    engine->preEcho = 0.5f;
    const int64_t silent = silentSamplesUntilSleep(2000);
    ASSERT_GE(silent, 0) << "never slept";
    // With pre-echo the wait grows to 5 * 4800 + 12800 = 36800 samples.
    EXPECT_GE(silent, 5 * 4800 + 50 * kBlock);
}

TEST_F(TailSleep, InputOrFreezeWakesInTheSameBlock) {
    ASSERT_GE(silentSamplesUntilSleep(2000), 0);
    StereoSignal in(kBlock);
    StereoSignal out(kBlock);
    // A single tiny sample on one channel is enough: silence means exactly zero input, not a low
    // level.
    in.left[200] = 1e-7f;
    int32_t write = engine->predelayWrite;
    engine->processBlock(in.left.data(), in.right.data(), out.left.data(), out.right.data(), kBlock);
    EXPECT_NE(engine->predelayWrite, write);
    EXPECT_EQ(engine->silentSamples.load(), 0);

    // The engine has to fall asleep again, so that freeze is also tested as a wake-up from sleep.
    ASSERT_GE(silentSamplesUntilSleep(2000), 0);
    engine->freeze = true;
    StereoSignal silence(kBlock);
    // 100 blocks are twice the quiet count that normally leads to sleep, so freeze must both wake
    // the engine and keep it awake.
    for (int block = 0; block < 100; ++block) {
        write = engine->predelayWrite;
        engine->processBlock(silence.left.data(), silence.right.data(), out.left.data(), out.right.data(), kBlock);
        ASSERT_NE(engine->predelayWrite, write) << "slept under freeze, block " << block;
    }
}

}  // namespace
