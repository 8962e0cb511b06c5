// The editor's keys: which open a typed value, the open vault's keys, deleting added EQ bands,
// and the same handler serving the keys the host forwards through effEditKeyDown.
#include <gtest/gtest.h>

#include "plugin/editor_link.h"
#include "plugin/key_forwarding.h"
#include "plugin/parameter_table.h"
#include "tests/editor/input_fixture.h"

namespace {

using editor_test::EditorInputTest;

// Drives the editor with key codes through the fixture's helpers and checks the outcome in the
// instance's state and in the number of invalidations each key causes. The tests set the
// interaction and browser fields directly, since what a key does depends on the last control, the
// selected band, the open vault and whether a value entry is open. The last test goes through
// deliverKeyToEditor instead, where a repaint shows up as a flag on the instance and not as an
// invalidation.
class EditorKeys : public EditorInputTest {};

TEST_F(EditorKeys, DigitsMinusAndPeriodOpenAnEntryForTheLastControlOnly) {
    // With no last control (-1) a digit has no target, so it neither opens an entry nor repaints.
    instance.interaction.lastControl = -1;
    EXPECT_EQ(invalidationsOf([&] { keyDown('5'); }), 0);
    EXPECT_EQ(instance.interaction.valueEntryTarget, -1);
    for (const int32_t key : {int32_t{'0'}, int32_t{'9'}, vk::kNumpad0, vk::kNumpad9, vk::kOemMinus, vk::kSubtract,
                              vk::kOemPeriod, vk::kDecimal}) {
        SCOPED_TRACE(key);
        instance.interaction.lastControl = kParamMix;
        EXPECT_EQ(invalidationsOf([&] { keyDown(key); }), 1);
        EXPECT_EQ(instance.interaction.valueEntryTarget, kParamMix);
        // Ends the entry so that the next key has to open a new one.
        keyDown(vk::kEscape);
    }
    // One request for each of the eight opening keys; the digit pressed without a control added
    // none.
    EXPECT_EQ(surface.focusRequests, 8);
    // The last control is still kParamMix, so it is the key itself that is refused here.
    for (const int32_t key : {int32_t{'A'}, vk::kSpace, vk::kTab, vk::kLeft}) {
        EXPECT_EQ(invalidationsOf([&] { keyDown(key); }), 0) << key;
        EXPECT_EQ(instance.interaction.valueEntryTarget, -1);
    }
}

TEST_F(EditorKeys, WithTheVaultOpenEscapeClosesItAndUpAndDownWalkAllPrograms) {
    instance.browser.vaultOpen = 1;
    instance.browser.vaultCategory = 3;
    // The walk wraps and ignores the chosen category: Up leads to 111, then two Downs pass through
    // 0 to 1.
    keyDown(vk::kUp);
    EXPECT_EQ(instance.currentProgram, 111);
    keyDown(vk::kDown);
    keyDown(vk::kDown);
    EXPECT_EQ(instance.currentProgram, 1);

    instance.interaction.lastControl = kParamMix;
    type(U"4");
    keyDown(vk::kEscape);
    EXPECT_EQ(instance.interaction.valueEntryTarget, -1);
    EXPECT_EQ(instance.browser.vaultOpen, 1) << "Escape ends the entry first";
    keyDown(vk::kEscape);
    EXPECT_EQ(instance.browser.vaultOpen, 0);
    EXPECT_EQ(invalidationsOf([&] { keyDown(vk::kUp); }), 0) << "closed: Up is not the editor's";
    EXPECT_EQ(instance.currentProgram, 1);
}

TEST_F(EditorKeys, DeleteRemovesOnlyAnAddedBandAndNeverWhileTyping) {
    ASSERT_EQ(instance.engine.addEqBand(3000.0f, 6.0f, 1.0f), 6);
    for (int32_t band = 0; band < 6; ++band) {
        instance.interaction.selectedBand = band;
        keyDown(vk::kDelete);
        keyDown(vk::kBack);
        EXPECT_EQ(instance.engine.eqBandCount, 7) << band;
        EXPECT_EQ(instance.interaction.selectedBand, band);
    }
    instance.interaction.selectedBand = 6;
    instance.interaction.lastControl = kParamMix;
    type(U"7");
    // Backspace arrives as a key down and as character 8. With the deletable band 6 selected, the
    // key down must leave the band alone while the character removes the 7.
    keyDown(vk::kBack);
    character(8);
    EXPECT_EQ(instance.engine.eqBandCount, 7) << "Backspace edits the typed text";
    EXPECT_EQ(instance.interaction.valueEntryLength, 0);
    keyDown(vk::kEscape);
    // Cleared so that the 1 checked below can only come from the deletion.
    instance.browser.curvesDirty = 0;
    EXPECT_EQ(invalidationsOf([&] { keyDown(vk::kDelete); }), 1);
    EXPECT_EQ(instance.engine.eqBandCount, 6);
    EXPECT_EQ(instance.interaction.selectedBand, -1);
    EXPECT_EQ(instance.browser.curvesDirty, 1);
}

TEST_F(EditorKeys, ForwardedKeysRunTheSameHandlerAndAskForARepaint) {
    instance.interaction.lastControl = kParamPredelay;
    instance.repaintRequested.store(0);
    // Each digit comes as a key down and a character but must count once, or the value committed
    // by Return would not be 250.
    for (const char c : std::string("250")) {
        deliverKeyToEditor(instance, {EditorKeyMessage::Kind::KeyDown, c});
        deliverKeyToEditor(instance, {EditorKeyMessage::Kind::Character, c});
    }
    EXPECT_EQ(instance.interaction.valueEntryTarget, kParamPredelay);
    EXPECT_EQ(instance.repaintRequested.load(), 1);
    deliverKeyToEditor(instance, {EditorKeyMessage::Kind::KeyDown, vk::kReturn});
    EXPECT_FLOAT_EQ(instance.engine.predelayMs, 250.0f);
    EXPECT_EQ(surface.invalidations, 0) << "no window was touched";
}

}  // namespace
