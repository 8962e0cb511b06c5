// The factory preset table: its rows, names, values, ranges, labels and the
// category filter. Expected values are copied from the Part's Tables A and B.

#include "presets/factory_preset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Row indices run from 0 to 111, so -7 can never be a real result. A slot that still holds it
// after a filter call was not written.
constexpr int kSentinel = -7;

// Builds a fresh buffer for each filter call, so indices from an earlier call cannot pass for new
// results. It is also the reference value when a test expects the whole buffer to stay untouched.
std::array<int, kPresetFilterCapacity> filledWithSentinel() {
    std::array<int, kPresetFilterCapacity> out{};
    out.fill(kSentinel);
    return out;
}

// The Part's "Rows per category", index = category number (index 0 unused).
constexpr std::array<int, 11> kRowsPerCategory = {0, 12, 17, 14, 8, 5, 7, 15, 9, 10, 15};

} // namespace

// The count can be read from a function, a constant and the table's own size, and all three must
// agree. Adding or removing a row means changing this test, the per-category counts and the
// "(112)" inside label 0 together.
TEST(FactoryTable, HasOneHundredTwelveRows) {
    EXPECT_EQ(factoryPresetCount(), 112);
    EXPECT_EQ(kFactoryPresetCount, 112);
    EXPECT_EQ(factoryPresetTable().size(), 112u);
}

// Compares addresses, not contents: factoryPreset must hand out a reference to the row inside the
// table. A copy with equal values would fail here.
TEST(FactoryTable, RowAccessReturnsTheTableRow) {
    for (int i = 0; i < factoryPresetCount(); ++i) {
        EXPECT_EQ(&factoryPreset(i), &factoryPresetTable()[static_cast<std::size_t>(i)]) << i;
    }
}

// Tallies rows by category and compares the whole array at once. The listed counts add up to 112,
// the table's size, so a row moved to another category upsets two entries even though the total
// still fits.
TEST(FactoryTable, CategoriesHoldTheListedRowCounts) {
    std::array<int, 11> counts{};
    for (const FactoryPreset& row : factoryPresetTable()) {
        // These are ASSERTs because the category is used as an index just below: a value outside 1
        // to 10 must end the test before it reaches the eleven-element array. Rejecting 0 also
        // keeps counts[0] at zero, as the expected array has it.
        ASSERT_GE(row.category, 1) << row.name;
        ASSERT_LE(row.category, 10) << row.name;
        ++counts[static_cast<std::size_t>(row.category)];
    }
    EXPECT_EQ(counts, kRowsPerCategory);
}

// Indices are zero-based while the number in the name starts at 1, so index 16 holds "17 ...".
// Indices 55 and 56 lie on either side of the change from two-digit to three-digit numbers.
TEST(FactoryTable, KnownNamesSitAtTheirRows) {
    EXPECT_STREQ(factoryPreset(0).name, "01 Natural Vocal Plate");
    EXPECT_STREQ(factoryPreset(16).name, "17 Nimbra Tape Echo");
    EXPECT_STREQ(factoryPreset(55).name, "56 Infinite Space Pad");
    EXPECT_STREQ(factoryPreset(56).name, "057 Silk Lead Vocal Plate");
    EXPECT_STREQ(factoryPreset(80).name, "081 Electric Tine Chorus Hall");
    EXPECT_STREQ(factoryPreset(81).name, "082 Acoustic Nylon Wood Stage");
    EXPECT_STREQ(factoryPreset(111).name, "112 Wide Stereo Haunted Void");
}

TEST(FactoryTable, NamePrefixIsTheRowNumberTwoDigitsThenThreeDigits) {
    for (int i = 0; i < factoryPresetCount(); ++i) {
        char prefix[8];
        // The width changes at index 56: i = 55 gives "56 " and i = 56 gives "057 ". The longest
        // prefix, such as "112 ", takes four characters and a terminator, so eight bytes are
        // enough.
        std::snprintf(prefix, sizeof prefix, i < 56 ? "%02d " : "%03d ", i + 1);
        const std::string name = factoryPreset(i).name;
        const std::size_t prefixLength = std::strlen(prefix);
        EXPECT_EQ(name.substr(0, prefixLength), prefix) << "row " << i << ": " << name;
        // substr above copes with a name shorter than the prefix, but indexing past the end does
        // not. This ASSERT therefore has to come before name[prefixLength] is read.
        ASSERT_GT(name.size(), prefixLength) << "row " << i << " has no title";
        EXPECT_NE(name[prefixLength], ' ') << "row " << i << ": one blank after the number";
    }
}

