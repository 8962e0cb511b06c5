// The host parameters: normalized <-> engine mappings, the update rule, Freeze, LockMix and
// the host texts, on an engine made in this process.
#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "engine/reverb_engine.h"
#include "plugin/parameter_table.h"
#include "plugin/parameter_text.h"

namespace {

// Writes normalized host values into a ReverbEngine and checks three views of the result: the
// engine field, the value read back and the text shown to the host. Each test gets a fresh engine,
// so no setting leaks into the next test. Where it matters whether a write also recomputed the
// coefficients, a test plants 123 in outputGainComp and looks whether it survives. The expected
// numbers are written out by hand, so changing a range, step count or text format means changing
// them here too.
class ParameterModel : public ::testing::Test {
protected:
    std::unique_ptr<ReverbEngine> engine = std::make_unique<ReverbEngine>();
    // Binds to *engine, so it has to stay declared after it: members are initialized in
    // declaration order.
    ReverbEngine& e = *engine;

    // The buffer starts full of '#', so the terminator has to come from the callee. The limit of 7
    // characters is checked here, which makes every call of this helper a length check as well.
    std::string display(int32_t index) {
        char text[64];
        std::memset(text, '#', sizeof text);
        EXPECT_TRUE(getParameterDisplay(index, e, text));
        EXPECT_LE(std::strlen(text), 7u);
        return text;
    }

