// Typed value entry: opening the box, what it accepts, and how a committed text becomes each
// parameter's value.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editor/input/typed_value.h"
#include "editor/input/value_entry.h"
#include "plugin/parameter_table.h"
#include "tests/editor/input_fixture.h"

namespace {

using editor::input::parseTypedNumber;
using editor::input::typedValueToNormalized;
using editor_test::EditorInputTest;
using editor_test::recordedAutomation;

// Follows a typed value through its stages: reading the text as a number, turning the number into
// a normalized value, and the whole path through pointer and keyboard input. In the editor a press
// picks the control, typing opens the box for it, Enter commits and Escape discards. A double
// click opens the box without waiting for a character. The box accepts characters one at a time,
// so a text can be held that is refused as a number on Enter.
TEST(TypedNumber, OnlyAWholeDecimalNumberIsRead) {
    struct Case {
        const char16_t* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {u"250", 250.0}, {u"+5", 5.0},        {u"-2", -2.0},         {u".5", 0.5},         {u"5.", 5.0},
        {u"007", 7.0},   {u"", std::nullopt}, {u"-", std::nullopt},  {u".", std::nullopt}, {u"1:30", std::nullopt},
        {u"1.2.3", std::nullopt}, {u"5-", std::nullopt}, {u"+-1", std::nullopt},
    };
    for (const Case& c : cases) {
        // Narrowing each char16_t to char is enough for the trace because the cases are plain
        // ASCII.
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        EXPECT_EQ(parseTypedNumber(c.text), c.value);
    }
}

TEST(TypedNumber, BecomesEachParametersNormalizedValue) {
    struct Case {
        int32_t parameter;
        double typed;
        float decay;
        double normalized;
    };
    // Several parameters read a small number as the normalized value and a larger one in their own
    // unit: pre-echo 0.7 stays 0.7, while 35 becomes 0.5. Seconds of Space also depend on decay: 3
    // seconds gives log 12 / log 48 at decay 1, and at 1.5 the 12 becomes 12 / 1.5 = 8.
    const Case cases[] = {
        {kParamSpace, 0.3, 1.0f, 0.3},                                  // a size
        {kParamSpace, 3.0, 1.0f, std::log(12.0) / std::log(48.0)},     // seconds
        {kParamSpace, 3.0, 1.5f, std::log(8.0) / std::log(48.0)},
        {kParamSpace, 3.0, 0.05f, std::log(12.0) / std::log(48.0)},    // a decay below 0.1 counts as 1
        {kParamPredelay, 250.0, 1.0f, 0.5},
        {kParamPredelay, 0.5, 1.0f, 0.001},                            // always milliseconds
        {kParamModel, 0.4, 1.0f, 0.4},
        {kParamPreEcho, 35.0, 1.0f, 0.5},
        {kParamPreEcho, 0.7, 1.0f, 0.7},
        {kParamErLevel, 150.0, 1.0f, 0.75},
        {kParamPreLowCut, 600.0, 1.0f, 1.0},
        {kParamPreLowCut, 1000.0, 1.0f, 1.0},
        {kParamPreLowCut, 0.5, 1.0f, 0.5},
        {kParamPreHighCut, 1500.0, 1.0f, 0.0},
        {kParamPreHighCut, 100.0, 1.0f, 0.0},                          // hertz, held at 1500
        {kParamPreHighCut, 50.0, 1.0f, 50.0},                          // not hertz: limited later
        {kParamModRate, 1.0, 1.0f, 0.5},
        {kParamModRate, 0.2, 1.0f, 0.2},
        {kParamMix, 40.0, 1.0f, 0.4},
        {kParamMix, 1.0, 1.0f, 1.0},
        {kParamDecay, 50.0, 1.0f, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "parameter " << c.parameter << " typed " << c.typed);
        // The result is not always within 0..1, as the 50.0 for the high cut shows, so whoever
        // applies it has to limit it.
        EXPECT_NEAR(typedValueToNormalized(c.parameter, c.typed, c.decay), c.normalized, 1e-9);
    }
}

class TypedValueEntry : public EditorInputTest {
protected:
    void openPredelay() {
        // A press and release without movement makes predelay the last control and leaves its
        // value alone. The box itself opens with the first typed character.
        press(247, 717);
        release(247, 717);
        ASSERT_EQ(instance.interaction.lastControl, kParamPredelay);
    }
    std::u16string text() const {
        // Exactly the counted characters are taken, so anything left in the buffer beyond the
        // length is ignored.
        return std::u16string(instance.interaction.valueEntryText.data(),
                              static_cast<size_t>(instance.interaction.valueEntryLength));
    }
};

TEST_F(TypedValueEntry, TypingAfterAPressSetsPredelayWithoutTellingTheHost) {
    openPredelay();
    type(U"250");
    EXPECT_EQ(instance.interaction.valueEntryTarget, kParamPredelay);
    EXPECT_EQ(text(), u"250");
    keyDown(0x0D);
    // The character that accompanies the Enter key arrives after the box has closed and must not
    // open it again.
    character(13);
    EXPECT_FLOAT_EQ(getParameterNormalized(instance.engine, kParamPredelay), 0.5f);
    EXPECT_FLOAT_EQ(instance.engine.predelayMs, 250.0f);
    EXPECT_EQ(instance.interaction.valueEntryTarget, -1);
    EXPECT_EQ(instance.interaction.valueEntryLength, 0);
    EXPECT_TRUE(recordedAutomation().empty());
}

TEST_F(TypedValueEntry, ThreeSecondsOfSpaceWithDecayAtOne) {
    // Decay is fixed first because the conversion from seconds divides by it; normalized 0.5 is a
    // decay of 1.
    setParameterNormalized(instance.engine, kParamDecay, 0.5f);
    ASSERT_FLOAT_EQ(instance.engine.decay, 1.0f);
    doubleClick(590, 134);
    EXPECT_EQ(instance.interaction.valueEntryTarget, kParamSpace);
    EXPECT_EQ(surface.focusRequests, 1);
    type(U"3");
    keyDown(0x0D);
    EXPECT_NEAR(instance.engine.space, std::log(12.0) / std::log(48.0), 1e-6);
    EXPECT_NEAR(instance.engine.space, 0.642, 0.0005);
}

TEST_F(TypedValueEntry, HoldsFifteenCharactersAndOnlyTheNumberCharacters) {
    openPredelay();
    type(U"12");
    character(U'a');
    character(U' ');
    // A plus sign is accepted even after digits: characters are filtered one by one, and the order
    // is judged only on commit.
    character(U'+');
    character(U':');
    EXPECT_EQ(text(), u"12+:");
    // These eleven characters and the four already held make fifteen, the most the box takes.
    type(U"12345678901");
    ASSERT_EQ(instance.interaction.valueEntryLength, 15);
    type(U"9");
    EXPECT_EQ(text(), u"12+:12345678901") << "the sixteenth character is refused";
    character(8);
    character(8);
    EXPECT_EQ(text(), u"12+:123456789");
}

TEST_F(TypedValueEntry, EscapeAndTextsThatAreNoNumberChangeNothing) {
    const float predelay = instance.engine.predelayMs;
    openPredelay();
    type(U"300");
    keyDown(0x1B);
    EXPECT_EQ(instance.interaction.valueEntryTarget, -1);
    // No new press is needed after Escape, because the last control is still predelay.
    type(U"1:30");
    keyDown(0x0D);
    EXPECT_EQ(instance.interaction.valueEntryTarget, -1) << "the box closes";
    type(U"-");
    // Backspace leaves an empty text, and committing that changes nothing either.
    character(8);
    keyDown(0x0D);
    EXPECT_EQ(instance.engine.predelayMs, predelay);
    type(U"-40");
    keyDown(0x0D);
    EXPECT_EQ(instance.engine.predelayMs, 0.0f) << "limited to the range";
}

TEST_F(TypedValueEntry, DoubleClicksOpenTheBoxOnSlidersAndOpenPanelKnobsOnly) {
    doubleClick(380, 710);
    EXPECT_EQ(instance.interaction.valueEntryTarget, kParamThickness);
    // Closing the box first makes sure that the -1 below comes from the second double click
    // opening nothing.
    keyDown(0x1B);
    doubleClick(1077, 552);
    EXPECT_EQ(instance.interaction.valueEntryTarget, -1) << "the panel is closed";
    instance.browser.advancedOpen = 1;
    // The same point now lies on a knob, since the panel is open.
    doubleClick(1077, 552);
    EXPECT_EQ(instance.interaction.valueEntryTarget, kParamDuck);
    EXPECT_EQ(instance.interaction.lastControl, kParamDuck);
    type(U"25");
    keyDown(0x0D);
    EXPECT_FLOAT_EQ(instance.engine.duck, 0.25f);
}

}  // namespace
