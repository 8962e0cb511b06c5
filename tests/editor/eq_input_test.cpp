// The EQ display's input rules on a real engine, with the band add and remove calls observed.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "editor/eq_input.h"
#include "editor/vector/eq_maps.h"
#include "editor/vector/eq_node_layout.h"
#include "engine/reverb_engine.h"
#include "plugin/key_forwarding.h"
#include "plugin/plugin_instance.h"

namespace {

using editor::EqInputContext;
using editor::vector::freqToX;
using editor::vector::gainToY;
using editor::vector::multToY;
using editor::vector::xToFreq;
using editor::vector::yToGain;
using editor::vector::yToMult;

/// The engine's operations, with every add and remove recorded.
class RecordingTarget final : public editor::EngineEqEditTarget {
public:
    using EngineEqEditTarget::EngineEqEditTarget;
    struct Add {
        float freqHz, gainDb, q;
    };
    std::vector<Add> adds;
    std::vector<int32_t> removes;
    bool refuseRemovals = false;  ///< as the instance does when the audio does not pause

    // Recorded before it is forwarded, so a call the engine refuses still counts: with 24 bands,
    // adds grows by one while the engine's band count stays.
    int32_t addEqBand(float freqHz, float gainDb, float q) override {
        adds.push_back({freqHz, gainDb, q});
        return EngineEqEditTarget::addEqBand(freqHz, gainDb, q);
    }
    // The request is recorded first, then refuseRemovals cuts the && short, so a refused removal
    // never reaches the engine and its band list stays as it was.
    bool removeEqBand(int32_t band) override {
        removes.push_back(band);
        return !refuseRemovals && EngineEqEditTarget::removeEqBand(band);
    }
};

// Tests change engine, interaction and browser directly, and the input functions see it through
// context, which works on these same objects. The engine starts with six default bands, 0 to 5.
class EqInput : public ::testing::Test {
protected:
    // Members are built in the order they are declared below, so engine must stay above target,
    // and target above context, for each to be given a finished object.
    EqInput() : target(engine), context{interaction, browser, target} {
        // Cleared so that a flag found set later in a test comes from the input calls.
        browser.curvesDirty = 0;
    }
    /// Pointer coordinates of post node n as it stands now.
    std::pair<int, int> postNode(int32_t n) const {
        // Worked out from the engine's current values, so a position taken before a type, gain or
        // Q change may no longer hit the node.
        const platform::Point p = editor::vector::postNodeCentre(engine.eqBandFrequency(n), engine.eqBandGain(n),
                                                                 engine.eqBandType(n), engine.eqBandQ(n));
        return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
    }
    std::pair<int, int> decayNode(int32_t j) const {
        const platform::Point p =
            editor::vector::decayNodeCentre(engine.decayBandFrequency(j), engine.decayBandMultiplier(j));
        return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
    }
    // Goes to the engine directly, so target.adds counts just what the input code asks for. The
    // bands sit at 30, 31, 32 Hz and so on, and a refused add fails the assertion, as the returned
    // index must be 0 or more.
    void addBands(int count) {
        for (int i = 0; i < count; ++i) ASSERT_GE(engine.addEqBand(30.0f + static_cast<float>(i), 0.0f, 1.0f), 0);
    }

