/*
 * Exercises the engine's equalizer from its band list to its summed response, plus the decay
 * multiplier over frequency. Each test starts on a newly constructed engine, changes bands through
 * add, remove and the setters or by writing fields directly, then reads back bands, filters or the
 * response. Bands and filters are parallel arrays joined by slot number, with the active bands
 * packed from slot 0 up to the count.
 */
#include "engine/reverb_engine.h"

#include "engine/biquad_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// The engine stays at the rate its constructor sets. The reference binds to the heap object, so
// engine must stay declared before e.
class EqTest : public ::testing::Test {
protected:
    std::unique_ptr<ReverbEngine> engine = std::make_unique<ReverbEngine>();
    ReverbEngine& e = *engine;
};

TEST_F(EqTest, DefaultBandsAreTheSixStandardBands) {
    // Leftover state goes into one slot inside the default six and one beyond them, so the zero
    // checks at the end prove that installing clears both.
    e.eqFilters[3].s1Left = 0.5;
    e.eqFilters[20].s2Right = 0.25;
    e.installDefaultEqBands();

    struct Row {
        int32_t type;
        float freqHz;
        float q;
    };
    const Row rows[] = {{kEqLowShelf, 60, 0.707f}, {kEqBell, 250, 1.0f},  {kEqBell, 850, 1.4f},
                        {kEqBell, 2800, 1.4f},     {kEqBell, 6500, 1.0f}, {kEqHighShelf, 14000, 0.707f}};
    ASSERT_EQ(e.eqBandCount, 6);
    for (int slot = 0; slot < 6; ++slot) {
        const EqBand& band = e.eqBands[slot];
        EXPECT_TRUE(band.enabled) << slot;
        EXPECT_EQ(band.type, rows[slot].type) << slot;
        EXPECT_EQ(band.freqHz, rows[slot].freqHz) << slot;
        EXPECT_EQ(band.gainDb, 0.0f) << slot;
        EXPECT_EQ(band.q, rows[slot].q) << slot;
    }
    for (int slot = 6; slot < kEqBandSlots; ++slot) {
        const EqBand& band = e.eqBands[slot];
        EXPECT_FALSE(band.enabled) << slot;
        EXPECT_EQ(band.type, kEqBell);
        EXPECT_EQ(band.freqHz, 1000.0f);
        EXPECT_EQ(band.q, 1.0f);
    }
    // Saved projects carry the shelf Q as this exact float.
    char text[32];
    std::snprintf(text, sizeof text, "%.9f", static_cast<double>(e.eqBands[5].q.load()));
    EXPECT_EQ(std::string(text), "0.707000017");
    EXPECT_EQ(e.eqFilters[3].s1Left, 0.0);
    EXPECT_EQ(e.eqFilters[20].s2Right, 0.0);
}

TEST_F(EqTest, AddedBandIsALimitedEnabledBellAtTheEnd) {
    e.installDefaultEqBands();
    e.eqFilters[6].s1Left = 0.75;
    // All three arguments exceed their limits: 30000 Hz is held to 20000, 40 dB to 18 and a Q of
    // 50 to 10.
    const int32_t slot = e.addEqBand(30000.0f, 40.0f, 50.0f);
    ASSERT_EQ(slot, 6);
    EXPECT_EQ(e.eqBandCount, 7);
    const EqBand& band = e.eqBands[6];
    EXPECT_TRUE(band.enabled);
    EXPECT_EQ(band.type, kEqBell);
    EXPECT_EQ(band.freqHz, 20000.0f);
    EXPECT_EQ(band.gainDb, 18.0f);
    EXPECT_EQ(band.q, 10.0f);
    EXPECT_EQ(e.eqFilters[6].s1Left, 0.0);

    Biquad expected;
    // The design from the limited values must match bit for bit, which shows that the limits apply
    // before the filter is designed.
    designBiquad(expected, kBiquadPeaking, 20000.0, 18.0, 10.0, e.sampleRate);
    EXPECT_EQ(e.eqFilters[6].b0, expected.b0);
    EXPECT_EQ(e.eqFilters[6].a2, expected.a2);
}

TEST_F(EqTest, AddIsRefusedWhenFullOrNotFinite) {
    e.installDefaultEqBands();
    EXPECT_EQ(e.addEqBand(NAN, 0.0f, 1.0f), -1);
    EXPECT_EQ(e.addEqBand(1000.0f, INFINITY, 1.0f), -1);
    EXPECT_EQ(e.eqBandCount, 6);
    EXPECT_FALSE(e.eqBands[6].enabled);

    while (e.eqBandCount < kEqBandSlots) {
        ASSERT_NE(e.addEqBand(500.0f, 1.0f, 1.0f), -1);
    }
    // The loop left 1 dB in the last slot, so a refused call that still wrote its -3 dB would
    // show.
    const float lastGain = e.eqBands[23].gainDb;
    EXPECT_EQ(e.addEqBand(700.0f, -3.0f, 2.0f), -1);
    EXPECT_EQ(e.eqBandCount, kEqBandSlots);
    EXPECT_EQ(e.eqBands[23].gainDb, lastGain);
}

