// The instance's gates and the sample-rate hand-shake, on an instance made in this process.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "plugin/audio_entry.h"
#include "plugin/descriptor.h"
#include "plugin/dispatcher.h"
#include "plugin/plugin_instance.h"
#include "tests/support/plugin_fixture.h"
#include "tests/support/wait_until.h"

using testing_support::StereoBuffers;

namespace {

struct FakeHost {
    VstTimeInfo time{};
    int timeQueries = 0;
};
FakeHost* currentHost = nullptr;

// Answers the time query alone and returns 0 for other opcodes. The returned pointer refers to the
// live FakeHost, so a tempo changed between two blocks is seen by the next query without further
// set-up.
VstIntPtr fakeHostCallback(AEffect*, int32_t opcode, int32_t, VstIntPtr, void*, float) {
    if (opcode != audioMasterGetTime || !currentHost) return 0;
    ++currentHost->timeQueries;
    return reinterpret_cast<VstIntPtr>(&currentHost->time);
}

class Instance : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before createPlugin, so that a callback made during creation already finds its host.
        currentHost = &fakeHost;
        effect = createPlugin(fakeHostCallback);
        ASSERT_TRUE(effect);
        instance = instanceOf(effect);
    }
    void TearDown() override {
        // Close clears effect->object but leaves the AEffect itself, which the fixture still has
        // to delete. A test may have closed already, since a second close is accepted.
        dispatch(effect, effClose, 0, 0, nullptr, 0.0f);
        delete effect;
        currentHost = nullptr;
    }
    void runBlock(StereoBuffers& b, int frames) { effect->processReplacing(effect, b.inputs, b.outputs, frames); }

    FakeHost fakeHost;
    AEffect* effect = nullptr;
    PluginInstance* instance = nullptr;
};

}  // namespace

TEST_F(Instance, DescriptorIsFilledAsHostsExpect) {
    EXPECT_EQ(effect->magic, 0x56737450);
    EXPECT_EQ(effect->numPrograms, 112);
    EXPECT_EQ(effect->numParams, 20);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->flags, 0x31);
    EXPECT_EQ(effect->uniqueID, 0x4E564552);  // 'NVER'
    EXPECT_EQ(effect->version, 3500);
    EXPECT_EQ(effect->object, instance);
    EXPECT_EQ(effect->process, nullptr);
    EXPECT_EQ(effect->processDoubleReplacing, nullptr);
    EXPECT_EQ(effect->initialDelay, 0);
    EXPECT_EQ(effect->user, nullptr);
    EXPECT_EQ(instance->effect, effect);
    EXPECT_EQ(instance->hostCallback, &fakeHostCallback);
    EXPECT_EQ(instance->reportIdentity.productName, "NimbraVerb");
    EXPECT_EQ(instance->reportIdentity.productVersion, "3.6.0");
    EXPECT_EQ(instance->needsRepaint.load(), 1);
}

// The order of the cases matters: 350 is the last accepted tempo, so the three refused ones (19.9,
// 350.1 and 90 without the valid flag) must each leave 350 in place.
TEST_F(Instance, TempoIsTakenOnlyWhenValidAndInRange) {
    struct Case {
        double tempo;
        int32_t flags;
        double expected;
    } cases[] = {
        {140.0, kVstTempoValid, 140.0}, {20.0, kVstTempoValid, 20.0},   {350.0, kVstTempoValid, 350.0},
        {19.9, kVstTempoValid, 350.0},  {350.1, kVstTempoValid, 350.0}, {90.0, 0, 350.0},
    };
    StereoBuffers b(32);
    for (const Case& c : cases) {
        fakeHost.time.tempo = c.tempo;
        fakeHost.time.flags = c.flags;
        runBlock(b, 32);
        EXPECT_EQ(static_cast<double>(instance->engine.hostTempo), c.expected) << "tempo " << c.tempo << " flags " << c.flags;
    }
    EXPECT_EQ(fakeHost.timeQueries, 6);  // one query per block
}

// No block has run yet, so this is the tempo used until a host supplies a valid one.
TEST_F(Instance, StartTempoIs120) { EXPECT_EQ(static_cast<double>(instance->engine.hostTempo), 120.0); }

TEST_F(Instance, SuspendedBlocksAreSilent) {
    StereoBuffers b(64, 0.5f);
    // The outputs start at 1.0, so the zeros must really be written rather than the buffers being
    // left alone.
    b.outLeft.assign(64, 1.0f);
    b.outRight.assign(64, 1.0f);
    instance->processingSuspended = 1;
    runBlock(b, 64);
    for (int i = 0; i < 64; ++i) ASSERT_TRUE(b.outLeft[i] == 0.0f && b.outRight[i] == 0.0f);
    // A suspended block ends before the host is asked for the time.
    EXPECT_EQ(fakeHost.timeQueries, 0);
}

TEST_F(Instance, BypassCopiesDistinctBuffersAndLeavesInPlaceBuffersAlone) {
    instance->bypassed = 1;
    StereoBuffers b(64);
    testing_support::fillNoise(b.inLeft, 3, 0.9f);
    testing_support::fillNoise(b.inRight, 4, 0.9f);
    runBlock(b, 64);
    EXPECT_EQ(b.outLeft, b.inLeft);
    EXPECT_EQ(b.outRight, b.inRight);

    // The same arrays serve as input and output here, as hosts may do, and the samples must come
    // through unchanged.
    std::vector<float> left = b.inLeft, right = b.inRight;
    float* inPlace[2] = {left.data(), right.data()};
    effect->processReplacing(effect, inPlace, inPlace, 64);
    EXPECT_EQ(left, b.inLeft);
    EXPECT_EQ(right, b.inRight);
}