    ReverbEngine engine;
    EditorInteractionState interaction;
    EditorBrowserState browser;
    RecordingTarget target;
    EqInputContext context;
};

// An empty spot of the display, away from every default node.
constexpr int kEmptyX = 1100;
constexpr int kEmptyY = 300;

TEST_F(EqInput, DraggingAHighPassNodeMovesItsQAndNeverItsGain) {
    engine.setEqBandType(0, kEqHighPass);
    engine.setEqBandGain(0, 5.0f);
    const auto [x, y] = postNode(0);
    ASSERT_TRUE(editor::eqPress(context, x, y));
    // Post nodes are numbered 20 plus the band and decay nodes 10 plus the band, so post band 0 is
    // 20 and decay band 2 is 12; -1 means no node.
    ASSERT_EQ(interaction.dragTarget, 20);
    EXPECT_EQ(interaction.selectedBand, 0);

    const int up = static_cast<int>(gainToY(6.0f));
    // The last argument is the sideways movement: at 0 the frequency is left alone, otherwise this
    // node takes it from the pointer's x, not from the amount moved.
    EXPECT_TRUE(editor::eqDrag(context, x, up, 0));
    // For a pass filter, height means Q: 0.707 * 10^(dB / 16), so about 6 dB gives 0.707 * 2.37 =
    // 1.68. The dB value is read back from the pixel because the result of gainToY was cut to a
    // whole number.
    EXPECT_NEAR(engine.eqBandQ(0), 0.707f * std::pow(10.0f, yToGain(static_cast<float>(up)) / 16.0f), 1e-5f);
    EXPECT_GT(engine.eqBandQ(0), 1.6f);
    EXPECT_FLOAT_EQ(engine.eqBandGain(0), 5.0f);
    EXPECT_FLOAT_EQ(engine.eqBandFrequency(0), 60.0f) << "no sideways move: the frequency stays";
    EXPECT_TRUE(browser.curvesDirty);

    // y 200 is above the display, so the height is held at +18 dB and Q ends near 0.707 * 13.3 =
    // 9.43.
    editor::eqDrag(context, 300, 200, 4);
    EXPECT_NEAR(engine.eqBandFrequency(0), xToFreq(300.0f), 1e-3f);
    EXPECT_NEAR(engine.eqBandQ(0), 0.707f * std::pow(10.0f, 18.0f / 16.0f), 1e-4f) << "above the display: +18 dB";
    EXPECT_FLOAT_EQ(engine.eqBandGain(0), 5.0f);
}

TEST_F(EqInput, DraggingAPeakNodeSetsItsGainFromThePointer) {
    const auto [x, y] = postNode(2);
    editor::eqPress(context, x, y);
    ASSERT_EQ(interaction.dragTarget, 22);
    editor::eqDrag(context, x, static_cast<int>(gainToY(-6.0f)), 0);
    EXPECT_NEAR(engine.eqBandGain(2), -6.0f, 0.1f);
    EXPECT_FLOAT_EQ(engine.eqBandQ(2), 1.4f);
}

TEST_F(EqInput, OuterDecayNodesMoveOnlyVerticallyInnerOnesFollowThePointer) {
    const auto [x0, y0] = decayNode(0);
    editor::eqPress(context, x0, y0);
    ASSERT_EQ(interaction.dragTarget, 10);
    // A sideways move of 40 is passed, yet decay band 0 must hold at 100 Hz while the height still
    // sets its multiplier.
    editor::eqDrag(context, x0 + 40, 300, 40);
    EXPECT_FLOAT_EQ(engine.decayBandFrequency(0), 100.0f);
    EXPECT_NEAR(engine.decayBandMultiplier(0), yToMult(300.0f), 1e-5f);

    // Setting the target by hand replaces a press, since eqDrag picks the node to move from
    // dragTarget.
    interaction.dragTarget = 12;
    editor::eqDrag(context, 700, 500, 5);
    EXPECT_NEAR(engine.decayBandFrequency(2), xToFreq(700.0f), 1e-2f);
    EXPECT_NEAR(engine.decayBandMultiplier(2), yToMult(500.0f), 1e-5f);

    interaction.dragTarget = 14;
    editor::eqDrag(context, 200, 500, -5);
    EXPECT_FLOAT_EQ(engine.decayBandFrequency(4), 12000.0f);
}

TEST_F(EqInput, HiddenLayersTakeNoNodePresses) {
    const auto [dx, dy] = decayNode(1);
    browser.showDecayCurve = 0;
    editor::eqPress(context, dx, dy);
    EXPECT_EQ(interaction.dragTarget, -1);

    browser.showDecayCurve = 1;
    browser.showPostCurve = 0;
    const auto [px, py] = postNode(4);
    // The press is still taken, as it lies inside the display, but with the layer hidden it
    // neither starts a drag nor selects a band.
    EXPECT_TRUE(editor::eqPress(context, px, py));
    EXPECT_EQ(interaction.dragTarget, -1);
    EXPECT_EQ(interaction.selectedBand, -1);
}

TEST_F(EqInput, ATypeButtonOfTheSelectedBandSetsItsType) {
    interaction.selectedBand = 2;
    const auto [x, y] = postNode(2);
    // The type buttons are placed from the selected band's node, so its position is needed to find
    // one.
    const platform::Point origin = editor::vector::typeSelectorOrigin({static_cast<float>(x), static_cast<float>(y)});
    const platform::Rect hs = editor::vector::typeButtonRect(origin, 4);  // "HS"
    EXPECT_TRUE(editor::eqPress(context, static_cast<int>(hs.left) + 12, static_cast<int>(hs.top) + 8));
    EXPECT_EQ(engine.eqBandType(2), kEqHighShelf);
    EXPECT_TRUE(browser.curvesDirty);
    EXPECT_EQ(interaction.dragTarget, -1);
}

TEST_F(EqInput, APressOnEmptyDisplaySpaceChangesNothingAndOutsideIsNotTaken) {
    interaction.selectedBand = 3;
    EXPECT_TRUE(editor::eqPress(context, kEmptyX, kEmptyY));
    EXPECT_EQ(interaction.selectedBand, 3);
    EXPECT_EQ(interaction.dragTarget, -1);
    EXPECT_FALSE(browser.curvesDirty);
    // y 680 is below the display: false says the press was not used, unlike the empty spot above,
    // which is taken without effect.
    EXPECT_FALSE(editor::eqPress(context, 600, 680));
}

TEST_F(EqInput, DoubleClickOnEmptySpaceAddsABandThatBecomesSelected) {
    EXPECT_TRUE(editor::eqDoubleClick(context, kEmptyX, kEmptyY));
    ASSERT_EQ(target.adds.size(), 1u);
    EXPECT_NEAR(target.adds[0].freqHz, xToFreq(static_cast<float>(kEmptyX)), 1e-3f);
    EXPECT_NEAR(target.adds[0].gainDb, yToGain(static_cast<float>(kEmptyY)), 1e-5f);
    EXPECT_FLOAT_EQ(target.adds[0].q, 1.4f);
    EXPECT_EQ(interaction.selectedBand, 6);
    EXPECT_EQ(engine.eqBandCount, 7);
    EXPECT_TRUE(browser.curvesDirty);
}

TEST_F(EqInput, DoubleClickWith24BandsAddsNothingAndKeepsTheSelection) {
    // 6 default bands plus 18 make 24, and the engine refuses another. These bypass the recorder,
    // so the one recorded add is the double click's own.
    addBands(18);
    interaction.selectedBand = 3;
    editor::eqDoubleClick(context, kEmptyX, kEmptyY);
    EXPECT_EQ(target.adds.size(), 1u) << "asked once, refused";
    EXPECT_EQ(engine.eqBandCount, 24);
    EXPECT_EQ(interaction.selectedBand, 3);
}

TEST_F(EqInput, DoubleClickOnANodeResetsItsGainAndAPassFiltersQ) {
    engine.setEqBandGain(2, 7.0f);
    auto [x, y] = postNode(2);
    // 10 pixels below the centre still hits the node, so the click resets it instead of adding a
    // band.
    editor::eqDoubleClick(context, x, y + 10);
    EXPECT_FLOAT_EQ(engine.eqBandGain(2), 0.0f);
    EXPECT_EQ(interaction.selectedBand, 2);
    EXPECT_TRUE(target.adds.empty());

    engine.setEqBandType(4, kEqLowPass);
    engine.setEqBandQ(4, 3.0f);
    std::tie(x, y) = postNode(4);
    editor::eqDoubleClick(context, x, y);
    EXPECT_FLOAT_EQ(engine.eqBandQ(4), 0.707f);
    EXPECT_EQ(interaction.selectedBand, 4);
}

TEST_F(EqInput, RightPressesWalkBand2sTypeAndDeleteBand7) {
    const int32_t walk[] = {kEqHighPass, kEqLowShelf, kEqHighShelf};
    for (int32_t expected : walk) {
        const auto [x, y] = postNode(2);  // a pass filter's node moves with its Q
        ASSERT_TRUE(editor::eqRightPress(context, x, y));
        EXPECT_EQ(engine.eqBandType(2), expected);
        EXPECT_EQ(interaction.selectedBand, 2);
    }
    engine.setEqBandType(1, 5);
    const auto [nx, ny] = postNode(1);
    editor::eqRightPress(context, nx, ny);
    EXPECT_EQ(engine.eqBandType(1), 0) << "notch wraps to peak";
    EXPECT_TRUE(target.removes.empty());

    ASSERT_EQ(engine.addEqBand(40.0f, 9.0f, 1.0f), 6);
    ASSERT_EQ(engine.addEqBand(3000.0f, -12.0f, 1.0f), 7);
    const auto [x7, y7] = postNode(7);
    // 10 right and 10 down is about 14 pixels from the centre and still hits. A right press
    // removes this added band, where on default bands 1 and 2 it stepped the type.
    EXPECT_TRUE(editor::eqRightPress(context, x7 + 10, y7 + 10));
    EXPECT_EQ(target.removes, std::vector<int32_t>{7});
    EXPECT_EQ(engine.eqBandCount, 7);
    EXPECT_EQ(interaction.selectedBand, -1);
    EXPECT_FALSE(editor::eqRightPress(context, kEmptyX, kEmptyY));
}

TEST_F(EqInput, DeleteRemovesOnlyAddedBands) {
    addBands(2);
    const int32_t keys[] = {vk::kDelete, vk::kBack};
    for (int32_t key : keys) {
        for (int32_t band = 0; band < 6; ++band) {
            interaction.selectedBand = band;
            // Default bands cannot be deleted: the key is not taken, the selection stays and the
            // target is not even asked.
            EXPECT_FALSE(editor::eqDeleteKey(context, key)) << "band " << band;
            EXPECT_EQ(interaction.selectedBand, band);
        }
    }
    EXPECT_TRUE(target.removes.empty());

    interaction.selectedBand = 7;
    interaction.valueEntryTarget = 2;
    EXPECT_FALSE(editor::eqDeleteKey(context, vk::kDelete)) << "typing a value owns the keys";
    // -1 means no value is being typed. From here the key itself decides: Escape is passed over
    // and Backspace removes band 7.
    interaction.valueEntryTarget = -1;
    EXPECT_FALSE(editor::eqDeleteKey(context, vk::kEscape));
    EXPECT_TRUE(editor::eqDeleteKey(context, vk::kBack));
    EXPECT_EQ(target.removes, std::vector<int32_t>{7});
    EXPECT_EQ(interaction.selectedBand, -1);
    EXPECT_TRUE(browser.curvesDirty);
}

TEST_F(EqInput, ARefusedRemovalKeepsTheBandAndItsSelection) {
    addBands(2);
    target.refuseRemovals = true;
    interaction.selectedBand = 7;
    // A refusal has to leave no trace: the call returns false, the selection stays on band 7 and
    // the curves are not marked for redrawing.
    EXPECT_FALSE(editor::eqDeleteKey(context, vk::kDelete));
    EXPECT_EQ(interaction.selectedBand, 7);
    const auto [x, y] = postNode(6);
    EXPECT_FALSE(editor::eqRightPress(context, x, y));
    EXPECT_EQ(interaction.selectedBand, 7);
    EXPECT_EQ(engine.eqBandCount, 8);
    EXPECT_FALSE(browser.curvesDirty);

    interaction.selectedBand = 12;  // left over from a longer band list
    // With 8 bands, index 12 names none, so the key press clears the selection even though nothing
    // is removed.
    editor::eqDeleteKey(context, vk::kDelete);
    EXPECT_EQ(interaction.selectedBand, -1);
}

TEST(EqInputOnInstance, BandsAreAddedAndRemovedThroughTheInstance) {
    PluginInstance instance(nullptr, nullptr);
    instance.browser.curvesDirty = 0;
    editor::InstanceEqEditTarget target(instance);
    EqInputContext context{instance.interaction, instance.browser, target};
    ASSERT_TRUE(editor::eqDoubleClick(context, kEmptyX, kEmptyY));
    EXPECT_EQ(instance.engine.eqBandCount, 7);
    EXPECT_EQ(instance.interaction.selectedBand, 6);
    EXPECT_NEAR(instance.engine.eqBandFrequency(6), xToFreq(static_cast<float>(kEmptyX)), 1e-2f);
    EXPECT_TRUE(instance.browser.curvesDirty);
    // No press is needed first: the double click left the new band 6 selected.
    EXPECT_TRUE(editor::eqDeleteKey(context, vk::kDelete));
    EXPECT_EQ(instance.engine.eqBandCount, 6);
    EXPECT_EQ(instance.interaction.selectedBand, -1);
}

TEST_F(EqInput, WheelChangesTheQOfTheNearNodeElseOfTheSelectedBand) {
    const auto [x, y] = postNode(3);
    // 15 pixels beside the node is near enough for it to take the change, though no band is
    // selected.
    EXPECT_TRUE(editor::eqWheel(context, x + 15, y, 120));
    EXPECT_NEAR(engine.eqBandQ(3), 1.6f, 1e-5f);
    EXPECT_TRUE(browser.curvesDirty);

    EXPECT_FALSE(editor::eqWheel(context, kEmptyX, kEmptyY, -120)) << "nothing near, nothing selected";
    interaction.selectedBand = 1;
    // Ten notches down run into the lower limit, where Q stops at 0.2; below, one notch up from
    // 9.9 is held at 10.
    for (int i = 0; i < 10; ++i) editor::eqWheel(context, kEmptyX, kEmptyY, -120);
    EXPECT_FLOAT_EQ(engine.eqBandQ(1), 0.2f);
    engine.setEqBandQ(1, 9.9f);
    editor::eqWheel(context, kEmptyX, kEmptyY, 120);
    EXPECT_FLOAT_EQ(engine.eqBandQ(1), 10.0f);
}

TEST_F(EqInput, PointerMovesDriveTheCrosshairAndNodeHover) {
    EXPECT_TRUE(editor::eqPointerMove(context, kEmptyX, kEmptyY));
    EXPECT_TRUE(interaction.crosshairActive);
    EXPECT_EQ(interaction.crosshairX, kEmptyX);
    EXPECT_EQ(interaction.hoverNode, -1);

    const auto [dx, dy] = decayNode(3);
    editor::eqPointerMove(context, dx, dy);
    EXPECT_EQ(interaction.hoverNode, 13);
    browser.showDecayCurve = 0;
    const auto [px, py] = postNode(1);
    editor::eqPointerMove(context, px, py);
    EXPECT_EQ(interaction.hoverNode, 21);

    EXPECT_TRUE(editor::eqPointerMove(context, 600, 700)) << "just left: one more repaint";
    EXPECT_FALSE(interaction.crosshairActive);
    EXPECT_EQ(interaction.hoverNode, -1);
    // Still outside and the crosshair is already off, so nothing changed and no repaint is asked
    // for.
    EXPECT_FALSE(editor::eqPointerMove(context, 600, 710));

    browser.advancedOpen = 1;
    EXPECT_FALSE(editor::eqPointerMove(context, 600, 500)) << "the open panel covers the display";
    EXPECT_FALSE(interaction.crosshairActive);
}

TEST_F(EqInput, FooterTogglesSwitchTheirLayers) {
    // Needs just browser, since the toggles flip view flags there. The layers start on, so the
    // first press turns each off and a second, as on the decay toggle below, turns it on again.
    EXPECT_TRUE(editor::eqFooterPress(browser, 790, 700));
    EXPECT_FALSE(browser.showDecayCurve);
    EXPECT_TRUE(editor::eqFooterPress(browser, 824, 738));
    EXPECT_FALSE(browser.showPostCurve);
    EXPECT_TRUE(editor::eqFooterPress(browser, 938, 698));
    EXPECT_FALSE(browser.showSpectrum);
    EXPECT_TRUE(editor::eqFooterPress(browser, 762, 720));
    EXPECT_TRUE(browser.showDecayCurve);
    EXPECT_FALSE(editor::eqFooterPress(browser, 821, 720)) << "between two toggles";
    EXPECT_FALSE(editor::eqFooterPress(browser, 790, 697));
}

}  // namespace