TEST_F(EqTest, RemoveShiftsBandsTogetherWithTheirFilters) {
    e.installDefaultEqBands();
    // Each filter is stamped with its slot number, so 13 found in slot 2 later can only have come
    // from slot 3.
    for (int slot = 0; slot < 6; ++slot) {
        e.eqFilters[slot].s1Left = 10.0 + slot;
        e.eqFilters[slot].s2Right = 20.0 + slot;
    }
    const Biquad designedSlot3 = e.eqFilters[3];

    ASSERT_TRUE(e.removeEqBand(2));
    EXPECT_EQ(e.eqBandCount, 5);
    EXPECT_EQ(e.eqBands[2].freqHz, 2800.0f);
    EXPECT_EQ(e.eqBands[4].type, kEqHighShelf);
    EXPECT_EQ(e.eqBands[4].freqHz, 14000.0f);
    // The filter that moved carries its state and coefficients.
    EXPECT_EQ(e.eqFilters[2].s1Left, 13.0);
    EXPECT_EQ(e.eqFilters[2].s2Right, 23.0);
    EXPECT_EQ(e.eqFilters[2].b0, designedSlot3.b0);
    EXPECT_EQ(e.eqFilters[4].s1Left, 15.0);
    EXPECT_EQ(e.eqFilters[1].s1Left, 11.0);
    // The freed slot is off and silent.
    EXPECT_FALSE(e.eqBands[5].enabled);
    EXPECT_EQ(e.eqFilters[5].s1Left, 0.0);
    EXPECT_EQ(e.eqFilters[5].s2Right, 0.0);
}

TEST_F(EqTest, RemoveRefusesOutOfRangeAndTheLastBand) {
    e.installDefaultEqBands();
    EXPECT_FALSE(e.removeEqBand(-1));
    EXPECT_FALSE(e.removeEqBand(6));
    EXPECT_EQ(e.eqBandCount, 6);
    // Removing slot 0 each time moves the rest down, so the high shelf travels from slot 5 to slot
    // 0 and ends as the band that cannot be removed.
    while (e.eqBandCount > 1) {
        ASSERT_TRUE(e.removeEqBand(0));
    }
    EXPECT_FALSE(e.removeEqBand(0));
    EXPECT_EQ(e.eqBandCount, 1);
    EXPECT_EQ(e.eqBands[0].type, kEqHighShelf);
}

TEST_F(EqTest, ResponseSumsTheEnabledActiveBands) {
    e.installDefaultEqBands();
    e.updateCoefficients();
    for (float f : {20.0f, 60.0f, 1000.0f, 14000.0f, 20000.0f}) {
        EXPECT_NEAR(e.eqResponseDb(f), 0.0f, 1e-5f) << f;
    }

    // A bell reaches its full gain at its centre, so two bells centred on 1000 Hz add in dB: 6 + 3
    // = 9.
    e.setEqBandFrequency(2, 1000.0f);
    e.setEqBandGain(2, 6.0f);
    EXPECT_NEAR(e.eqResponseDb(1000.0f), 6.0f, 1e-4f);
    e.setEqBandFrequency(3, 1000.0f);
    e.setEqBandGain(3, 3.0f);
    EXPECT_NEAR(e.eqResponseDb(1000.0f), 9.0f, 1e-4f);

    e.eqBands[3].enabled = false;
    EXPECT_NEAR(e.eqResponseDb(1000.0f), 6.0f, 1e-4f);

    // A slot beyond the count never counts, even when enabled and designed.
    e.eqBands[3].enabled = true;
    e.eqBandCount = 3;
    EXPECT_NEAR(e.eqResponseDb(1000.0f), 6.0f, 1e-4f);
}

TEST_F(EqTest, UnknownTypeCodeActsAsBell) {
    e.installDefaultEqBands();
    e.setEqBandGain(1, -6.0f);
    e.setEqBandType(1, 9);
    EXPECT_EQ(e.eqBandType(1), 9);
    EXPECT_EQ(e.eqFilters[1].kind, kBiquadPeaking);
    EXPECT_NEAR(e.eqResponseDb(250.0f), -6.0f, 1e-4f);
}

TEST_F(EqTest, DecayMultiplierFollowsTheBandsOverFrequency) {
    e.setDecayBandMultiplier(1, 2.0f);
    // Band 1 is centred on 400 Hz. One octave up its weight is exp(-0.75), about 0.47, and the
    // multiplier 2^0.47, about 1.39; at 20000 Hz, more than five octaves away, the weight has
    // practically vanished.
    EXPECT_FLOAT_EQ(e.decayMultiplierAt(400.0f), 2.0f);
    EXPECT_NEAR(e.decayMultiplierAt(800.0f), std::pow(2.0f, std::exp(-0.75f)), 1e-5f);
    EXPECT_NEAR(e.decayMultiplierAt(20000.0f), 1.0f, 1e-3f);

    for (int band = 0; band < kDecayBandCount; ++band) {
        e.setDecayBandMultiplier(band, 4.0f);
    }
    // Band 2 is centred on 1500 Hz and gives 4 by itself; the neighbours' shares push the product
    // past the upper limit of 4.5. With 0.25 in every band the product likewise drops below the
    // lower limit of 0.2.
    EXPECT_EQ(e.decayMultiplierAt(1500.0f), 4.5f);
    for (int band = 0; band < kDecayBandCount; ++band) {
        e.setDecayBandMultiplier(band, 0.25f);
    }
    EXPECT_EQ(e.decayMultiplierAt(1500.0f), 0.2f);
}

} // namespace