// The maximum must be exactly 29, so both a shortened name and a longer new one fail. The length
// leaves out the terminator: a buffer for any name in the table needs 30 bytes.
TEST(FactoryTable, NamesAreKeptWholeUpToTwentyNineBytes) {
    std::size_t longest = 0;
    for (const FactoryPreset& row : factoryPresetTable()) {
        longest = std::max(longest, std::strlen(row.name));
    }
    EXPECT_EQ(longest, 29u);
    EXPECT_EQ(std::strlen(factoryPreset(80).name), 29u);
}

// Floats are compared exactly, which works because the expected literals carry the f suffix and
// round to the same float as a stored 0.64f. Without the suffix, 0.64 would be a double and the
// comparison would fail. Values computed at run time could not be checked this way.
TEST(FactoryTable, SpotValuesOfTableA) {
    const FactoryPreset& first = factoryPreset(0);
    EXPECT_EQ(first.category, 1);
    EXPECT_EQ(first.model, 1);
    EXPECT_EQ(first.space, 0.64f);
    EXPECT_EQ(first.decay, 1.48f);
    EXPECT_EQ(first.predelayMs, 18.0f);
    EXPECT_EQ(first.bright, 0.76f);
    EXPECT_EQ(first.character, 0.4f);
    EXPECT_EQ(first.distance, 0.5f);
    EXPECT_EQ(first.thickness, 0.2f);
    EXPECT_EQ(first.duck, 0.16f);
    EXPECT_EQ(first.width, 1.18f);
    EXPECT_EQ(first.mix, 0.38f);

    EXPECT_EQ(factoryPreset(32).predelayMs, 31.2f); // "33 Classic Bandpass Voc"
    // 500 ms is the upper end of the range that EveryRowLiesWithinTheParameterRanges accepts, so
    // this row sits right on the limit.
    EXPECT_EQ(factoryPreset(106).predelayMs, 500.0f); // "107 Pre-Delay 1/4 Echo Throw"
    EXPECT_EQ(factoryPreset(106).model, 6);
    EXPECT_EQ(factoryPreset(109).bright, 0.26f); // "110 Underwater Lowpass Float"

    const FactoryPreset& last = factoryPreset(111);
    EXPECT_EQ(last.category, 10);
    EXPECT_EQ(last.model, 15);
    EXPECT_EQ(last.space, 0.95f);
    EXPECT_EQ(last.decay, 1.64f);
    EXPECT_EQ(last.predelayMs, 78.0f);
    EXPECT_EQ(last.bright, 0.5f);
    EXPECT_EQ(last.character, 0.84f);
    EXPECT_EQ(last.distance, 0.45f);
    EXPECT_EQ(last.thickness, 0.22f);
    EXPECT_EQ(last.duck, 0.18f);
    EXPECT_EQ(last.width, 1.62f);
    EXPECT_EQ(last.mix, 0.48f);
}