TEST_F(Instance, SampleRateOutsideRangeIsRefused) {
    const float before = instance->engine.sampleRate;
    EXPECT_FALSE(instance->applySampleRate(7999.0f));
    EXPECT_FALSE(instance->applySampleRate(384001.0f));
    // NaN compares false with both limits, so a test for "below or above" alone would let it
    // through.
    EXPECT_FALSE(instance->applySampleRate(NAN));
    EXPECT_EQ(static_cast<float>(instance->engine.sampleRate), before);
    EXPECT_TRUE(instance->applySampleRate(96000.0f));
    EXPECT_EQ(static_cast<float>(instance->engine.sampleRate), 96000.0f);
}

TEST_F(Instance, RateChangeIsPostponedWhileABlockStaysInFlight) {
    // A block that never finishes within the wait: the change is postponed, not forced.
    instance->blocksInFlight = 1;
    // Nothing clears blocksInFlight here, so the wait for it runs out. The new rate is then kept
    // in pendingSampleRate while the engine stays at 44100.
    EXPECT_FALSE(instance->applySampleRate(48000.0f));
    EXPECT_EQ(static_cast<float>(instance->engine.sampleRate), 44100.0f);
    EXPECT_EQ(instance->pendingSampleRate.load(), 48000.0f);
    // Giving up must reopen the gate, or the later blocks would stay silent.
    EXPECT_EQ(instance->processingSuspended.load(), 0);

    // The same rate again while still pending must retry rather than be skipped: the block
    // finishes while the retry waits for it.
    std::thread finisher([&] {
        // The block is ended only once the retry has closed the gate; ending it earlier would let
        // the retry succeed without having waited.
        testing_support::waitUntil([&] { return instance->processingSuspended.load() != 0; });
        instance->blocksInFlight = 0;
    });
    // This opcode carries no rate, so the 48000 applied below can only come from
    // pendingSampleRate.
    dispatch(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    finisher.join();
    EXPECT_EQ(static_cast<float>(instance->engine.sampleRate), 48000.0f);
    // Zero means that no rate is pending.
    EXPECT_EQ(instance->pendingSampleRate.load(), 0.0f);
}

TEST_F(Instance, SetSampleRateSkipsSameRateButRetriesPending) {
    StereoBuffers b(16);
    // Half a hertz away from 44100 counts as the same rate, so the engine keeps exactly 44100.
    dispatch(effect, effSetSampleRate, 0, 0, nullptr, 44100.5f);
    EXPECT_EQ(static_cast<float>(instance->engine.sampleRate), 44100.0f);
    dispatch(effect, effSetSampleRate, 0, 0, nullptr, 7999.0f);
    dispatch(effect, effSetSampleRate, 0, 0, nullptr, 400000.0f);
    EXPECT_EQ(static_cast<float>(instance->engine.sampleRate), 44100.0f);

    // The request below equals the engine's rate and would normally be skipped; the pending value
    // being reset to 0 shows that it was applied.
    instance->pendingSampleRate = 44100.0f;  // a pending rate forces the application
    dispatch(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    EXPECT_EQ(instance->pendingSampleRate.load(), 0.0f);
}

TEST_F(Instance, CloseTwiceAnswersOne) {
    EXPECT_EQ(dispatch(effect, effClose, 0, 0, nullptr, 0.0f), 1);
    // The second close runs with no instance behind the effect and must still answer 1.
    EXPECT_EQ(effect->object, nullptr);
    EXPECT_EQ(dispatch(effect, effClose, 0, 0, nullptr, 0.0f), 1);
}

// The copy used for bypass and for a block that faulted.
TEST(PassThroughCopy, CopiesWhatExistsAndSilencesWithoutInput) {
    StereoBuffers b(16);
    testing_support::fillNoise(b.inLeft, 7, 1.0f);
    testing_support::fillNoise(b.inRight, 8, 1.0f);
    // The array exists but its channel pointers are null, which must give silence and not old
    // output.
    float* noInputs[2] = {nullptr, nullptr};

    b.outLeft.assign(16, 5.0f);
    b.outRight.assign(16, 5.0f);
    passThroughCopy(noInputs, b.outputs, 2, 2, 16);
    EXPECT_EQ(b.outLeft, std::vector<float>(16, 0.0f));
    EXPECT_EQ(b.outRight, std::vector<float>(16, 0.0f));

    // Refilled with 5.0 because the previous step zeroed it; a stray write to the right channel
    // would then show.
    b.outRight.assign(16, 5.0f);
    passThroughCopy(b.inputs, b.outputs, 2, 1, 16);  // one output: only the left channel is written
    EXPECT_EQ(b.outLeft, b.inLeft);
    EXPECT_EQ(b.outRight, std::vector<float>(16, 5.0f));

    passThroughCopy(b.inputs, b.outputs, 1, 2, 16);  // one input feeds both outputs
    EXPECT_EQ(b.outRight, b.inLeft);

    // Neither zero frames nor a null output list may write, so the 5.0 filled in here must survive
    // both calls.
    b.outLeft.assign(16, 5.0f);
    passThroughCopy(b.inputs, b.outputs, 2, 2, 0);
    passThroughCopy(b.inputs, nullptr, 2, 2, 16);
    EXPECT_EQ(b.outLeft, std::vector<float>(16, 5.0f));
}
