// Program selection, names, stepping and RANDOM, and program and state changes made while the
// audio thread runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "plugin/descriptor.h"
#include "plugin/dispatcher.h"
#include "plugin/plugin_instance.h"
#include "plugin/program_opcodes.h"
#include "presets/factory_preset.h"
#include "tests/plugin/saved_state.h"
#include "tests/support/plugin_fixture.h"
#include "tests/support/wait_until.h"

using saved_state::loadChunk;
using saved_state::savedChunk;
using testing_support::StereoBuffers;

namespace {

// Checks program changes at two levels: Programs talks to the loaded plug-in through host opcodes,
// while InProcessPrograms makes its own instance to reach the engine, the editor flags and the
// random generator. Most checks compare parameters with the factory row, or compare whole saved
// states, which also reveals changes in fields that have no host parameter. For the concurrent
// tests, AudioThread runs blocks while the test thread changes programs and states, and SoakSpan
// decides when both have done enough. One test instead holds blocksInFlight at 1, so that the wait
// for a running block fails predictably.
class Programs : public ::testing::Test {
protected:
    void SetUp() override {
        plugin = testing_support::loadPlugin();
        ASSERT_TRUE(plugin);
    }
    // Everything from the equalizer marker to the end of the saved state. A state without the
    // marker makes substr throw, which fails the test.
    std::string eqBlock() {
        const std::string chunk = savedChunk(*plugin);
        return chunk.substr(chunk.find("EQ1 "));
    }
    std::unique_ptr<host::LoadedPlugin> plugin;
};

/// An instance made in this process, for the operations only the editor reaches.
class InProcessPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        // Created without a host callback, so these tests also run the instance with no host to
        // ask.
        effect = createPlugin(nullptr);
        ASSERT_TRUE(effect);
        instance = instanceOf(effect);
    }
    void TearDown() override {
        dispatch(effect, effClose, 0, 0, nullptr, 0.0f);
        delete effect;
    }
    AEffect* effect = nullptr;
    PluginInstance* instance = nullptr;
};

}  // namespace

TEST_F(Programs, FreshInstanceSitsOnProgramZero) {
    EXPECT_EQ(plugin->dispatch(effGetProgram), 0);
    EXPECT_EQ(plugin->dispatchText(effGetProgramName), "01 Natural Vocal Plate");
    // The row's values are already in the engine, so program 0 is applied at creation and not
    // merely reported as the current index.
    EXPECT_NEAR(plugin->getParameter(0), 0.64f, 1e-6f);   // the row's Space
    EXPECT_NEAR(plugin->getParameter(10), 1.0f / 15.0f, 1e-6f);  // Plate
}

TEST_F(Programs, SetProgramAppliesTheRowAndRefusesIndicesOutsideTheTable) {
    EXPECT_EQ(plugin->dispatch(effSetProgram, 0, 3), 0);
    EXPECT_EQ(plugin->dispatch(effGetProgram), 3);
    const FactoryPreset& row = factoryPreset(3);
    EXPECT_NEAR(plugin->getParameter(0), row.space, 1e-6f);
    EXPECT_NEAR(plugin->getParameter(9), row.mix, 1e-6f);
    EXPECT_NEAR(plugin->getParameter(10) * 15.0f, static_cast<float>(row.model), 1e-4f);
    const std::string before = savedChunk(*plugin);
    // The last value has 32 zero low bits: cut to 32 bits it would pass as program 0, so the range
    // check has to see the full width. The opcode answers 0 for accepted and refused indices
    // alike, which is why the program and the saved state are compared.
    for (const VstIntPtr value : {VstIntPtr{112}, VstIntPtr{-1}, VstIntPtr{1} << 32}) {
        EXPECT_EQ(plugin->dispatch(effSetProgram, 0, value), 0);
        EXPECT_EQ(plugin->dispatch(effGetProgram), 3);
        EXPECT_EQ(savedChunk(*plugin), before);
    }
}