// Covers the remaining fields of the same FactoryPreset rows, again with exact float comparison.
// The first and last rows are checked in full, and some rows between them where their values stand
// out.
TEST(FactoryTable, SpotValuesOfTableB) {
    const FactoryPreset& first = factoryPreset(0);
    EXPECT_EQ(first.preSync, 0);
    EXPECT_EQ(first.preEcho, 0.0f);
    EXPECT_EQ(first.erLevel, 0.92f);
    EXPECT_EQ(first.diffusion, 0.78f);
    EXPECT_EQ(first.preLowCutHz, 60.0f);
    EXPECT_EQ(first.preHighCutHz, 14500.0f);
    EXPECT_EQ(first.modRate, 0.92f);
    // The extra parentheses are needed: without them the preprocessor would split the braced list
    // at its commas and pass EXPECT_EQ too many arguments.
    EXPECT_EQ(first.decayMultipliers, (std::array<float, 5>{1.02f, 1.16f, 1.28f, 1.18f, 1.0f}));
    EXPECT_EQ(first.eqGains, (std::array<float, 6>{0.0f, -0.5f, 1.5f, -0.5f, 1.0f, 0.0f}));

    const FactoryPreset& cavern = factoryPreset(30); // "31 Dark Cavern HPF"
    EXPECT_EQ(cavern.preLowCutHz, 160.0f);
    EXPECT_EQ(cavern.preHighCutHz, 8000.0f);
    EXPECT_EQ(cavern.decayMultipliers, (std::array<float, 5>{0.5f, 0.9f, 1.15f, 0.8f, 0.5f}));
    EXPECT_EQ(cavern.eqGains, (std::array<float, 6>{-9.0f, -2.5f, 1.0f, -1.0f, -3.5f, -2.0f}));

    const FactoryPreset& dub = factoryPreset(34); // "35 Dub Pre-Verb 1/8"
    EXPECT_EQ(dub.preSync, 4);
    EXPECT_EQ(dub.preEcho, 0.46f);
    EXPECT_EQ(dub.erLevel, 1.1f);
    EXPECT_EQ(dub.diffusion, 0.54f);
    EXPECT_EQ(dub.preLowCutHz, 280.0f);
    EXPECT_EQ(dub.preHighCutHz, 5800.0f);
    EXPECT_EQ(dub.modRate, 1.15f);

    const FactoryPreset& throwRow = factoryPreset(106); // "107 Pre-Delay 1/4 Echo Throw"
    // 6 is the highest preSync the range test allows; the row at index 34 uses 4, and the first
    // and last rows use 0.
    EXPECT_EQ(throwRow.preSync, 6);
    EXPECT_EQ(throwRow.preEcho, 0.48f);
    EXPECT_EQ(throwRow.preLowCutHz, 240.0f);

    EXPECT_EQ(factoryPreset(109).preHighCutHz, 2400.0f); // "110 Underwater Lowpass Float"
    EXPECT_EQ(factoryPreset(109).modRate, 0.72f);

    const FactoryPreset& last = factoryPreset(111);
    EXPECT_EQ(last.preSync, 0);
    EXPECT_EQ(last.preEcho, 0.26f);
    EXPECT_EQ(last.erLevel, 0.45f);
    EXPECT_EQ(last.diffusion, 0.94f);
    EXPECT_EQ(last.preLowCutHz, 160.0f);
    EXPECT_EQ(last.preHighCutHz, 8800.0f);
    EXPECT_EQ(last.modRate, 1.25f);
    EXPECT_EQ(last.decayMultipliers, (std::array<float, 5>{0.9f, 1.0f, 1.1f, 1.0f, 0.9f}));
    EXPECT_EQ(last.eqGains, (std::array<float, 6>{0.0f, -1.0f, 0.5f, 0.5f, 0.5f, 0.0f}));
}

