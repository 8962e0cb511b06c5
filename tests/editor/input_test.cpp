// The editor's input dispatch, driven in-process with window messages: drags, hover and its
// repaints, the wheel, right-press defaults, the advanced panel, and which overlay or region a
// pointer event reaches (the vault, the panel, the EQ display).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "editor/vector/eq_maps.h"
#include "editor/vector/eq_node_layout.h"
#include "plugin/eq_band_edits.h"
#include "plugin/parameter_table.h"
#include "presets/factory_preset.h"
#include "tests/editor/input_fixture.h"

namespace {

using editor_test::EditorInputTest;
using editor_test::recordedAutomation;

// Sends window messages at fixed editor coordinates and checks where each one ends up: a knob or
// slider, the advanced panel, the vault or an EQ node. Each fixture test starts with its own
// instance and surface, then compares engine values, the interaction and browser state, the number
// of repaints and the automation sent to the host. Tests that set values up first clear the
// recorded automation just before the message under test, so that the counts cover that message
// alone. The last test calls the EQ band edits directly to check that they are refused during an
// audio block.
struct KnobDragCase {
    const char* name;
    int x, y;          // a point on the control
    int32_t parameter;
    float start;       // engine units
    // The k of the formula below. An 80-pixel drag moves Predel by 80 · 0.006 · 250 = 120 and
    // Bright by 0.48. The start values leave room for this, so no result is cut off at the end of
    // its range.
    float unitsPerStep;
};

// Main knobs and footer sliders change the engine value by pixels · 0.006 · k (0.002 with Shift).
const KnobDragCase kKnobDrags[] = {
    {"Bright", 114, 118, kParamBright, 0.2f, 1.0f},
    {"Decay", 790, 118, kParamDecay, 0.35f, 1.3f},
    {"Predel slider", 247, 717, kParamPredelay, 0.0f, 250.0f},
    {"Width", 928, 118, kParamWidth, 0.5f, 2.0f},
};

// Reads the engine's own field through the member pointer in the parameter table, so it gives
// engine units rather than 0..1 and works only for parameters stored as a float.
float engineValue(const ReverbEngine& engine, int32_t parameter) {
    return engine.*(parameterInfo(parameter).floatField);
}

// A new row in kKnobDrags needs a case here. FAIL() ends only this helper, not the calling test,
// and it compiles only in a function returning void.
void setEngineValue(ReverbEngine& engine, int32_t parameter, float value) {
    setParameterNormalized(engine, parameter, 0.0f);
    switch (parameter) {
        case kParamBright: engine.setBright(value); return;
        case kParamDecay: engine.setDecay(value); return;
        case kParamPredelay: engine.setPredelayMs(value); return;
        case kParamWidth: engine.setWidth(value); return;
        default: FAIL() << parameter;
    }
}

class MainControlDrag : public EditorInputTest {};

TEST_F(MainControlDrag, OneLongMoveCountsAsEightyPixelsAndShiftMovesAThird) {
    for (const bool shift : {false, true}) {
        for (const KnobDragCase& c : kKnobDrags) {
            SCOPED_TRACE(std::string(c.name) + (shift ? " with Shift" : ""));
            setEngineValue(instance.engine, c.parameter, c.start);
            recordedAutomation().clear();
            // The single move covers 100 pixels but counts as 80, the limit for one move. It also
            // sends the only notification: press and release add none.
            drag(c.x, c.y, 100, shift);
            const float step = shift ? 0.002f : 0.006f;
            EXPECT_FLOAT_EQ(engineValue(instance.engine, c.parameter), c.start + 80.0f * step * c.unitsPerStep);
            ASSERT_EQ(recordedAutomation().size(), 1u);
            EXPECT_EQ(recordedAutomation()[0].index, c.parameter);
            EXPECT_FLOAT_EQ(recordedAutomation()[0].value, getParameterNormalized(instance.engine, c.parameter));
            EXPECT_EQ(instance.interaction.dragTarget, -1);
            // The last control stays remembered after the release has ended the drag.
            EXPECT_EQ(instance.interaction.lastControl, c.parameter);
        }
    }
}

TEST_F(MainControlDrag, MovesCountFromTheLastPositionAndGoOnOutsideTheWindowUntilRelease) {
    instance.engine.setBright(0.5f);
    press(114, 118);
    move(114, 108);   // 10 up
    move(114, 113);   // 5 down
    move(114, -40);   // far above the window: limited to 80
    // The last move spans 153 pixels and counts as 80. The sum 0.5 + 0.06 - 0.03 + 0.48 = 1.01
    // passes the top of the range, so the expected value is 1.
    EXPECT_FLOAT_EQ(instance.engine.bright, std::clamp(0.5f + 10 * 0.006f - 5 * 0.006f + 80 * 0.006f, 0.0f, 1.0f));
    press(40, 180);  // a press on no control does not end the drag
    EXPECT_EQ(instance.interaction.dragTarget, kParamBright);
    EXPECT_EQ(invalidationsOf([&] { release(40, 180); }), 1);
    EXPECT_EQ(instance.interaction.dragTarget, -1);
    EXPECT_EQ(invalidationsOf([&] { release(40, 180); }), 0) << "a release without a drag repaints nothing";
    const float bright = instance.engine.bright;
    // With the drag over, even a long move must leave the knob alone.
    move(114, 0);
    EXPECT_EQ(instance.engine.bright, bright);
}

TEST_F(MainControlDrag, AnAdvancedKnobMovesItsNormalizedValueThroughSetParameter) {
    press(629, 717);  // ADVANCED
    ASSERT_EQ(instance.browser.advancedOpen, 1);
    recordedAutomation().clear();
    // 50 pixels give 0.3 normalized, which is 0.7 · 0.3 = 0.21 in engine units. No start value is
    // added, so the check relies on PRE-ECHO starting at 0.
    drag(243, 552, 50);  // PRE-ECHO
    EXPECT_EQ(instance.interaction.lastControl, kParamPreEcho);
    EXPECT_NEAR(getParameterNormalized(instance.engine, kParamPreEcho), 50 * 0.006f, 1e-6);
    EXPECT_NEAR(instance.engine.preEcho, 0.7f * 50 * 0.006f, 1e-6);
    ASSERT_EQ(recordedAutomation().size(), 1u);
    EXPECT_EQ(recordedAutomation()[0].index, kParamPreEcho);
}

class HoverRepaint : public EditorInputTest {};

TEST_F(HoverRepaint, OnlyAMoveThatChangesSomethingRepaints) {
    // Settles the hover state first; this move's own repaint is not counted, and the flag it may
    // have set is cleared next.
    move(40, 180);  // empty panel space above the display
    instance.needsRepaint.store(0);
    EXPECT_EQ(invalidationsOf([&] { move(44, 182); }), 0);
    EXPECT_EQ(instance.needsRepaint.load(), 0);

    EXPECT_EQ(invalidationsOf([&] { move(114, 118); }), 1);
    EXPECT_EQ(instance.interaction.hoverMainKnob, kParamBright);
    EXPECT_EQ(instance.needsRepaint.load(), 1) << "the knob row is in the static layer";
    EXPECT_EQ(invalidationsOf([&] { move(118, 120); }), 0) << "still on the same knob";

    // Going straight from a knob to a header button sets one hover and clears the other in a
    // single repaint.
    EXPECT_EQ(invalidationsOf([&] { move(1120, 20); }), 1);
    EXPECT_EQ(instance.interaction.hoverHeaderButton, 2);
    EXPECT_EQ(instance.interaction.hoverMainKnob, -1);
    EXPECT_EQ(invalidationsOf([&] { move(250, 717); }), 1);
    EXPECT_EQ(instance.interaction.hoverFooterSlider, kParamPredelay);
}

TEST_F(HoverRepaint, TheDisplayRepaintsWhileThePointerCrossesItAndOnceWhenItLeaves) {
    EXPECT_EQ(invalidationsOf([&] { move(600, 300); }), 1);
    EXPECT_EQ(instance.interaction.crosshairActive, 1);
    EXPECT_EQ(invalidationsOf([&] { move(602, 300); }), 1) << "the crosshair follows";
    // Leaving needs one more repaint to take the crosshair off the display; moves after that
    // change nothing.
    EXPECT_EQ(invalidationsOf([&] { move(40, 180); }), 1) << "just left";
    EXPECT_EQ(instance.interaction.crosshairActive, 0);
    EXPECT_EQ(invalidationsOf([&] { move(42, 180); }), 0);
}

class WheelSteps : public EditorInputTest {};

TEST_F(WheelSteps, KnobsAndSlidersStepTheirNormalizedValue) {
    setParameterNormalized(instance.engine, kParamMix, 0.5f);
    // One wheel notch is 0.03, or 0.01 with Shift: 0.5 → 0.53 → 0.52.
    wheel(1066 + 43, 118, true);  // within radius + 10 only
    EXPECT_NEAR(getParameterNormalized(instance.engine, kParamMix), 0.53f, 1e-6);
    wheel(1066, 118, false, true);
    EXPECT_NEAR(getParameterNormalized(instance.engine, kParamMix), 0.52f, 1e-6);
    // 0.99 + 0.03 would pass 1, so both the engine and the host must see the limited value 1.
    setParameterNormalized(instance.engine, kParamThickness, 0.99f);
    wheel(380, 717, true);  // the Thick slider, limited to 1
    EXPECT_FLOAT_EQ(getParameterNormalized(instance.engine, kParamThickness), 1.0f);
    ASSERT_EQ(recordedAutomation().size(), 3u);
    EXPECT_EQ(recordedAutomation()[2].index, kParamThickness);
    EXPECT_FLOAT_EQ(recordedAutomation()[2].value, 1.0f);
}

TEST_F(WheelSteps, InsideTheOpenPanelOnlyItsKnobsTakeTheWheel) {
    instance.browser.advancedOpen = 1;
    const float q = instance.engine.eqBandQ(2);
    // Band 2 sits at 850 Hz with type 0 by default, so this is the point where its node is drawn
    // beneath the panel.
    const platform::Point node = editor::vector::postNodeCentre(850.0f, instance.engine.eqBandGain(2), 0, q);
    EXPECT_EQ(invalidationsOf([&] { wheel(static_cast<int>(node.x), static_cast<int>(node.y), true); }), 0);
    EXPECT_EQ(instance.engine.eqBandQ(2), q) << "the EQ node under the panel is not reached";
    setParameterNormalized(instance.engine, kParamDiffusion, 0.5f);
    wheel(521, 552, true);
    EXPECT_NEAR(getParameterNormalized(instance.engine, kParamDiffusion), 0.53f, 1e-6);
}

class RightPressDefaults : public EditorInputTest {};

TEST_F(RightPressDefaults, ControlsGoBackToTheirDefaultAndTheHostIsTold) {
    struct Case {
        int x, y;
        int32_t parameter;
        float normalized;
        // True for a control in the advanced panel, which has to be open for the press to reach
        // it.
        bool panel;
    };
    const Case cases[] = {
        {590, 134, kParamSpace, 0.45f, false},      {790, 118, kParamDecay, 0.5f, false},
        {250, 717, kParamPredelay, 0.04f, false},   {380, 717, kParamThickness, 0.0f, false},
        {382, 552, kParamErLevel, 0.5f, true},      {799, 552, kParamPreHighCut, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        instance.browser.advancedOpen = c.panel ? 1 : 0;
        // No default in the table is 0.8, so a press that did nothing could not pass.
        setParameterNormalized(instance.engine, c.parameter, 0.8f);
        recordedAutomation().clear();
        EXPECT_EQ(invalidationsOf([&] { rightPress(c.x, c.y); }), 1);
        EXPECT_NEAR(getParameterNormalized(instance.engine, c.parameter), c.normalized, 1e-6);
        ASSERT_EQ(recordedAutomation().size(), 1u);
        EXPECT_EQ(recordedAutomation()[0].index, c.parameter);
        EXPECT_FLOAT_EQ(recordedAutomation()[0].value, c.normalized);
    }
}

class AdvancedPanelPresses : public EditorInputTest {
protected:
    // Sets the flag directly instead of pressing ADVANCED, so the tests begin with no press behind
    // them.
    void SetUp() override { instance.browser.advancedOpen = 1; }
};

TEST_F(AdvancedPanelPresses, SpaceButtonsSendTheirModelAndSyncWraps) {
    // Buttons are 138 pixels apart and 60 lands inside one. Unlike a choice from the header's
    // model menu, a press here is reported to the host, as 15/15 = 1.
    press(38 + 7 * 138 + 60, 450);  // "Abyssal Void", the last of the second row
    EXPECT_EQ(instance.engine.model, 15);
    ASSERT_EQ(recordedAutomation().size(), 1u);
    EXPECT_EQ(recordedAutomation()[0].index, kParamModel);
    EXPECT_FLOAT_EQ(recordedAutomation()[0].value, 1.0f);
    // A button's place is not its model index: the fourth button of the upper row selects model 9.
    press(38 + 3 * 138 + 60, 424);  // "Tiled Booth"
    EXPECT_EQ(instance.engine.model, 9);
    EXPECT_FLOAT_EQ(recordedAutomation()[1].value, 9.0f / 15.0f);

    // The sync choices run from 0 to 6. 1.0 is the last one, so the next press wraps to 0 and the
    // one after gives 1, sent as 1/6.
    setParameterNormalized(instance.engine, kParamPreSync, 1.0f);  // 1/4
    recordedAutomation().clear();
    press(100, 640);
    EXPECT_EQ(instance.engine.preSync, 0);
    press(104, 638);
    EXPECT_EQ(instance.engine.preSync, 1);
    ASSERT_EQ(recordedAutomation().size(), 2u);
    EXPECT_EQ(recordedAutomation()[1].index, kParamPreSync);
    EXPECT_FLOAT_EQ(recordedAutomation()[1].value, 1.0f / 6.0f);
}

TEST_F(AdvancedPanelPresses, APressBetweenItsControlsReachesNothingBelow) {
    instance.engine.setEqBandGain(2, -15.0f);  // its node below the space buttons, clear of the knobs
    const platform::Point node = editor::vector::postNodeCentre(850.0f, -15.0f, 0, 1.4f);
    // Guards the setup: if the node were higher up, the presses could land on the panel's own
    // controls and prove nothing about what lies beneath.
    ASSERT_GT(node.y, 600.0f);
    press(static_cast<int>(node.x), static_cast<int>(node.y));
    EXPECT_EQ(instance.interaction.selectedBand, -1);
    EXPECT_EQ(instance.interaction.dragTarget, -1);
    doubleClick(static_cast<int>(node.x), static_cast<int>(node.y));
    EXPECT_EQ(instance.engine.eqBandCount, 6) << "no band added under the panel";
    rightPress(static_cast<int>(node.x), static_cast<int>(node.y));
    // A right press that reached the node would have moved a default band on to its next type.
    EXPECT_EQ(instance.engine.eqBandType(2), 0);
    press(1100, 396);  // CLOSE
    EXPECT_EQ(instance.browser.advancedOpen, 0);
}

class FooterPresses : public EditorInputTest {};

TEST_F(FooterPresses, ButtonsToggleTheirStateAndSlidersStartADrag) {
    press(96, 717);
    EXPECT_EQ(instance.browser.theme, 1);
    EXPECT_EQ(instance.editorCaches.displayLayerDirty, 1);
    press(790, 717);
    press(850, 717);
    press(910, 717);
    EXPECT_EQ(instance.browser.showDecayCurve, 0);
    EXPECT_EQ(instance.browser.showPostCurve, 0);
    EXPECT_EQ(instance.browser.showSpectrum, 0);
    press(500, 700);
    EXPECT_EQ(instance.interaction.dragTarget, kParamDuck);
    EXPECT_EQ(instance.interaction.lastControl, kParamDuck);
    // Ends the Duck drag, so that the next press starts with no drag running.
    release(500, 700);
    press(600, 717);
    EXPECT_EQ(instance.browser.advancedOpen, 1);
    // Six presses were sent; the release in between asks for no focus.
    EXPECT_EQ(surface.focusRequests, 6) << "every press focuses the window";
}

class VaultRouting : public EditorInputTest {
protected:
    // Presses the program name, which toggles the vault, so call it only while the vault is
    // closed. A failed ASSERT leaves just this helper and the test goes on.
    void openVault() {
        press(560, 21);
        ASSERT_EQ(instance.browser.vaultOpen, 1);
    }
};

TEST_F(VaultRouting, APressOutsideClosesItWithoutReachingTheControlBeneath) {
    openVault();
    const float mix = instance.engine.mix;
    press(1066, 118);  // the Mix knob, outside the panel
    EXPECT_EQ(instance.browser.vaultOpen, 0);
    EXPECT_EQ(instance.interaction.dragTarget, -1);
    // Had the closing press also grabbed the Mix knob, this move would now change the mix.
    move(1066, 40);
    release(1066, 40);
    EXPECT_EQ(instance.engine.mix, mix);
    EXPECT_TRUE(recordedAutomation().empty());
}

TEST_F(VaultRouting, EveryPointerEventOverThePanelBelongsToIt) {
    openVault();
    const float space = instance.engine.space;
    rightPress(590, 134);   // the Space knob lies under the panel
    doubleClick(590, 134);
    wheel(590, 134, true);
    EXPECT_EQ(instance.engine.space, space);
    EXPECT_EQ(instance.interaction.valueEntryTarget, -1);
    EXPECT_TRUE(recordedAutomation().empty());
    EXPECT_EQ(instance.browser.vaultOpen, 1);
    // One notch scrolls three rows, so 6 becomes 3.
    instance.browser.vaultScroll = 6;
    wheel(700, 300, true);
    EXPECT_EQ(instance.browser.vaultScroll, 3);

    move(600, 130);
    EXPECT_EQ(instance.browser.hoverVaultRow, 0);
    EXPECT_EQ(instance.interaction.hoverMainKnob, -1) << "the controls beneath keep still";
    // Rows are 34 pixels high from y = 106, so y = 130 and y = 131 are both in row 0 and the
    // second move changes nothing.
    EXPECT_EQ(invalidationsOf([&] { move(602, 131); }), 0);
}

TEST_F(VaultRouting, CategoryAndRowPicksLoadThePresetAndKeepItOpen) {
    openVault();
    // Categories are 38 pixels high from y = 104, so y = 228 falls in category 3.
    press(280, 104 + 38 * 3 + 10);
    EXPECT_EQ(instance.browser.vaultCategory, 3);
    std::array<int, kPresetFilterCapacity> rows{};
    // rows maps a visible row to its program number; the press below needs a second row to exist.
    ASSERT_GT(filterPresetsByCategory(3, rows), 1);
    // y = 150 is 44 pixels below the top of the list, which is row 1.
    press(600, 106 + 34 + 10);
    EXPECT_EQ(instance.currentProgram, rows[1]);
    EXPECT_EQ(instance.browser.vaultOpen, 1);
    press(560, 20);  // the preset name again
    EXPECT_EQ(instance.browser.vaultOpen, 0);
}

class EqRouting : public EditorInputTest {
protected:
    // Computed from the band's current values. Changing type, gain, frequency or Q can move the
    // node, so ask again after each edit rather than keep the point.
    platform::Point nodeOf(int32_t band) {
        const ReverbEngine& e = instance.engine;
        return editor::vector::postNodeCentre(e.eqBandFrequency(band), e.eqBandGain(band), e.eqBandType(band),
                                              e.eqBandQ(band));
    }
    void rightPressNode(int32_t band) {
        const platform::Point p = nodeOf(band);
        rightPress(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    }
};

TEST_F(EqRouting, ADoubleClickOnEmptySpaceAddsABandUntilAllSlotsAreUsed) {
    // Bands 0 to 5 exist from the start, so the new one gets index 6 and takes its frequency from
    // the x position.
    doubleClick(600, 300);
    ASSERT_EQ(instance.engine.eqBandCount, 7);
    EXPECT_EQ(instance.interaction.selectedBand, 6);
    EXPECT_NEAR(instance.engine.eqBandFrequency(6), editor::vector::xToFreq(600.0f), 0.01f);
    EXPECT_EQ(instance.browser.curvesDirty, 1);

    while (instance.engine.eqBandCount < 24) instance.engine.addEqBand(40.0f + 30.0f * instance.engine.eqBandCount, -15.0f, 1.0f);
    // All 24 slots are now taken. Clearing the selection shows whether the refused double click
    // touches it.
    instance.interaction.selectedBand = -1;
    doubleClick(700, 280);
    EXPECT_EQ(instance.engine.eqBandCount, 24);
    EXPECT_EQ(instance.interaction.selectedBand, -1) << "no selection change";
}

TEST_F(EqRouting, RightPressesWalkADefaultBandsTypeAndRemoveAnAddedBand) {
    // Band 2 starts as type 0, and each press moves it one type on. The node position is worked
    // out anew every time.
    for (const int32_t expected : {1, 2, 3}) {
        rightPressNode(2);
        EXPECT_EQ(instance.engine.eqBandType(2), expected);
        EXPECT_EQ(instance.interaction.selectedBand, 2);
    }
    // These become bands 6 and 7. Removing 7 must leave 6 with its 150 Hz, and clear the
    // selection, which would otherwise point at a band that is gone.
    instance.engine.addEqBand(150.0f, 9.0f, 1.0f);
    instance.engine.addEqBand(4000.0f, -9.0f, 1.0f);
    ASSERT_EQ(instance.engine.eqBandCount, 8);
    rightPressNode(7);
    EXPECT_EQ(instance.engine.eqBandCount, 7);
    EXPECT_FLOAT_EQ(instance.engine.eqBandFrequency(6), 150.0f);
    EXPECT_EQ(instance.interaction.selectedBand, -1);
}

TEST_F(EqRouting, DraggingAHighPassNodeChangesItsQNeverItsGain) {
    press(790, 717);  // hide the decay layer: only post-EQ nodes answer
    instance.engine.setEqBandType(2, 1);
    const float gain = instance.engine.eqBandGain(2);
    const float q = instance.engine.eqBandQ(2);
    const platform::Point p = nodeOf(2);
    const int x = static_cast<int>(std::lround(p.x));
    const int y = static_cast<int>(std::lround(p.y));
    press(x, y);
    ASSERT_EQ(instance.interaction.dragTarget, 22);
    // Only y changes. The press point is the node rounded to whole pixels, and that rounding must
    // not shift the frequency either.
    move(x, y - 40);
    release(x, y - 40);
    EXPECT_GT(instance.engine.eqBandQ(2), q);
    EXPECT_EQ(instance.engine.eqBandGain(2), gain);
    EXPECT_FLOAT_EQ(instance.engine.eqBandFrequency(2), 850.0f) << "no sideways move, no frequency change";
}

TEST(EqBandEdits, AreRefusedWhileABlockStaysInFlightAndChangeNothing) {
    PluginInstance instance(nullptr, nullptr);
    ASSERT_EQ(addEqBandEdit(instance, 500.0f, 3.0f, 1.0f), 6);
    // Cleared after the successful add, so that a refused edit which marked the curves dirty would
    // show up.
    instance.browser.curvesDirty = 0;
    // Stands in for an audio block that never finishes: nothing here lowers the count, so the
    // edits have to give up by themselves and return.
    instance.blocksInFlight.store(1);
    EXPECT_EQ(addEqBandEdit(instance, 900.0f, 3.0f, 1.0f), -1);
    EXPECT_FALSE(removeEqBandEdit(instance, 6));
    instance.blocksInFlight.store(0);
    EXPECT_EQ(instance.engine.eqBandCount, 7);
    EXPECT_FLOAT_EQ(instance.engine.eqBandFrequency(6), 500.0f);
    EXPECT_EQ(instance.browser.curvesDirty, 0);
    EXPECT_EQ(instance.processingSuspended.load(), 0) << "audio resumes after a refusal";
    EXPECT_TRUE(removeEqBandEdit(instance, 6));
    EXPECT_EQ(instance.engine.eqBandCount, 6);
    EXPECT_EQ(instance.browser.curvesDirty, 1);
    EXPECT_FALSE(removeEqBandEdit(instance, 6)) << "no band 6 any more";
}

}  // namespace
