// The saved state through the loaded plug-in's effGetChunk/effSetChunk, as a host saves and
// restores a project, and the chunk text's reader and writer on their own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "plugin/chunk_reader.h"
#include "plugin/chunk_writer.h"
#include "tests/plugin/saved_state.h"
#include "tests/support/plugin_fixture.h"

using saved_state::loadChunk;
using saved_state::savedChunk;

namespace {

// Twenty values, each followed by a comma. Index 10 (Model) 0.2 selects model 3.
const std::string kValues = "0.5,0.5,0.1,0.5,0.5,0.5,0.5,0,0.5,0.4,0.2,0,0,0,0,0.5,0.65,0,1,0.5,";
// After the band count come five pairs of decay centre and multiplier, then seven bands of
// frequency, gain, Q and type. The last band, 3000 4 2 0, is the one the rejection rows edit.
const std::string kSevenBands =
    "EQ1 7 100 1 400 1 1500 1 5000 1 12000 1 60 0 0.707 2 250 0 1 0 850 0 1.4 0 2800 0 1.4 0 6500 0 1 0 "
    "14000 0 0.707 3 3000 4 2 0";
// The plus sign before program 3 marks the form that has to finish with END; the same text without
// the plus must not have it.
const std::string kValidText = "NIMBRAVERB_V2:+3:" + kValues + kSevenBands + " END";

// Changes the first match only, so ":0.5," hits the first value and no later one. A pattern that
// is not found fails the test, because the unchanged text would otherwise be tried as if it had
// been edited.
std::string replaced(const std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at == std::string::npos) return text;
    return text.substr(0, at) + to + text.substr(at + from.size());
}

// Returns everything from the tag to the end, END included, or an empty string when there is no
// block. Comparing two results therefore also compares how the texts finish.
std::string eqBlockOf(const std::string& chunk) {
    const size_t at = chunk.find("EQ1 ");
    return at == std::string::npos ? std::string() : chunk.substr(at);
}