    std::array<float, kParameterCount> snapshot() const {
        std::array<float, kParameterCount> values{};
        for (int32_t i = 0; i < kParameterCount; ++i) {
            values[i] = getParameterNormalized(e, i);
        }
        return values;
    }
};

TEST_F(ParameterModel, EveryIndexRoundTrips) {
    for (int32_t index = 0; index < kParameterCount; ++index) {
        const ParameterInfo& p = parameterInfo(index);
        for (float v : {0.0f, 0.13f, 0.5f, 0.77f, 1.0f}) {
            // The loop itself switches LockMix on, and a locked Mix ignores writes. Clearing it
            // each time keeps the expectations independent of the index order.
            e.lockMix = false;
            setParameterNormalized(e, index, v);
            float expected = v;
            if (p.mapping == ParameterMapping::Stepped) {
                // Rounds to the nearest step. With 15 steps, 0.5 gives floor(7.5 + 0.5) = 8 and
                // reads back as 8/15, about 0.533.
                expected = std::floor(p.factor * v + 0.5f) / p.factor;
            } else if (p.mapping == ParameterMapping::Toggle) {
                expected = v >= 0.5f ? 1.0f : 0.0f;
            }
            // The tolerance covers float rounding on the way to engine units and back.
            EXPECT_NEAR(getParameterNormalized(e, index), expected, 2e-6f) << p.name << " at " << v;
        }
    }
}

TEST_F(ParameterModel, EngineUnitsAtKnownPoints) {
    struct Case {
        int32_t index;
        float v;
        float stored;
        const char* text;
    };
    // Decay runs linearly from 0.35 to 1.65 but is shown as 0 to 100%. The cut and rate ranges are
    // geometric: halfway between 20 and 600 Hz is sqrt(20 * 600) = 109.54, and halfway between
    // 0.25 and 4 is 1. PreSync has six steps, so 0.99 gives 5.94 and rounds to 6.
    const Case cases[] = {
        {kParamSpace, 0.456f, 0.456f, "0.46"},
        {kParamDecay, 0.0f, 0.35f, "0%"},
        {kParamDecay, 1.0f, 1.65f, "100%"},
        {kParamPredelay, 0.25f, 125.0f, "125ms"},
        {kParamBright, 0.7f, 0.7f, "70%"},
        {kParamWidth, 1.0f, 2.0f, "100%"},
        {kParamWidth, 0.5f, 1.0f, "50%"},
        {kParamModel, 0.5f, 8.0f, "Cavern"},
        {kParamModel, 1.0f, 15.0f, "BlkHole"},
        {kParamPreSync, 0.99f, 6.0f, "1/4"},
        {kParamPreSync, 0.5f, 3.0f, "1/16D"},
        {kParamPreEcho, 1.0f, 0.7f, "70%"},
        {kParamErLevel, 1.0f, 2.0f, "200%"},
        {kParamPreLowCut, 0.0f, 20.0f, "20Hz"},
        {kParamPreLowCut, 1.0f, 600.0f, "600Hz"},
        {kParamPreLowCut, 0.5f, 109.544510f, "110Hz"},
        {kParamPreHighCut, 1.0f, 20000.0f, "20000Hz"},
        {kParamPreHighCut, 0.0f, 1500.0f, "1500Hz"},
        {kParamModRate, 0.5f, 1.0f, "1.00x"},
        {kParamModRate, 0.0f, 0.25f, "0.25x"},
        {kParamModRate, 1.0f, 4.0f, "4.00x"},
    };
    for (const Case& c : cases) {
        const ParameterInfo& p = parameterInfo(c.index);
        setParameterNormalized(e, c.index, c.v);
        // A parameter lives in either a float or an integer field; a null floatField means that
        // the integer one is to be read.
        const float stored = p.floatField ? (e.*p.floatField).load() : static_cast<float>((e.*p.intField).load());
        EXPECT_NEAR(stored, c.stored, 1e-4f) << p.name << " at " << c.v;
        EXPECT_EQ(display(c.index), c.text) << p.name << " at " << c.v;
    }
    setParameterNormalized(e, kParamModel, 0.5f);
    EXPECT_NEAR(getParameterNormalized(e, kParamModel), 8.0f / 15.0f, 1e-6f);
}

TEST_F(ParameterModel, ValuesOutsideZeroToOneAreLimited) {
    // Decay 7.0 must land on the upper end, 1.65, and not on 0.35 + 7 * 1.3 = 9.45.
    setParameterNormalized(e, kParamDecay, 7.0f);
    EXPECT_EQ(e.decay, 1.65f);
    setParameterNormalized(e, kParamPreHighCut, -3.0f);
    EXPECT_EQ(e.preHighCutHz, 1500.0f);
    setParameterNormalized(e, kParamModel, 2.0f);
    EXPECT_EQ(e.model, 15);
    // Model and PreSync read back unlimited.
    e.model = 30;
    // The stored code is divided by the 15 steps without a limit: 30 / 15 = 2.
    EXPECT_EQ(getParameterNormalized(e, kParamModel), 2.0f);
}

TEST_F(ParameterModel, NonFiniteValuesAndUnknownIndicesChangeNothing) {
    const auto before = snapshot();
    e.outputGainComp = 123.0f;  // would be recomputed by any coefficient update
    for (int32_t index = 0; index < kParameterCount; ++index) {
        for (float bad : {NAN, INFINITY, -INFINITY}) {
            setParameterNormalized(e, index, bad);
        }
    }
    // Index 20 is the first one past the table. Unknown indices are ignored on writing and read as
    // 0.
    setParameterNormalized(e, 20, 0.7f);
    setParameterNormalized(e, -1, 0.7f);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(e.outputGainComp, 123.0f);
    EXPECT_EQ(getParameterNormalized(e, 20), 0.0f);
    EXPECT_EQ(getParameterNormalized(e, -5), 0.0f);
}

TEST_F(ParameterModel, OnlySoundShapingIndicesRunTheUpdate) {
    const bool updates[kParameterCount] = {true,  true,  false, true,  true,  false, false,
                                           false, false, false, true,  true,  false, false,
                                           false, false, true,  true,  true,  true};
    for (int32_t index = 0; index < kParameterCount; ++index) {
        // Planted again before each write, as an update run for one index would otherwise hide the
        // result for the next.
        e.outputGainComp = 123.0f;
        setParameterNormalized(e, index, 0.3f);
        EXPECT_EQ(e.outputGainComp != 123.0f, updates[index]) << parameterInfo(index).name;
        // The flag in the table has to agree with what the write was just seen to do.
        EXPECT_EQ(parameterInfo(index).updatesCoefficients, updates[index]);
    }
}

TEST_F(ParameterModel, LockMixHoldsTheMix) {
    setParameterNormalized(e, kParamMix, 0.2f);
    setParameterNormalized(e, kParamLockMix, 0.6f);
    ASSERT_TRUE(e.lockMix);
    // Refused while the lock is on, so Mix stays at 0.2 and 0.9 has to be sent again after
    // unlocking.
    setParameterNormalized(e, kParamMix, 0.9f);
    EXPECT_EQ(e.mix, 0.2f);
    setParameterNormalized(e, kParamLockMix, 0.4f);
    setParameterNormalized(e, kParamMix, 0.9f);
    EXPECT_EQ(e.mix, 0.9f);
}

TEST_F(ParameterModel, FreezeOnRestartsTheTailSleepCount) {
    e.quietBlocks = 55;
    e.silentSamples = 90000;
    // Below 0.5 Freeze is off, and the counters must keep their values; only switching it on
    // clears them.
    setParameterNormalized(e, kParamFreeze, 0.2f);
    EXPECT_FALSE(e.freeze);
    EXPECT_EQ(e.quietBlocks, 55);
    setParameterNormalized(e, kParamFreeze, 0.5f);
    EXPECT_TRUE(e.freeze);
    EXPECT_EQ(e.quietBlocks, 0);
    EXPECT_EQ(e.silentSamples, 0);
    EXPECT_EQ(display(kParamFreeze), "ON");
    // The line gain changes with no block processed in between, because Freeze is one of the
    // parameters that run the coefficient update.
    EXPECT_EQ(e.tankLines.midGain[0], 0.9992f);
}

TEST_F(ParameterModel, PredelayTextFollowsTheTempoSync) {
    setParameterNormalized(e, kParamPreSync, 4.0f / 6.0f);
    ASSERT_EQ(e.preSync, 4);
    // Code 4 is an eighth note: at 120 BPM a quarter lasts 500 ms and an eighth 250 ms. At 30 BPM
    // it would be 1000 ms and is held at 500. At 10 BPM the tempo is not used and the text is that
    // of 120 BPM again.
    e.hostTempo = 120.0;
    EXPECT_EQ(display(kParamPredelay), "250ms");
    e.hostTempo = 30.0;
    EXPECT_EQ(display(kParamPredelay), "500ms");
    e.hostTempo = 10.0;
    EXPECT_EQ(display(kParamPredelay), "250ms");
    EXPECT_EQ(display(kParamPreSync), "1/8");
}

TEST_F(ParameterModel, NamesLabelsAndUnknownIndices) {
    const char* names[kParameterCount] = {"Space", "Decay",   "Predel",  "Bright",  "Char",
                                          "Dist",  "Thick",   "Duck",    "Width",   "Mix",
                                          "Model", "Freeze",  "LockMix", "PreSync", "PreEcho",
                                          "ERLevel", "Diffus", "PreLoCt", "PreHiCt", "ModRate"};
    const char* labels[kParameterCount] = {"", "%", "ms", "%", "%", "%", "%", "%", "%", "%",
                                           "", "",  "",   "",  "%", "%", "%", "Hz", "Hz", "x"};
    char text[16];
    for (int32_t index = 0; index < kParameterCount; ++index) {
        ASSERT_TRUE(getParameterName(index, e, text));
        EXPECT_STREQ(text, names[index]);
        ASSERT_TRUE(getParameterLabel(index, e, text));
        EXPECT_STREQ(text, labels[index]);
    }
    // An unknown index still succeeds, with an empty name and label and "0.0" as value. Only a
    // null buffer makes these functions return false.
    for (int32_t index : {20, 100, -1}) {
        ASSERT_TRUE(getParameterName(index, e, text));
        EXPECT_STREQ(text, "");
        ASSERT_TRUE(getParameterLabel(index, e, text));
        EXPECT_STREQ(text, "");
        EXPECT_EQ(display(index), "0.0");
    }
    EXPECT_FALSE(getParameterName(0, e, nullptr));
    EXPECT_FALSE(getParameterLabel(0, e, nullptr));
    EXPECT_FALSE(getParameterDisplay(0, e, nullptr));
}

TEST_F(ParameterModel, DisplayTextsFitSevenCharactersEverywhere) {
    for (int32_t index = 0; index < kParameterCount; ++index) {
        // 0.004 and 0.996 lie close to the ends, where rounding to whole percent gives 0 and 100.
        // The longest text, "20000Hz", fills the limit exactly.
        for (float v : {0.0f, 0.004f, 0.5f, 0.996f, 1.0f}) {
            e.lockMix = false;
            setParameterNormalized(e, index, v);
            display(index);  // checks the length
        }
    }
    // Out-of-range stored codes are shown limited.
    e.model = -4;
    EXPECT_EQ(display(kParamModel), "Room");
    e.preSync = 12;
    EXPECT_EQ(display(kParamPreSync), "1/4");
}

TEST_F(ParameterModel, NumbersUseADecimalPointInAnyLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string it returned.
    const std::string saved = previous ? previous : "C";
    // A setlocale call that fails changes nothing, so skipping here leaves the locale as it was.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    setParameterNormalized(e, kParamSpace, 0.45f);
    const std::string text = display(kParamSpace);
    // The locale belongs to the whole process, so it is put back before the comparison and for the
    // tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(text, "0.45");
}

} // namespace
