// The audio entry's gates, driven through the real descriptor of the loaded plug-in.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/support/allocation_counter.h"
#include "tests/support/plugin_fixture.h"

using testing_support::StereoBuffers;

namespace {

constexpr float kSentinel = 12345.0f;

class AudioEntry : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so no test inherits processing state from another.
    // A fatal failure here skips the test body, which is why the tests use plugin without checking
    // it.
    void SetUp() override {
        plugin = testing_support::loadPlugin();
        ASSERT_TRUE(plugin);
        plugin->start(48000.0f, 256);
    }
    std::unique_ptr<host::LoadedPlugin> plugin;
};

// Exact comparison with no tolerance: a single NaN makes it false, and an empty vector counts as
// equal.
bool allEqual(const std::vector<float>& v, float value) {
    for (float x : v)
        if (x != value) return false;
    return true;
}

}  // namespace

TEST_F(AudioEntry, MissingBuffersOrNoFramesLeaveOutputsUntouched) {
    StereoBuffers b(64, 0.5f);
    b.outLeft.assign(64, kSentinel);
    b.outRight.assign(64, kSentinel);
    // The right pointer stays valid, so a write to just the remaining channel would show up in
    // outRight.
    float* noLeftOut[2] = {nullptr, b.outRight.data()};
    AEffect* e = plugin->effect();

    e->processReplacing(nullptr, b.inputs, b.outputs, 64);
    e->processReplacing(e, b.inputs, nullptr, 64);
    e->processReplacing(e, b.inputs, noLeftOut, 64);
    e->processReplacing(e, b.inputs, b.outputs, 0);
    e->processReplacing(e, b.inputs, b.outputs, -5);

    EXPECT_TRUE(allEqual(b.outLeft, kSentinel));
    EXPECT_TRUE(allEqual(b.outRight, kSentinel));
}

TEST_F(AudioEntry, MissingInputGivesSilence) {
    StereoBuffers b(64);
    b.outLeft.assign(64, kSentinel);
    b.outRight.assign(64, kSentinel);
    float* noLeftIn[2] = {nullptr, b.inRight.data()};
    plugin->process(nullptr, b.outputs, 64);
    EXPECT_TRUE(allEqual(b.outLeft, 0.0f));
    EXPECT_TRUE(allEqual(b.outRight, 0.0f));

    // The previous call left zeros here; without the refill the next check would pass even if
    // nothing were written.
    b.outLeft.assign(64, kSentinel);
    plugin->process(noLeftIn, b.outputs, 64);
    EXPECT_TRUE(allEqual(b.outLeft, 0.0f));
}

// With no second output the engine writes left then right into the one buffer, so it ends up
// holding the right channel; with no second input the left input feeds both channels.
TEST(AudioEntryMono, NullSecondBuffersFallBackToMono) {
    constexpr int kFrames = 512;
    auto stereo = testing_support::loadPlugin();
    auto mono = testing_support::loadPlugin();
    ASSERT_TRUE(stereo && mono);
    stereo->start(48000.0f, kFrames);
    mono->start(48000.0f, kFrames);

    StereoBuffers s(kFrames), m(kFrames);
    // Both instances run the same blocks in step, so state carried from one block to the next is
    // compared too, sample for sample.
    for (int block = 0; block < 8; ++block) {
        testing_support::fillNoise(s.inLeft, 100u + block, 0.5f);
        s.inRight = s.inLeft;  // what the mono instance will see on both channels
        m.inLeft = s.inLeft;
        float* monoIn[2] = {m.inLeft.data(), nullptr};
        float* monoOut[2] = {m.outLeft.data(), nullptr};
        stereo->process(s.inputs, s.outputs, kFrames);
        mono->process(monoIn, monoOut, kFrames);
        for (int i = 0; i < kFrames; ++i) ASSERT_EQ(m.outLeft[i], s.outRight[i]) << "block " << block << " frame " << i;
    }
}