TEST_F(Programs, ApplyKeepsALockedMixAndAlwaysSwitchesFreezeOff) {
    // Mix has to be set before LockMix, since a locked Mix ignores writes.
    plugin->setParameter(9, 0.9f);   // Mix
    plugin->setParameter(12, 1.0f);  // LockMix
    plugin->setParameter(11, 1.0f);  // Freeze
    plugin->dispatch(effSetProgram, 0, 5);
    EXPECT_NEAR(plugin->getParameter(9), 0.9f, 1e-6f);
    EXPECT_EQ(plugin->getParameter(11), 0.0f);
    EXPECT_EQ(plugin->getParameter(12), 1.0f);
    EXPECT_NEAR(plugin->getParameter(0), factoryPreset(5).space, 1e-6f);

    plugin->setParameter(12, 0.0f);
    // Selecting the program that is already current applies its row again, now including the mix.
    plugin->dispatch(effSetProgram, 0, 5);
    EXPECT_NEAR(plugin->getParameter(9), factoryPreset(5).mix, 1e-6f);
}

TEST_F(Programs, ApplyRestoresTheDefaultEqualizerLayoutWithTheRowsGains) {
    const std::string fresh = eqBlock();
    // A text state with nine equalizer bands, unlike the layout of a fresh instance, so the
    // program change has something to undo.
    std::string nineBands = "NIMBRAVERB_V2:+0:0.5,0.5,0.1,0.5,0.5,0.5,0.5,0,0.5,0.4,0.2,0,0,0,0,0.5,0.65,0,1,0.5,EQ1 9 "
                            "150 2 450 2 1600 2 5500 2 13000 2";
    // The first number of the nine groups runs from 300 to 1100 in steps of 100.
    for (int k = 0; k < 9; ++k) nineBands += " " + std::to_string(300 + 100 * k) + " 3 2 1";
    ASSERT_EQ(loadChunk(*plugin, nineBands + " END"), 1);
    plugin->dispatch(effSetProgram, 0, 0);
    // The whole block is compared as text, so band count, positions and gains must all return to
    // those of program 0.
    EXPECT_EQ(eqBlock(), fresh);
}

TEST_F(Programs, NamesAreCutAfterTwentyThreeBytes) {
    char name[64];
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(plugin->dispatch(effGetProgramNameIndexed, 111, 0, name), 1);
    // These are 23 characters, so the terminator lands at index 23 and index 24 must still hold
    // the filler.
    EXPECT_STREQ(name, "112 Wide Stereo Haunted");
    EXPECT_EQ(name[24], 'x');  // nothing written past the terminator

    plugin->dispatch(effSetProgram, 0, 81);
    EXPECT_EQ(plugin->dispatchText(effGetProgramName), "082 Acoustic Nylon Wood");
    EXPECT_EQ(plugin->dispatchText(effGetProgramNameIndexed, 0), "01 Natural Vocal Plate");

    std::memset(name, 'x', sizeof name);
    for (const int index : {112, -1}) {
        // A refused index answers 0 and leaves the caller's buffer alone.
        EXPECT_EQ(plugin->dispatch(effGetProgramNameIndexed, index, 0, name), 0);
        EXPECT_EQ(name[0], 'x');
    }
    EXPECT_EQ(plugin->dispatch(effGetProgramNameIndexed, 5, 0, nullptr), 0);
    EXPECT_EQ(plugin->dispatch(effGetProgramName, 0, 0, nullptr), 0);

    // Names cannot be changed.
    char newName[] = "My Own Room";
    // The opcode answers 1 although the name stays as it is.
    EXPECT_EQ(plugin->dispatch(effSetProgramName, 0, 0, newName), 1);
    EXPECT_EQ(plugin->dispatchText(effGetProgramName), "082 Acoustic Nylon Wood");
}