// Both ends of each range are allowed. The checks are EXPECTs, so one run reports every field that
// is out of range, and SCOPED_TRACE adds the row's name because the messages alone would not say
// which row failed. A NaN fails as well, since it compares false with either limit.
TEST(FactoryTable, EveryRowLiesWithinTheParameterRanges) {
    for (const FactoryPreset& row : factoryPresetTable()) {
        SCOPED_TRACE(row.name);
        EXPECT_GE(row.model, 0);
        EXPECT_LE(row.model, 15);
        EXPECT_GE(row.space, 0.0f);
        EXPECT_LE(row.space, 1.0f);
        EXPECT_GE(row.decay, 0.35f);
        EXPECT_LE(row.decay, 1.65f);
        EXPECT_GE(row.predelayMs, 0.0f);
        EXPECT_LE(row.predelayMs, 500.0f);
        EXPECT_GE(row.bright, 0.0f);
        EXPECT_LE(row.bright, 1.0f);
        EXPECT_GE(row.character, 0.0f);
        EXPECT_LE(row.character, 1.0f);
        EXPECT_GE(row.distance, 0.0f);
        EXPECT_LE(row.distance, 1.0f);
        EXPECT_GE(row.thickness, 0.0f);
        EXPECT_LE(row.thickness, 1.0f);
        EXPECT_GE(row.duck, 0.0f);
        EXPECT_LE(row.duck, 1.0f);
        EXPECT_GE(row.width, 0.0f);
        EXPECT_LE(row.width, 2.0f);
        EXPECT_GE(row.mix, 0.0f);
        EXPECT_LE(row.mix, 1.0f);
        // Each of the five multipliers is checked by itself, so one bad band cannot hide behind
        // the others. The gains below are handled the same way.
        for (float multiplier : row.decayMultipliers) {
            EXPECT_GE(multiplier, 0.25f);
            EXPECT_LE(multiplier, 4.0f);
        }
        for (float gainDb : row.eqGains) {
            EXPECT_GE(gainDb, -18.0f);
            EXPECT_LE(gainDb, 18.0f);
        }
        EXPECT_GE(row.preSync, 0);
        EXPECT_LE(row.preSync, 6);
        EXPECT_GE(row.preEcho, 0.0f);
        EXPECT_LE(row.preEcho, 0.7f);
        EXPECT_GE(row.erLevel, 0.0f);
        EXPECT_LE(row.erLevel, 2.0f);
        EXPECT_GE(row.diffusion, 0.0f);
        EXPECT_LE(row.diffusion, 1.0f);
        // The two cut-off ranges do not overlap: the low cut ends at 600 Hz and the high cut
        // starts at 1500 Hz. A row that passes therefore has its low cut below its high cut.
        EXPECT_GE(row.preLowCutHz, 20.0f);
        EXPECT_LE(row.preLowCutHz, 600.0f);
        EXPECT_GE(row.preHighCutHz, 1500.0f);
        EXPECT_LE(row.preHighCutHz, 20000.0f);
        EXPECT_GE(row.modRate, 0.25f);
        EXPECT_LE(row.modRate, 4.0f);
        EXPECT_GE(row.category, 1);
        EXPECT_LE(row.category, 10);
    }
}

// Category 0 is no row's category but selects the whole table, so each slot i must hold index i.
TEST(FactoryCategoryFilter, AllReturnsEveryRowInOrder) {
    std::array<int, kPresetFilterCapacity> out = filledWithSentinel();
    ASSERT_EQ(filterPresetsByCategory(0, out), 112);
    for (int i = 0; i < 112; ++i) {
        EXPECT_EQ(out[static_cast<std::size_t>(i)], i);
    }
    // The filter may write only as many slots as it returns; the rest of the caller's buffer must
    // keep its old contents.
    for (std::size_t i = 112; i < out.size(); ++i) {
        EXPECT_EQ(out[i], kSentinel) << "slot " << i << " written past the count";
    }
}

// The matching rows are not adjacent in the table (38, then 82 to 85), yet they fill slots 0 to 4
// without gaps. Slot 5 still holds the sentinel, so no end marker is written after the last index.
TEST(FactoryCategoryFilter, BassCategoryReturnsItsFiveRows) {
    std::array<int, kPresetFilterCapacity> out = filledWithSentinel();
    ASSERT_EQ(filterPresetsByCategory(5, out), 5);
    EXPECT_EQ(out[0], 38);
    EXPECT_EQ(out[1], 82);
    EXPECT_EQ(out[2], 83);
    EXPECT_EQ(out[3], 84);
    EXPECT_EQ(out[4], 85);
    EXPECT_EQ(out[5], kSentinel);
}