namespace {
// Starts at zero, so the flush-to-zero check fails if the callback is never asked for the time
// during the block.
unsigned csrSeenInBlock = 0;
VstIntPtr recordCsr(AEffect*, int32_t opcode, int32_t, VstIntPtr, void*, float) {
    if (opcode == audioMasterGetTime) csrSeenInBlock = _mm_getcsr();
    return 0;
}
}  // namespace

TEST_F(AudioEntry, BlockRunsWithFlushToZeroAndRestoresTheCallersMode) {
    // The tempo query happens inside the block, so the host callback sees the block's mode.
    using EntryProc = AEffect* (*)(audioMasterCallback);
    auto entry = reinterpret_cast<EntryProc>(dlsym(plugin->library(), "VSTPluginMain"));
    // A second instance from the library the fixture already loaded, created directly so that
    // recordCsr is its host callback. The fixture does not own it, hence the effClose at the end.
    AEffect* e = entry(recordCsr);
    ASSERT_TRUE(e);
    StereoBuffers b(128, 0.25f);
    const unsigned before = _mm_getcsr();
    // With the usual default of 0x1F80 this gives 0x7F80. The odd rounding mode makes a restore to
    // defaults distinguishable from a restore of the caller's value.
    const unsigned callerMode = (before & ~0x8040u) | 0x6000u;  // round toward zero, no FTZ/DAZ
    _mm_setcsr(callerMode);
    e->processReplacing(e, b.inputs, b.outputs, 128);
    const unsigned after = _mm_getcsr();
    // Put back before the expectations, so gtest and later tests do not run with the altered
    // rounding.
    _mm_setcsr(before);
    // Compares the whole register, including the sticky exception flags in the low bits, so flags
    // raised by the block must not leak out either.
    EXPECT_EQ(after, callerMode);
    EXPECT_EQ(csrSeenInBlock & 0x8040u, 0x8040u);
    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
}

TEST_F(AudioEntry, SteadyStateBlocksAndAutomationDoNotAllocate) {
    if (!testing_support::AllocationScope::available()) GTEST_SKIP() << "the sanitizer runtime owns malloc";
    StereoBuffers b(512);
    testing_support::fillNoise(b.inLeft, 1, 0.5f);
    testing_support::fillNoise(b.inRight, 2, 0.5f);
    plugin->process(b.inputs, b.outputs, 512);  // first block: anything lazy happens here
    size_t allocations = 0;
    {
        testing_support::AllocationScope scope;
        for (int i = 0; i < 200; ++i) {
            plugin->process(b.inputs, b.outputs, 512);
            // 20 and 9 share no factor, so the pairs repeat only after 180 steps and 200
            // iterations give each index all nine values from 0 to 1. At i = 10, parameter 10 gets
            // 0.125.
            plugin->setParameter(i % 20, static_cast<float>(i % 9) / 8.0f);  // automation on the audio thread
            (void)plugin->getParameter(i % 20);
        }
        // Read while the scope is still open; the expectation sits outside it so that gtest's own
        // allocations are not counted.
        allocations = scope.count();
    }
    EXPECT_EQ(allocations, 0u);
}

TEST_F(AudioEntry, ProcessesStereoAudioToFiniteOutput) {
    StereoBuffers b(512);
    float peak = 0.0f;
    for (int block = 0; block < 50; ++block) {
        testing_support::fillNoise(b.inLeft, 10u + block, 0.5f);
        testing_support::fillNoise(b.inRight, 90u + block, 0.5f);
        plugin->process(b.inputs, b.outputs, 512);
        for (int i = 0; i < 512; ++i) {
            // Checked before the peak is updated, because comparisons with NaN are false and
            // std::max could silently pass over one.
            ASSERT_TRUE(std::isfinite(b.outLeft[i]) && std::isfinite(b.outRight[i]));
            peak = std::max({peak, std::fabs(b.outLeft[i]), std::fabs(b.outRight[i])});
        }
    }
    // The lower bound rejects silent output, which would pass the finite check; the upper one
    // catches runaway gain.
    EXPECT_GT(peak, 0.01f);
    EXPECT_LT(peak, 4.0f);
}