TEST_F(InProcessPrograms, SteppingWrapsAroundTheTable) {
    // From program 0 a step back goes to 111, the last of 112, and the next step forward returns
    // to 0.
    stepProgram(*instance, ProgramStep::Previous);
    EXPECT_EQ(instance->currentProgram, 111);
    stepProgram(*instance, ProgramStep::Next);
    EXPECT_EQ(instance->currentProgram, 0);
    stepProgram(*instance, ProgramStep::Next);
    EXPECT_EQ(instance->currentProgram, 1);
    // Stepping applies the row to the engine as well as moving the index.
    EXPECT_NEAR(instance->engine.space.load(), factoryPreset(1).space, 1e-6f);
}

TEST_F(InProcessPrograms, ApplySetsTheEditorFlags) {
    // Cleared first, because a new instance already has needsRepaint set and the checks would
    // otherwise prove nothing.
    instance->browser.curvesDirty = 0;
    instance->needsRepaint = 0;
    instance->repaintRequested = 0;
    applyProgram(*instance, 9);
    EXPECT_EQ(instance->browser.curvesDirty, 1);
    EXPECT_EQ(instance->needsRepaint.load(), 1);
    EXPECT_EQ(instance->repaintRequested.load(), 1);
}

// The draws come in the documented order from the one process-wide generator; a replica seeded
// alike predicts every value.
TEST_F(InProcessPrograms, RandomizeDrawsInOrderAndTouchesOnlyTheBandsInUse) {
    ReverbEngine& engine = instance->engine;
    while (engine.eqBandCount > 3) engine.removeEqBand(engine.eqBandCount - 1);
    // Slot 3 lies just past the bands in use, but its stored gain can still be read, so a draw
    // written too far would show.
    const float untouchedGain = engine.eqBands[3].gainDb;
    engine.freeze = true;
    instance->currentProgram = 42;
    const float centre = engine.decayBandFreq[2];

    programRandomGenerator().seed(20240611u);
    std::mt19937 replica(20240611u);
    instance->browser.curvesDirty = 0;
    randomizeProgram(*instance);

    // One 32-bit draw divided by 2^32, giving a value from 0 up to but not including 1.
    auto u = [&] { return static_cast<double>(replica()) / 4294967296.0; };
    // Each call uses up one draw of the replica, so the order of the calls below is itself the
    // check. Values are compared exactly: the sum is formed in double, cut to float and only then
    // limited. Decay, for example, is 0.4 + 2.6 * u and stops at 1.65 once u passes about 0.48.
    auto expectDraw = [&](float actual, double offset, double scale, float lo, float hi, const char* what) {
        EXPECT_EQ(actual, std::clamp(static_cast<float>(offset + scale * u()), lo, hi)) << what;
    };
    // The standard does not fix how this distribution turns draws into integers, so the replica
    // has to use the same distribution type and not a formula.
    EXPECT_EQ(engine.model.load(), std::uniform_int_distribution<int32_t>(0, 15)(replica));
    expectDraw(engine.space, 0.15, 0.75, 0.0f, 1.0f, "space");
    expectDraw(engine.decay, 0.4, 2.6, 0.35f, 1.65f, "decay");
    expectDraw(engine.predelayMs, 0.0, 180.0, 0.0f, 500.0f, "predelay");
    expectDraw(engine.bright, 0.1, 0.9, 0.0f, 1.0f, "bright");
    expectDraw(engine.character, 0.05, 0.9, 0.0f, 1.0f, "character");
    expectDraw(engine.distance, 0.05, 0.9, 0.0f, 1.0f, "distance");
    expectDraw(engine.thickness, 0.05, 0.9, 0.0f, 1.0f, "thickness");
    expectDraw(engine.duck, 0.0, 0.7, 0.0f, 1.0f, "duck");
    expectDraw(engine.width, 0.3, 1.5, 0.0f, 2.0f, "width");
    // PreSync and PreEcho are set to zero without a draw, so the replica does not advance between
    // width and erLevel.
    EXPECT_EQ(engine.preSync.load(), 0);
    EXPECT_EQ(engine.preEcho.load(), 0.0f);
    // Constants such as 0.79999995 must not be tidied to 0.8: the comparison is exact and the last
    // float bit could differ.
    expectDraw(engine.erLevel, 0.6, 0.79999995, 0.0f, 2.0f, "erLevel");
    expectDraw(engine.diffusion, 0.35, 0.54999995, 0.0f, 1.0f, "diffusion");
    expectDraw(engine.preLowCutHz, 20.0, 240.0, 20.0f, 600.0f, "preLowCut");
    expectDraw(engine.preHighCutHz, 6500.0, 13500.0, 1500.0f, 20000.0f, "preHighCut");
    expectDraw(engine.modRate, 0.6, 0.9, 0.25f, 4.0f, "modRate");
    expectDraw(engine.mix, 0.15, 0.54999995, 0.0f, 1.0f, "mix");
    for (size_t band = 0; band < 5; ++band) expectDraw(engine.decayBandMult[band], 0.4, 1.6, 0.25f, 4.0f, "decay band");
    for (size_t band = 0; band < 3; ++band) expectDraw(engine.eqBands[band].gainDb, -8.0, 16.0, -18.0f, 18.0f, "eq gain");

    EXPECT_EQ(engine.eqBands[3].gainDb.load(), untouchedGain);
    EXPECT_EQ(engine.eqBandCount.load(), 3);
    EXPECT_TRUE(engine.freeze.load());
    EXPECT_EQ(engine.decayBandFreq[2].load(), centre);
    // Randomizing changes the sound but not the selected program, nor Freeze, the band count or
    // the decay band centres.
    EXPECT_EQ(instance->currentProgram, 42);
    EXPECT_EQ(instance->browser.curvesDirty, 1);
}

