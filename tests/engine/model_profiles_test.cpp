/*
 * Checks the table of sound models and what the engine derives from it. Lookups are tested inside
 * and outside the range, then each model is set on an engine with extreme parameters at two sample
 * rates, and the resulting coefficients are held against fixed limits. Parameters are written
 * first and updateCoefficients then recomputes the derived values, so reading them before that
 * call would test the previous case.
 */
#include "engine/model_profiles.h"

#include "engine/reverb_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// Valid models run from 0 to 15. A value outside gets a separate neutral profile, not the nearest
// valid one: 16 gives a size factor of 1, while 15 gives 2.15.
TEST(ModelProfiles, ValuesOutsideTheRangeUseTheNeutralProfile) {
    for (int32_t model : {-1, 16, 1000}) {
        const ModelProfile& p = modelProfile(model);
        EXPECT_EQ(p.erGain, 0.74f);
        EXPECT_EQ(p.tankGain, 1.12f);
        EXPECT_EQ(p.sizeMult, 1.0f);
        EXPECT_EQ(p.modDepthBase, 4.0f);
        EXPECT_EQ(p.dcCutHz, 26.0f);
        EXPECT_EQ(p.erPattern, 0);
    }
    EXPECT_EQ(modelProfile(15).sizeMult, 2.15f);
    EXPECT_EQ(modelProfile(9).erGain, 1.04f);
}

// Names, unlike profiles, go to the nearest end: -3 gives the name of model 0, and 99 that of
// model 15.
TEST(ModelProfiles, ShortNamesAreLimitedToTheRange) {
    EXPECT_EQ(std::string(modelShortName(0)), "Room");
    EXPECT_EQ(std::string(modelShortName(10)), "Symphny");
    EXPECT_EQ(std::string(modelShortName(15)), "BlkHole");
    EXPECT_EQ(std::string(modelShortName(-3)), "Room");
    EXPECT_EQ(std::string(modelShortName(99)), "BlkHole");
    // A name may have at most seven characters, and Symphny uses all of them.
    for (int32_t model = 0; model < kSpaceModelCount; ++model) {
        EXPECT_LE(std::string(modelShortName(model)).size(), 7u) << model;
    }
}

// Every profile, at the corners of the parameter ranges and at a low and a high rate, gives
// finite settings inside their documented limits.
TEST(ModelProfiles, EveryProfileGivesFiniteBoundedCoefficients) {
    auto engine = std::make_unique<ReverbEngine>();
    ReverbEngine& e = *engine;
    struct Corner {
        float space, decay, bright, character, diffusion, modRate;
        bool freeze;
    };
    // The rows hold the low ends, the high ends and a middle setting, which is the only one with
    // freeze on.
    const Corner corners[] = {{0, 0.35f, 0, 0, 0, 0.25f, false},
                              {1, 1.65f, 1, 1, 1, 4, false},
                              {0.45f, 1, 0.7f, 0.35f, 0.65f, 1, true}};
    for (float rate : {8000.0f, 192000.0f}) {
        e.prepare(rate);
        // The inclusive bound adds one pass with a value past the named models.
        for (int32_t model = 0; model <= kSpaceModelCount; ++model) {
            for (const Corner& c : corners) {
                e.model = model;
                e.space = c.space;
                e.decay = c.decay;
                e.bright = c.bright;
                e.character = c.character;
                e.diffusion = c.diffusion;
                e.modRate = c.modRate;
                e.freeze = c.freeze;
                e.updateCoefficients();
                // The checks below print no context of their own, so the trace adds rate, model
                // and space to a failure.
                SCOPED_TRACE(::testing::Message() << "rate " << rate << " model " << model << " space " << c.space);
                for (int k = 0; k < kTankLineCount; ++k) {
                    const TankLines& t = e.tankLines;
                    EXPECT_TRUE(std::isfinite(t.targetDelay[k].load()));
                    EXPECT_GT(t.targetDelay[k], 0.0f);
                    // The absolute gains must stay below 1, at most 0.9992 even with freeze on,
                    // while the relative gains further down may reach 1.05.
                    EXPECT_TRUE(t.lowGain[k] >= 0.08f && t.lowGain[k] <= 0.9992f);
                    EXPECT_TRUE(t.midGain[k] >= 0.08f && t.midGain[k] <= 0.9992f);
                    EXPECT_TRUE(t.highGain[k] >= 0.04f && t.highGain[k] <= 0.9992f);
                    EXPECT_TRUE(t.lowRelative[k] >= 0.16f && t.lowRelative[k] <= 1.05f);
                    EXPECT_TRUE(t.highRelative[k] >= 0.1f && t.highRelative[k] <= 1.05f);
                    EXPECT_TRUE(t.airGain[k] >= 0.42f && t.airGain[k] <= 0.995f);
                    EXPECT_TRUE(t.dcPole[k] >= 0.975f && t.dcPole[k] <= 0.9997f);
                    EXPECT_TRUE(std::isfinite(t.increment1[k].load()) && t.increment1[k] > 0.0f);
                    EXPECT_TRUE(std::isfinite(t.modDepth[k].load()) && t.modDepth[k] > 0.0f);
                }
                for (int slot : {0, 7, 12, 15}) {
                    // The lower limit works out to 0.18 * 0.96 = 0.1728.
                    EXPECT_TRUE(e.allpasses[slot].gain >= 0.18f * 0.96f && e.allpasses[slot].gain <= 0.8f);
                }
                EXPECT_TRUE(e.outputGainComp >= 0.78f && e.outputGainComp <= 1.26f);
                EXPECT_TRUE(e.shimmerDecayGain >= 0.68f && e.shimmerDecayGain <= 1.0f);
                EXPECT_NE(e.preHighPass.status, 2);
                EXPECT_NE(e.preLowPass.status, 2);
                for (int j = 0; j < kSpectrumBinCount; ++j) {
                    const float decay = e.analyzer.binDecay[j].load();
                    EXPECT_TRUE(decay > 0.0f && decay < 1.0f);
                }
            }
        }
    }
}

} // namespace