// Copies the floats as they lie in memory, without a tag: 20 values give 80 bytes and 13 values
// give 52, the two raw sizes the tests load successfully.
std::string rawChunk(const std::vector<float>& values) {
    std::string bytes(values.size() * sizeof(float), '\0');
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// Two saved states hold the same settings: program and equalizer exactly, the normalized values
// to float precision (mapping a value into engine units and back may move it by an ulp).
void expectSameState(const std::string& a, const std::string& b) {
    ChunkState first, second;
    // A failed ASSERT leaves only this helper, not the test that called it. A caller that loops
    // has to look at HasFailure itself.
    ASSERT_TRUE(parseChunk(reinterpret_cast<const uint8_t*>(a.data()), a.size(), first)) << a;
    ASSERT_TRUE(parseChunk(reinterpret_cast<const uint8_t*>(b.data()), b.size(), second)) << b;
    EXPECT_EQ(first.program, second.program);
    for (size_t i = 0; i < first.values.size(); ++i) EXPECT_NEAR(first.values[i], second.values[i], 1e-6f) << "value " << i;
    EXPECT_EQ(eqBlockOf(a), eqBlockOf(b));
}

// Nine significant digits are enough to bring any finite float back exactly. 0.64f, for instance,
// becomes 0.639999986.
std::string printfG9(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// Each test gets its own freshly loaded plug-in, so settings made in one test do not reach the
// next.
class Chunk : public ::testing::Test {
protected:
    void SetUp() override {
        plugin = testing_support::loadPlugin();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use plugin
        // without checking it.
        ASSERT_TRUE(plugin);
        effect = plugin->effect();
    }
    std::unique_ptr<host::LoadedPlugin> plugin;
    // Borrowed from plugin and usable only as long as plugin lives.
    AEffect* effect = nullptr;
};

}  // namespace

TEST_F(Chunk, FreshInstanceWritesProgramZeroWithTheDefaultEqualizer) {
    std::string expected = "NIMBRAVERB_V2:+0:";
    // The expected values come from getParameter, so the saved text has to agree with what a host
    // reads from the same instance.
    for (int i = 0; i < 20; ++i) expected += printfG9(plugin->getParameter(i)) + ",";
    // The equalizer is spelled out digit by digit. The long tails are the nearest floats: a
    // multiplier of 1.02 is written as 1.01999998.
    expected +=
        "EQ1 6 100 1.01999998 400 1.15999997 1500 1.27999997 5000 1.17999995 12000 1 60 0 0.707000017 2 250 -0.5 1 0 "
        "850 1.5 1.39999998 0 2800 -0.5 1.39999998 0 6500 1 1 0 14000 0 0.707000017 3 END";
    const std::string chunk = savedChunk(effect);
    EXPECT_EQ(chunk, expected);
    // Checks the first value against a fixed number, since the comparison above would also pass if
    // getParameter and the writer were wrong together. Here rfind with position 0 means "starts
    // with".
    EXPECT_EQ(chunk.rfind("NIMBRAVERB_V2:+0:0.639999986,", 0), 0u) << chunk;  // Space 0.64
    EXPECT_EQ(chunk.find('\0'), std::string::npos);
}

TEST_F(Chunk, GetChunkNeedsADestination) {
    EXPECT_EQ(plugin->dispatch(effGetChunk, 0, 0, nullptr), 0);
}

TEST_F(Chunk, TwentyFourBandsRoundTrip) {
    std::string bands = "EQ1 24 80 0.5 300 1.25 1200 2 4000 0.75 11000 3";
    // Every number used is exact as a float, so the saved block can be compared as text. Band 0 is
    // "50 2.25 1.5 0", band 1 is "100 -3.5 0.5 1" and band 23 is "1200 -3.5 0.5 5", which takes
    // the type through 0 to 5.
    for (int k = 0; k < 24; ++k) {
        bands += " " + std::to_string(50 * (k + 1)) + (k % 2 ? " -3.5" : " 2.25") + (k % 3 ? " 0.5" : " 1.5") + " " +
                 std::to_string(k % 6);
    }
    ASSERT_EQ(loadChunk(effect, "NIMBRAVERB_V2:+9:" + kValues + bands + " END"), 1);
    const std::string saved = savedChunk(effect);
    EXPECT_EQ(eqBlockOf(saved), bands + " END");

    // A second instance has no trace of the first one's settings, so what it saves can only come
    // from the chunk.
    auto other = testing_support::loadPlugin();
    ASSERT_EQ(loadChunk(*other, saved), 1);
    expectSameState(savedChunk(*other), saved);
}

TEST_F(Chunk, EveryFactoryProgramRoundTrips) {
    // One target instance serves all programs, so each restore also has to replace whatever the
    // previous program left behind.
    auto other = testing_support::loadPlugin();
    for (int program = 0; program < 112; ++program) {
        plugin->dispatch(effSetProgram, 0, program);
        const std::string saved = savedChunk(effect);
        ASSERT_EQ(saved.rfind("NIMBRAVERB_V2:+" + std::to_string(program) + ":", 0), 0u) << saved;
        ASSERT_EQ(loadChunk(*other, saved), 1) << saved;
        // Adds the program number to failures reported from inside expectSameState, which does not
        // know it.
        SCOPED_TRACE("program " + std::to_string(program));
        expectSameState(savedChunk(*other), saved);
        EXPECT_EQ(other->dispatch(effGetProgram), program);
    }
}

TEST_F(Chunk, RejectedChunksChangeNothing) {
    ASSERT_EQ(loadChunk(effect, kValidText), 1);  // every row below is this text with one fault
    // The text has 0 at index 7. A refused chunk that was partly applied would turn 0.33 back into
    // 0 and show up in the comparison.
    plugin->setParameter(7, 0.33f);               // and a state that differs from the chunk's

    std::string padded = kValidText;
    // One byte more than the longest text AcceptedTextForms loads, which is padded to 65536.
    // Blanks at the end are allowed there, so only the length is at fault.
    padded.resize(65537, ' ');
    // The values sit just past their limits, such as 1.0000001 against 1, 19.9 against 20 Hz and
    // program 112 against 111. 1e39 is a proper number but exceeds the largest float, about
    // 3.4e38. Raw chunks of 53 and 60 bytes match neither 52 nor 80, while the two with a NaN or
    // an infinity have the right size and fail on content.
    const struct {
        const char* fault;
        std::string chunk;
    } rows[] = {
        {"band count 0", replaced(kValidText, "EQ1 7", "EQ1 0")},
        {"band count 25", replaced(kValidText, "EQ1 7", "EQ1 25")},
        {"fewer bands than counted", replaced(kValidText, "EQ1 7", "EQ1 8")},
        {"V2+ without END", replaced(kValidText, " END", "")},
        {"V2 with END", replaced(kValidText, "V2:+3", "V2:3")},
        {"value above 1", replaced(kValidText, ":0.5,", ":1.0000001,")},
        {"negative value", replaced(kValidText, ":0.5,", ":-0.0001,")},
        {"value not a number", replaced(kValidText, ":0.5,", ":nan,")},
        {"value infinite", replaced(kValidText, ":0.5,", ":inf,")},
        {"value too large for a float", replaced(kValidText, ":0.5,", ":1e39,")},
        {"exponent without digits", replaced(kValidText, ":0.5,", ":5e,")},
        {"program 112", replaced(kValidText, "+3:", "+112:")},
        {"program -1", replaced(kValidText, "+3:", "-1:")},
        {"program beyond int", replaced(kValidText, "+3:", "+99999999999:")},
        {"missing colon", replaced(kValidText, "+3:", "+3 ")},
        {"missing comma", replaced(kValidText, ":0.5,0.5,", ":0.5 0.5,")},
        {"nineteen values", replaced(kValidText, ":0.5,", ":")},
        {"other block tag", replaced(kValidText, "EQ1", "EQ2")},
        {"decay centre below 20 Hz", replaced(kValidText, "EQ1 7 100", "EQ1 7 19.9")},
        {"decay multiplier above 4", replaced(kValidText, "EQ1 7 100 1", "EQ1 7 100 4.01")},
        {"band frequency above 20 kHz", replaced(kValidText, "3000 4 2 0", "20001 4 2 0")},
        {"band gain above 18 dB", replaced(kValidText, "3000 4 2 0", "3000 18.5 2 0")},
        {"band Q below 0.2", replaced(kValidText, "3000 4 2 0", "3000 4 0.1 0")},
        {"band type 6", replaced(kValidText, "3000 4 2 0", "3000 4 2 6")},
        {"band type not a number", replaced(kValidText, "3000 4 2 0", "3000 4 2 x")},
        {"word after END", kValidText + " X"},
        {"END twice", kValidText + " END"},
        {"V1 text with twenty values", replaced(kValidText, "V2:+3", "V1:3")},
        {"tag alone", "NIMBRAVERB_V2:+"},
        {"60 bytes without a tag", std::string(60, '\0')},
        {"53 bytes without a tag", std::string(53, '\0')},
        {"80 raw bytes with a NaN", rawChunk(std::vector<float>(19, 0.5f)) + rawChunk({NAN})},
        {"52 raw bytes with an infinity", rawChunk({INFINITY}) + rawChunk(std::vector<float>(12, 0.5f))},
        {"65537 bytes", padded},
    };
    // Taken after the parameter change and compared after every row, so a row that alters the
    // state is named by its own message.
    const std::string before = savedChunk(effect);
    for (const auto& row : rows) {
        EXPECT_EQ(loadChunk(effect, row.chunk), 0) << row.fault;
        EXPECT_EQ(savedChunk(effect), before) << row.fault;
    }
    // A null pointer with a proper length, then a length of zero and of -1 with a proper pointer:
    // each is refused and leaves the state alone.
    EXPECT_EQ(plugin->dispatch(effSetChunk, 0, static_cast<VstIntPtr>(kValidText.size()), nullptr), 0);
    EXPECT_EQ(plugin->dispatch(effSetChunk, 0, 0, const_cast<char*>(kValidText.data())), 0);
    EXPECT_EQ(plugin->dispatch(effSetChunk, 0, -1, const_cast<char*>(kValidText.data())), 0);
    EXPECT_EQ(savedChunk(effect), before);
}

TEST_F(Chunk, AcceptedTextForms) {
    // Forms without a block expect 6 bands, those of the program they name, and forms with
    // kSevenBands expect 7. In the second row the cut is 5 characters because the replacement
    // already dropped the plus sign and " END" takes four more.
    const struct {
        const char* form;
        std::string chunk;
        int program;
        int bands;
    } rows[] = {
        {"V2+", kValidText, 3, 7},
        {"V2 with block, no END", replaced(kValidText, "V2:+3", "V2:3").substr(0, kValidText.size() - 5), 3, 7},
        {"V2 ending after the last comma", "NIMBRAVERB_V2:4:" + kValues, 4, 6},
        {"V2 ending after the last value", "NIMBRAVERB_V2:4:" + kValues.substr(0, kValues.size() - 1), 4, 6},
        {"V2 with blanks around every field", "NIMBRAVERB_V2: 5 :\t0.5 ,\n0.5, 0.1,0.5,0.5,0.5,0.5,0,0.5,0.4,0.2,0,0,0,0,"
                                              "0.5,0.65,0,1,0.5 ", 5, 6},
        {"V1", "NIMBRAVERB_V1:2:0.5,0.5,0.1,0.5,0.5,0.5,0.5,0,0.5,0.4,0.2,0,0,", 2, 6},
        {"V1 with block", "NIMBRAVERB_V1:2:0.5,0.5,0.1,0.5,0.5,0.5,0.5,0,0.5,0.4,0.2,0,0," + kSevenBands, 2, 7},
        {"V2+ padded to 65536 bytes", kValidText + std::string(65536 - kValidText.size(), ' '), 3, 7},
    };
    for (const auto& row : rows) {
        // Program 100 appears in no row, so the program number found afterwards must have come
        // from the chunk.
        plugin->dispatch(effSetProgram, 0, 100);
        ASSERT_EQ(loadChunk(effect, row.chunk), 1) << row.form;
        const std::string saved = savedChunk(effect);
        EXPECT_EQ(saved.rfind("NIMBRAVERB_V2:+" + std::to_string(row.program) + ":", 0), 0u) << row.form << ": " << saved;
        // The blank after the count makes the match exact: "EQ1 6 " does not match a count of 60.
        EXPECT_EQ(eqBlockOf(saved).rfind("EQ1 " + std::to_string(row.bands) + " ", 0), 0u) << row.form << ": " << saved;
        EXPECT_EQ(plugin->dispatch(effGetProgram), row.program) << row.form;
        // Every row has 0.4 at index 9, whatever its form or spacing.
        EXPECT_NEAR(plugin->getParameter(9), 0.4f, 1e-6f) << row.form;  // Mix
    }
}

TEST_F(Chunk, TextWithoutBlockKeepsTheProgramsEqualizer) {
    plugin->dispatch(effSetProgram, 0, 4);
    const std::string programEq = eqBlockOf(savedChunk(effect));
    // Puts a different equalizer in place first. Without this step the last check would pass even
    // if a text without a block simply left the current bands alone.
    ASSERT_EQ(loadChunk(effect, kValidText), 1);  // seven bands
    ASSERT_EQ(loadChunk(effect, "NIMBRAVERB_V2:4:" + kValues), 1);
    EXPECT_EQ(eqBlockOf(savedChunk(effect)), programEq);
}

TEST_F(Chunk, V1ModelUsesTheTenModelScaleAndNewerSettingsTheirDefaults) {
    // The old scale maps 0 to 1 onto models 0 to 9, rounded to the nearest. 0.05 times 9 is 0.45
    // and gives 0, 0.06 gives 0.54 and so 1, and 0.5 gives 4.5, which rounds up to 5.
    const struct {
        const char* value;
        int model;
    } rows[] = {{"1.0", 9}, {"0.05", 0}, {"0.06", 1}, {"0.5", 5}};
    for (const auto& row : rows) {
        // V1 text ends before index 17, whose default is 0. Setting 0.9 first shows that a missing
        // setting is reset and does not keep its current value.
        plugin->setParameter(17, 0.9f);
        const std::string chunk = std::string("NIMBRAVERB_V1:0:0.5,0.5,0.1,0.5,0.5,0.5,0.5,0,0.5,0.4,") + row.value + ",0,0";
        ASSERT_EQ(loadChunk(effect, chunk), 1) << row.value;
        // The parameter reads back on the current scale, where a model is its number divided by
        // 15: model 9 reads as 0.6, not as the 1.0 in the chunk.
        EXPECT_NEAR(plugin->getParameter(10) * 15.0f, static_cast<float>(row.model), 1e-4f) << row.value;
        const float defaults[] = {0.0f, 0.0f, 0.5f, 0.65f, 0.0f, 1.0f, 0.5f};  // PreSync..ModRate
        for (int i = 13; i < 20; ++i) EXPECT_NEAR(plugin->getParameter(i), defaults[i - 13], 1e-5f) << i;
    }
}

TEST_F(Chunk, RawChunksSetParametersAndKeepProgramAndEqualizer) {
    // A raw chunk carries neither a program nor an equalizer, so program 7 and its bands have to
    // be the same after both loads below.
    plugin->dispatch(effSetProgram, 0, 7);
    const std::string eqBefore = eqBlockOf(savedChunk(effect));

    // Nearly every value differs from its neighbours, so a shifted or swapped index would be
    // noticed. Model is 8/15, exactly a step of its scale, and so survives the conversion to a
    // whole model and back.
    const std::vector<float> twenty = {0.3f, 0.6f, 0.2f, 0.9f, 0.1f, 0.7f, 0.4f, 0.25f, 0.75f, 0.55f,
                                       8.0f / 15.0f, 1.0f, 0.0f, 4.0f / 6.0f, 0.5f, 0.8f, 0.45f, 0.35f, 0.65f, 0.15f};
    ASSERT_EQ(loadChunk(effect, rawChunk(twenty)), 1);
    for (int i = 0; i < 20; ++i) EXPECT_NEAR(plugin->getParameter(i), twenty[static_cast<size_t>(i)], 1e-5f) << i;
    EXPECT_EQ(plugin->dispatch(effGetProgram), 7);
    EXPECT_EQ(eqBlockOf(savedChunk(effect)), eqBefore);

    // Thirteen values: clamped to 0..1, Model on the ten-model scale, the rest at their defaults.
    std::vector<float> thirteen(13, 0.5f);
    // Values outside the range are pulled to the nearest end in this form, where the text form
    // refuses them: 2 becomes 1 and -1 becomes 0.
    thirteen[0] = 2.0f;
    thirteen[1] = -1.0f;
    thirteen[10] = 1.0f;
    ASSERT_EQ(loadChunk(effect, rawChunk(thirteen)), 1);
    EXPECT_EQ(plugin->getParameter(0), 1.0f);
    EXPECT_EQ(plugin->getParameter(1), 0.0f);
    EXPECT_NEAR(plugin->getParameter(10) * 15.0f, 9.0f, 1e-4f);
    EXPECT_NEAR(plugin->getParameter(15), 0.5f, 1e-6f);  // ERLevel default
    EXPECT_EQ(plugin->dispatch(effGetProgram), 7);
    EXPECT_EQ(eqBlockOf(savedChunk(effect)), eqBefore);
}

// A state restore brings back the saved mix even when the instance had LockMix on; the saved
// LockMix is restored with it.
TEST_F(Chunk, RestoreSetsTheSavedMixWhateverTheCurrentLockMix) {
    // The pattern covers indices 8 to 12, so the edit raises the mix at index 9 from 0.4 to 0.8
    // and switches LockMix on at index 12.
    const std::string lockedText = replaced(kValidText, "0.5,0.4,0.2,0,0,", "0.5,0.8,0.2,0,1,");
    plugin->setParameter(12, 1.0f);
    ASSERT_EQ(loadChunk(effect, lockedText), 1);
    EXPECT_NEAR(plugin->getParameter(9), 0.8f, 1e-6f);
    EXPECT_EQ(plugin->getParameter(12), 1.0f);
    // LockMix is now on from the first chunk, and the mix must still follow the second. The switch
    // itself reads back as 0, not as the 0.25 that was loaded.
    ASSERT_EQ(loadChunk(effect, rawChunk(std::vector<float>(20, 0.25f))), 1);
    EXPECT_NEAR(plugin->getParameter(9), 0.25f, 1e-6f);
    EXPECT_EQ(plugin->getParameter(12), 0.0f);
}

// Random edits of valid chunks: each is either refused with the state untouched, or accepted
// into a state that saves and restores to itself.
TEST_F(Chunk, RandomlyMutatedChunksAreRefusedCleanlyOrRestoreConsistently) {
    // The seed differs on each run, so the tests meet new edits over time. It is printed and added
    // to each failure so that a failing run can be repeated with the same seed.
    const unsigned seed = std::random_device{}();
    std::cout << "mutation seed " << seed << std::endl;
    SCOPED_TRACE("mutation seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // The starting points cover V2+, V2 without a block, V1 with a block and both raw sizes, so
    // that edits reach each branch of the reader.
    const std::vector<std::string> bases = {
        kValidText, "NIMBRAVERB_V2:4:" + kValues, "NIMBRAVERB_V1:2:0.5,0.5,0.1,0.5,0.5,0.5,0.5,0,0.5,0.4,0.2,0,0," + kSevenBands,
        rawChunk(std::vector<float>(20, 0.5f)), rawChunk(std::vector<float>(13, 0.25f)),
    };
    // Mostly characters that occur in chunk text, which keeps many edits close to valid input,
    // plus one byte outside ASCII.
    const std::string alphabet = "0123456789.,:+-eE ENDQ1\t\n\xff";
    // Gives an index from 0 to n - 1. The test for zero matters because n - 1 would wrap round to
    // the largest size_t.
    auto pick = [&](size_t n) { return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string chunk = bases[pick(bases.size())];
        const int edits = 1 + static_cast<int>(pick(3));
        // Stops early once the chunk is empty, since there is no position left to edit.
        for (int e = 0; e < edits && !chunk.empty(); ++e) {
            const size_t at = pick(chunk.size());
            // The five cases overwrite with a likely character, insert one, erase up to four
            // bytes, overwrite with a random byte, and cut the chunk off at the position, which
            // may leave it empty.
            switch (pick(5)) {
                case 0: chunk[at] = alphabet[pick(alphabet.size())]; break;
                case 1: chunk.insert(at, 1, alphabet[pick(alphabet.size())]); break;
                case 2: chunk.erase(at, 1 + pick(4)); break;
                case 3: chunk[at] = static_cast<char>(random()); break;
                default: chunk.resize(at); break;
            }
        }
        const std::string before = savedChunk(effect);
        if (loadChunk(effect, chunk) == 1) {
            ++accepted;
            const std::string after = savedChunk(effect);
            // An accepted chunk need not be in the form the plug-in writes, so the comparison is
            // between the plug-in's own text and the text saved after loading it again.
            ASSERT_EQ(loadChunk(effect, after), 1) << "from " << chunk;
            SCOPED_TRACE("from " + chunk);
            expectSameState(savedChunk(effect), after);
            // Stops at the first bad round; otherwise the loop would go on and report further
            // failures from up to 20000 rounds.
            if (HasFailure()) return;
        } else {
            ASSERT_EQ(savedChunk(effect), before) << "refused " << chunk;
        }
    }
    // If every edit were refused, the restore branch would not have run and the test would prove
    // little.
    EXPECT_GT(accepted, 0);
}

// The writer's reals are exactly C's "%.9g" of the value widened to double.
TEST(ChunkWriter, RealsAreWrittenAsNineSignificantDigits) {
    ChunkState state;
    state.hasEqBlock = true;
    state.bandCount = 1;
    // The writer formats values without checking their range, so 1.4 and 20000 can stand in the
    // value list. 0.00001 brings in the exponent form, 9.99999975e-06.
    state.values = {0.64f, 0.5f, 1.4f, 0.707f, 20000.0f, 0.00001f, -0.5f, 0.0f};
    const std::string text = formatChunkText(state);
    EXPECT_EQ(text.rfind("NIMBRAVERB_V2:+0:0.639999986,0.5,1.39999998,0.707000017,20000,9.99999975e-06,-0.5,0,", 0), 0u)
        << text;

    std::mt19937 random(7);
    std::uniform_real_distribution<float> mantissa(-10.0f, 10.0f);
    // Magnitudes reach 40960 and also fall below 0.0001, where %g changes to an exponent, so both
    // notations are compared.
    std::uniform_int_distribution<int> exponent(-12, 12);
    for (int i = 0; i < 20000; ++i) {
        const float value = std::ldexp(mantissa(random), exponent(random));
        state.values[0] = value;
        const std::string written = formatChunkText(state);
        const std::string expected = "NIMBRAVERB_V2:+0:" + printfG9(value) + ",";
        // The comma belongs to the compared prefix, so extra digits after a correct beginning also
        // fail.
        ASSERT_EQ(written.compare(0, expected.size(), expected), 0) << value;
    }
}

TEST(ChunkReader, ReadsTheNumberFormsOfStreamExtraction) {
    // All seven spellings mean 0.5, which a float holds exactly, so the result is compared without
    // a tolerance.
    const char* const forms[] = {"0.5", "+0.5", ".5", "5e-1", "0.5E+0", "0.50000000", "5000e-4"};
    for (const char* form : forms) {
        // substr(4) drops the first "0.5," of kValues and the form under test takes its place,
        // which keeps the count at twenty.
        const std::string text = std::string("NIMBRAVERB_V2:7:") + form + "," + kValues.substr(4);
        ChunkState state;
        ASSERT_TRUE(parseChunk(reinterpret_cast<const uint8_t*>(text.data()), text.size(), state)) << form;
        EXPECT_EQ(state.values[0], 0.5f) << form;
        EXPECT_EQ(state.form, ChunkForm::TextV2);
        EXPECT_FALSE(state.hasEqBlock);
    }
}

// Whatever the reader accepts with a full block, the writer writes back to the same state.
TEST(ChunkReader, AcceptedStatesSurviveWritingAndReading) {
    // A fixed seed makes the edits the same on each run, unlike the mutation test above.
    std::mt19937 random(11);
    int checked = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text = kValidText;
        const size_t at = std::uniform_int_distribution<size_t>(0, text.size() - 1)(random);
        // The literal has 15 characters, so the remainder cannot pick its terminating zero.
        text[at] = "0123456789.-+e "[random() % 15];
        ChunkState state;
        if (!parseChunk(reinterpret_cast<const uint8_t*>(text.data()), text.size(), state)) continue;
        ASSERT_TRUE(state.hasEqBlock) << text;
        const std::string written = formatChunkText(state);
        ChunkState again;
        ASSERT_TRUE(parseChunk(reinterpret_cast<const uint8_t*>(written.data()), written.size(), again)) << written;
        EXPECT_EQ(again.program, state.program);
        // Equality is exact here, because the nine digits written restore the same float. The
        // plug-in's conversion to engine units, which needs a tolerance elsewhere, is not
        // involved.
        EXPECT_EQ(again.values, state.values) << text;
        EXPECT_EQ(again.bandCount, state.bandCount);
        for (int b = 0; b < state.bandCount; ++b) {
            EXPECT_EQ(again.bands[b].freqHz, state.bands[b].freqHz);
            EXPECT_EQ(again.bands[b].gainDb, state.bands[b].gainDb);
            EXPECT_EQ(again.bands[b].q, state.bands[b].q);
            EXPECT_EQ(again.bands[b].type, state.bands[b].type);
        }
        ++checked;
    }
    // Refused texts are skipped in the loop, so at least one accepted text is needed for the test
    // to mean anything.
    EXPECT_GT(checked, 0);
}