TEST_F(InProcessPrograms, RandomizeWithLockMixDrawsNoMix) {
    ReverbEngine& engine = instance->engine;
    engine.lockMix = true;
    engine.mix = 0.77f;
    programRandomGenerator().seed(5u);
    randomizeProgram(*instance);
    EXPECT_EQ(engine.mix.load(), 0.77f);
    // Without the mix draw, the first decay-band multiplier takes the draw that follows ModRate.
    std::mt19937 replica(5u);
    std::uniform_int_distribution<int32_t>(0, 15)(replica);
    // Skips the fourteen values between model and mix: nine from space to width, then five from
    // erLevel to modRate.
    for (int draw = 0; draw < 14; ++draw) replica();
    EXPECT_EQ(engine.decayBandMult[0].load(),
              std::clamp(static_cast<float>(0.4 + 1.6 * (static_cast<double>(replica()) / 4294967296.0)), 0.25f, 4.0f));
}

namespace {

/// Runs blocks of noise through `effect` on its own thread until stopped, recording the largest
/// output magnitude and whether any sample was not finite.
class AudioThread {
public:
    explicit AudioThread(AEffect* effect) : effect_(effect), thread_([this] { run(); }) {}
    // Joins the thread even when a failed ASSERT leaves the test early; destroying a std::thread
    // that is still joinable would end the process.
    ~AudioThread() { stop(); }
    void stop() {
        running_ = false;
        // stop() runs again from the destructor after an explicit call, and a thread may be joined
        // only once.
        if (thread_.joinable()) thread_.join();
    }
    // peak_ and nonFinite_ are plain fields written by the audio thread, so read them only after
    // stop(), whose join makes the writes visible. blocks() is atomic and may be read while audio
    // runs.
    float peak() const { return peak_; }
    bool sawNonFinite() const { return nonFinite_; }
    long blocks() const { return blocks_.load(); }

private:
    void run() {
        StereoBuffers b(256);
        testing_support::fillNoise(b.inLeft, 1, 0.8f);
        testing_support::fillNoise(b.inRight, 2, 0.8f);
        while (running_) {
            effect_->processReplacing(effect_, b.inputs, b.outputs, 256);
            for (int i = 0; i < 256; ++i) {
                for (const float x : {b.outLeft[static_cast<size_t>(i)], b.outRight[static_cast<size_t>(i)]}) {
                    // Non-finite samples are kept out of the peak, so that it remains a usable
                    // number whatever else was seen.
                    if (!std::isfinite(x)) nonFinite_ = true;
                    else peak_ = std::max(peak_, std::fabs(x));
                }
            }
            ++blocks_;
        }
    }
    AEffect* effect_;
    std::atomic<bool> running_{true};
    float peak_ = 0.0f;
    bool nonFinite_ = false;
    std::atomic<long> blocks_{0};
    // Declared last because the thread starts during construction: the fields above must be
    // initialized before run() uses them.
    std::thread thread_;
};

/// How long a soak of changes against running audio lasts: its span, and on a slow machine on
/// until both sides have done enough to interleave (within the suite's patience).
class SoakSpan {
public:
    explicit SoakSpan(std::chrono::milliseconds span)
        : end_(Clock::now() + span), limit_(Clock::now() + testing_support::kPatience) {}
    // Runs for the whole span, then goes on while either count is still 100 or less, but never
    // past the limit. With 150 changes and 40 blocks at the end of the span, it continues until
    // block 101 or the limit.
    bool goesOn(long changes, long blocks) const {
        const Clock::time_point now = Clock::now();
        return now < end_ || ((changes <= kEnough || blocks <= kEnough) && now < limit_);
    }
    static constexpr long kEnough = 100;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point end_;
    Clock::time_point limit_;
};

// Collects sixteen saved programs (0, 7, up to 105), one text state with 24 equalizer bands and
// one raw state. It selects programs on the effect to do so and leaves it on program 105.
std::vector<std::string> varietyOfChunks(AEffect* effect) {
    std::vector<std::string> chunks;
    for (int program = 0; program < 112; program += 7) {
        effect->dispatcher(effect, effSetProgram, 0, program, nullptr, 0.0f);
        chunks.push_back(savedChunk(effect));
    }
    std::string bands = "NIMBRAVERB_V2:+20:0.9,1,0.3,1,1,0.5,1,0,1,1,0.9,0,0,0,0.7,1,1,0,1,1,EQ1 24 100 4 400 4 1500 4 5000 4 12000 4";
    // The first number of each group runs from 40 to 18440, and the last one cycles through 0 to
    // 5.
    for (int k = 0; k < 24; ++k) bands += " " + std::to_string(40 + 800 * k) + " 18 0.2 " + std::to_string(k % 6);
    chunks.push_back(bands + " END");
    // A raw state is 80 bytes, which is 20 floats of 4 bytes, one for each host parameter.
    std::string raw(80, '\0');
    const float values[20] = {1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 1, 1};
    std::memcpy(raw.data(), values, sizeof values);
    chunks.push_back(raw);
    return chunks;
}

}  // namespace