TEST(FactoryCategoryFilter, EachCategoryReturnsExactlyItsRowsInTableOrder) {
    int total = 0;
    for (int category = 1; category <= 10; ++category) {
        SCOPED_TRACE(category);
        std::array<int, kPresetFilterCapacity> out = filledWithSentinel();
        const int count = filterPresetsByCategory(category, out);
        EXPECT_EQ(count, kRowsPerCategory[static_cast<std::size_t>(category)]);
        // Counts the matches met so far and is also the slot where the next one must appear. For
        // category 5 it goes from 0 to 5, ending equal to the returned count.
        int expected = 0; // walk the table independently and compare index by index
        for (int row = 0; row < factoryPresetCount(); ++row) {
            if (factoryPreset(row).category == category) {
                // Stops the test if the table holds more matching rows than the filter reported,
                // before a slot beyond the count is compared.
                ASSERT_LT(expected, count);
                EXPECT_EQ(out[static_cast<std::size_t>(expected)], row);
                ++expected;
            }
        }
        EXPECT_EQ(expected, count);
        EXPECT_EQ(out[static_cast<std::size_t>(count)], kSentinel);
        total += count;
    }
    // Each row has one category, so the ten lists together must account for the whole table.
    EXPECT_EQ(total, 112);
}

// The values lie just outside the valid range, far outside it, or where a narrowing conversion
// would change them. Cut down to eight bits, 256 would become 0 and select all rows, so the filter
// has to compare the full int.
TEST(FactoryCategoryFilter, CategoriesNoRowCarriesYieldNothingAndWriteNothing) {
    for (int category : {11, 12, 255, 256, -1, -10, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(category);
        std::array<int, kPresetFilterCapacity> out = filledWithSentinel();
        EXPECT_EQ(filterPresetsByCategory(category, out), 0);
        EXPECT_EQ(out, filledWithSentinel());
    }
}

// A plain int array must be accepted as well as std::array. It is left uninitialised on purpose of
// the call: only out[0] is read, which a count of 9 means the filter has written.
TEST(FactoryCategoryFilter, AcceptsAPlainArrayOfTwoHundredFiftySixIndices) {
    int out[256];
    EXPECT_EQ(filterPresetsByCategory(8, out), 9);
    EXPECT_EQ(out[0], 12); // "13 Dark Iron Plate"
}

// There are eleven labels for ten categories because index 0 stands for all presets. Its text
// contains the row count as fixed characters, so it must change along with the table.
TEST(FactoryCategoryLabels, LabelsAreExact) {
    EXPECT_EQ(kFactoryCategoryLabelCount, 11);
    EXPECT_STREQ(factoryCategoryLabel(0), "00 // ALL PRESETS (112)");
    EXPECT_STREQ(factoryCategoryLabel(1), "01 // VOCALS & AIR");
    EXPECT_STREQ(factoryCategoryLabel(2), "02 // DRUMS & LOOPS");
    EXPECT_STREQ(factoryCategoryLabel(3), "03 // SYNTHS & PADS");
    EXPECT_STREQ(factoryCategoryLabel(4), "04 // GUITARS & KEYS");
    EXPECT_STREQ(factoryCategoryLabel(5), "05 // BASS & SUB-SAFE");
    EXPECT_STREQ(factoryCategoryLabel(6), "06 // ROOMS & CHAMBERS");
    EXPECT_STREQ(factoryCategoryLabel(7), "07 // HALLS & CATHEDRALS");
    EXPECT_STREQ(factoryCategoryLabel(8), "08 // PLATES & SPRINGS");
    EXPECT_STREQ(factoryCategoryLabel(9), "09 // AMBIENT & SHIMMER");
    EXPECT_STREQ(factoryCategoryLabel(10), "10 // FX & SPECIAL");
}

// -1 and 11 are the nearest invalid indices. The answer must be an empty string and not a null
// pointer, because EXPECT_STREQ treats the two as different.
TEST(FactoryCategoryLabels, IndicesOutsideZeroToTenGiveAnEmptyLabel) {
    EXPECT_STREQ(factoryCategoryLabel(-1), "");
    EXPECT_STREQ(factoryCategoryLabel(11), "");
    EXPECT_STREQ(factoryCategoryLabel(INT_MIN), "");
    EXPECT_STREQ(factoryCategoryLabel(INT_MAX), "");
}