// One thread processes audio continuously through the loaded plug-in while this one switches
// programs and restores states: every block stays finite and within the output ceiling.
TEST_F(Programs, ProgramsAndStatesChangeSafelyWhileAudioRuns) {
    plugin->start(48000.0f, 256);
    AEffect* effect = plugin->effect();
    // Collected before the audio thread starts, because gathering the states changes programs
    // itself.
    const std::vector<std::string> chunks = varietyOfChunks(effect);
    // The fixed seed repeats the same sequence of choices on each run, though the way the two
    // threads interleave still varies.
    std::mt19937 random(3);
    AudioThread audio(effect);
    const SoakSpan span(std::chrono::seconds(3));
    int changes = 0;
    while (span.goesOn(changes, audio.blocks())) {
        if (random() % 2) {
            plugin->dispatch(effSetProgram, 0, static_cast<VstIntPtr>(random() % 112));
        } else {
            ASSERT_EQ(loadChunk(effect, chunks[random() % chunks.size()]), 1);
        }
        ++changes;
        // Pauses of 0 to 2999 microseconds let the changes fall at different points of a block.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    }
    // Must come before the results are read, as the peak and the non-finite flag are not
    // synchronized until the join.
    audio.stop();
    EXPECT_GT(audio.blocks(), SoakSpan::kEnough);
    EXPECT_GT(changes, SoakSpan::kEnough);
    EXPECT_FALSE(audio.sawNonFinite());
    EXPECT_LE(audio.peak(), 4.0f);
}

TEST_F(InProcessPrograms, RandomizeAndProgramsChangeSafelyWhileAudioRuns) {
    dispatch(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    std::mt19937 random(4);
    AudioThread audio(effect);
    const SoakSpan span(std::chrono::seconds(2));
    for (long changes = 0; span.goesOn(changes, audio.blocks()); ++changes) {
        {
            // The guard's scope ends before the dispatch below, so the program change is made
            // without holding the lock, as a host would make it.
            std::lock_guard lock(instance->controlLock);  // as the editor calls it
            randomizeProgram(*instance);
        }
        if (random() % 4 == 0) dispatch(effect, effSetProgram, 0, static_cast<VstIntPtr>(random() % 112), nullptr, 0.0f);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    }
    audio.stop();
    EXPECT_GT(audio.blocks(), SoakSpan::kEnough);
    EXPECT_FALSE(audio.sawNonFinite());
    EXPECT_LE(audio.peak(), 4.0f);
}

// A block that stays in flight past the wait: the program still changes, through the writes a
// running block tolerates only (the post-EQ layout stays); a text state is refused unchanged; a
// raw state and RANDOM, made of such writes only, are applied. Audio is never left suspended.
TEST_F(InProcessPrograms, ChangesWhileABlockStaysInFlight) {
    // Adds a band to the default layout, so that a layout left alone can be told from a restored
    // one.
    instance->engine.addEqBand(3000.0f, 2.0f, 1.0f);
    const std::string text = savedChunk(effect);
    // No thread will clear this, so each wait for the block to finish runs out.
    instance->blocksInFlight = 1;

    dispatch(effect, effSetProgram, 0, 5, nullptr, 0.0f);
    EXPECT_EQ(instance->currentProgram, 5);
    EXPECT_EQ(instance->engine.space.load(), factoryPreset(5).space);
    EXPECT_EQ(instance->engine.eqBands[1].gainDb.load(), factoryPreset(5).eqGains[1]);
    // Still the count with the added band: the row's values and gains went in, but the layout was
    // not rebuilt.
    EXPECT_EQ(instance->engine.eqBandCount.load(), 7);
    EXPECT_EQ(instance->processingSuspended.load(), 0);

    // Taken after the program change, so it differs from the text offered below; an unchanged
    // state then proves that nothing of that text was applied.
    const std::string before = savedChunk(effect);
    EXPECT_EQ(loadChunk(effect, text), 0);
    EXPECT_EQ(savedChunk(effect), before);
    EXPECT_EQ(instance->processingSuspended.load(), 0);

    std::string raw(80, '\0');
    const std::vector<float> values(20, 0.25f);
    std::memcpy(raw.data(), values.data(), raw.size());
    EXPECT_EQ(loadChunk(effect, raw), 1);
    EXPECT_EQ(instance->engine.space.load(), 0.25f);

    const float spaceBefore = instance->engine.space;
    // The fixed seed makes the draw repeatable, so the new Space differs from 0.25 on each run
    // alike.
    programRandomGenerator().seed(9u);
    randomizeProgram(*instance);
    EXPECT_NE(instance->engine.space.load(), spaceBefore);
    EXPECT_EQ(instance->processingSuspended.load(), 0);
    // Cleared so that the close in TearDown finds no block in flight.
    instance->blocksInFlight = 0;
}
