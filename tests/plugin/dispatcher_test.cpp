// The host dispatcher through the loaded plug-in's descriptor, and the editor key rules on an
// instance made in this process.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "plugin/descriptor.h"
#include "plugin/dispatcher.h"
#include "plugin/key_forwarding.h"
#include "plugin/plugin_instance.h"
#include "tests/support/plugin_fixture.h"

namespace {

// Loads a new plug-in for each test, so a test may change the instance without affecting the
// others.
class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        plugin = testing_support::loadPlugin();
        ASSERT_TRUE(plugin);
    }
    std::unique_ptr<host::LoadedPlugin> plugin;
};

}  // namespace

TEST_F(Dispatcher, IdentityAndVersions) {
    EXPECT_EQ(plugin->dispatchText(effGetEffectName), "NimbraVerb");
    EXPECT_EQ(plugin->dispatchText(effGetVendorString), "Nimbra Audio");
    EXPECT_EQ(plugin->dispatchText(effGetProductString), "NimbraVerb Precision Reverb");
    // Without a buffer the three text opcodes answer 0 and must not write anything.
    for (const int32_t opcode : {effGetEffectName, effGetVendorString, effGetProductString}) {
        EXPECT_EQ(plugin->dispatch(opcode, 0, 0, nullptr), 0) << opcode;
    }
    // The vendor version and the version field of the descriptor are separate numbers, 3600 and
    // 3500, and are checked apart so that neither is changed to match the other by accident.
    EXPECT_EQ(plugin->dispatch(effGetVendorVersion), 3600);
    EXPECT_EQ(plugin->effect()->version, 3500);
    EXPECT_EQ(plugin->dispatch(effGetVstVersion), 2400);
}

TEST_F(Dispatcher, IdentityCopiesStayWithinThirtyTwoBytes) {
    char text[64];
    // The filler shows how far the copy writes. The name has 27 characters and its terminator is
    // byte 27, so byte 28 must still be 'x': the rest of the 32 bytes is not padded with zeros.
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(plugin->dispatch(effGetProductString, 0, 0, text), 1);
    EXPECT_STREQ(text, "NimbraVerb Precision Reverb");
    EXPECT_EQ(text[std::strlen(text) + 1], 'x');
}

TEST_F(Dispatcher, CanDoIgnoresLetterCase) {
    // The whole name has to match apart from letter case. One extra letter, as in
    // receiveVstTimeInfoX, or only the beginning, as in receive, gets 0.
    const struct {
        const char* capability;
        VstIntPtr answer;
    } rows[] = {
        {"receiveVstEvents", 1}, {"receiveVstMidiEvent", 1}, {"RECEIVEVSTTIMEINFO", 1}, {"conformsToWindowRules", 1},
        {"Bypass", 1},           {"sendVstEvents", 0},       {"receiveVstTimeInfoX", 0}, {"receive", 0},
        {"", 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(plugin->dispatch(effCanDo, 0, 0, const_cast<char*>(row.capability)), row.answer) << row.capability;
    }
    EXPECT_EQ(plugin->dispatch(effCanDo, 0, 0, nullptr), 0);
}

TEST_F(Dispatcher, OpcodesWithFixedAnswers) {
    // Each opcode is called with a null pointer, so its answer must not depend on a buffer. The
    // list also has opcodes written as bare numbers, among them the negative -5.
    const struct {
        int32_t opcode;
        VstIntPtr answer;
    } rows[] = {
        {18, 1},  // effEditKey
        {effEditIdle, 1},     {effStartProcess, 1},  {effStopProcess, 1},     {effOpen, 0},
        {effSetBlockSize, 0}, {effProcessEvents, 0}, {effGetPlugCategory, 0}, {effSetBypass, 0},
        {effGetTailSize, 0},  {effIdentify, 0},      {effCanBeAutomated, 0},  {effString2Parameter, 0},
        {effVendorSpecific, 0}, {effGetParameterProperties, 0}, {73, 0},     {99, 0},
        {-5, 0},
    };
    for (const auto& row : rows) EXPECT_EQ(plugin->dispatch(row.opcode, 1, 1, nullptr, 1.0f), row.answer) << row.opcode;
}

TEST_F(Dispatcher, ParameterTextsNeedABuffer) {
    EXPECT_EQ(plugin->dispatchText(effGetParamName, 0), "Space");
    EXPECT_EQ(plugin->dispatchText(effGetParamLabel, 2), "ms");
    EXPECT_EQ(plugin->dispatchText(effGetParamDisplay, 11), "OFF");
    for (const int32_t opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay}) {
        EXPECT_EQ(plugin->dispatch(opcode, 0, 0, nullptr), 0) << opcode;
    }
}

TEST_F(Dispatcher, EditorRectangleIsAnsweredBeforeAnyEditor) {
    // The caller passes the address of a pointer and the plug-in points it at a rectangle, so the
    // caller provides no storage for the rectangle itself.
    ERect* rect = nullptr;
    EXPECT_EQ(plugin->dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 740);
    EXPECT_EQ(rect->right, 1180);
    EXPECT_EQ(plugin->dispatch(effEditGetRect, 0, 0, nullptr), 0);
}

TEST_F(Dispatcher, EditorOpcodesWithoutAnOpenEditor) {
    // A null parent window opens nothing, so the close and key opcodes that follow still find no
    // editor and answer 0.
    EXPECT_EQ(plugin->dispatch(effEditOpen, 0, 0, nullptr), 0);
    EXPECT_EQ(plugin->dispatch(effEditClose), 0);
    EXPECT_EQ(plugin->dispatch(effEditKeyDown, '1', VKEY_ESCAPE), 0);
    EXPECT_EQ(plugin->dispatch(effEditKeyUp, '1', 0), 0);
}

TEST_F(Dispatcher, AfterCloseEveryInstanceOpcodeAnswersZero) {
    AEffect* effect = plugin->effect();
    // Closing clears the object and user pointers but leaves the descriptor usable, so a second
    // close is answered with 1 as well.
    EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(effect->object, nullptr);
    EXPECT_EQ(effect->user, nullptr);
    EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 1);
    // Proper buffers are passed below, so the zeros for names, chunk and rectangle come from the
    // closed instance and not from a null pointer.
    char text[64] = {};
    void* chunk = nullptr;
    ERect* rect = nullptr;
    EXPECT_EQ(effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(effect->dispatcher(effect, effGetProgramName, 0, 0, text, 0.0f), 0);
    EXPECT_EQ(effect->dispatcher(effect, effGetParamDisplay, 0, 0, text, 0.0f), 0);
    EXPECT_EQ(effect->dispatcher(effect, effGetChunk, 0, 0, &chunk, 0.0f), 0);
    EXPECT_EQ(effect->dispatcher(effect, effSetChunk, 0, 3, text, 0.0f), 0);
    EXPECT_EQ(effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f), 0);
    EXPECT_EQ(effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f), 0);
    // The plug-in's constant answers need no instance.
    EXPECT_EQ(effect->dispatcher(effect, effGetVendorVersion, 0, 0, nullptr, 0.0f), 3600);
    // Even a constant answer needs a descriptor; a null one gets 0.
    EXPECT_EQ(effect->dispatcher(nullptr, effGetVendorVersion, 0, 0, nullptr, 0.0f), 0);
}

namespace {

/// An instance with a stand-in editor window and a sink that records what the editor receives.
class KeyForwarding : public ::testing::Test {
protected:
    // The instance is made in this process so that the tests can set its fields directly. The
    // window only has to be a pointer that is not null, so the address of an int serves.
    void SetUp() override {
        effect = createPlugin(nullptr);
        ASSERT_TRUE(effect);
        instance = instanceOf(effect);
        instance->editorWindow.window = &standInWindow;
        // The list is static and would otherwise still hold the messages of the previous test.
        received.clear();
    }
    void TearDown() override {
        instance->editorWindow.window = nullptr;
        dispatch(effect, effClose, 0, 0, nullptr, 0.0f);
        delete effect;
    }
    VstIntPtr keyDown(int32_t character, VstIntPtr hostKey) { return editKeyDown(*instance, character, hostKey, record); }
    // Static, so it can be handed over as a plain function; for that reason the list it fills is
    // static too.
    static void record(PluginInstance&, const EditorKeyMessage& message) { received.push_back(message); }

    static inline std::vector<EditorKeyMessage> received;
    int standInWindow = 0;
    AEffect* effect = nullptr;
    PluginInstance* instance = nullptr;
};

// Builds an expected message with a virtual key. A typed key can produce two messages, this one
// and then a Character with the code that was typed.
EditorKeyMessage down(int32_t code) { return {EditorKeyMessage::Kind::KeyDown, code}; }
EditorKeyMessage character(int32_t code) { return {EditorKeyMessage::Kind::Character, code}; }

}  // namespace

TEST(KeyTranslation, HostKeysFirstThenTheCharacter) {
    // A host key with a mapping wins: '-' with VKEY_SUBTRACT gives the numpad key, while '-' alone
    // gives kOemMinus. A host key without one falls back to the character, so 'a' with VKEY_F1
    // gives 'A', and VKEY_HOME with no character gives 0. Small and capital letters share one key.
    const struct {
        int32_t character;
        VstIntPtr hostKey;
        int32_t key;
    } rows[] = {
        {0, VKEY_BACK, vk::kBack},        {0, VKEY_TAB, vk::kTab},          {0, VKEY_RETURN, vk::kReturn},
        {0, VKEY_ENTER, vk::kReturn},     {0, VKEY_ESCAPE, vk::kEscape},    {' ', VKEY_SPACE, vk::kSpace},
        {0, VKEY_LEFT, vk::kLeft},        {0, VKEY_UP, vk::kUp},            {0, VKEY_RIGHT, vk::kRight},
        {0, VKEY_DOWN, vk::kDown},        {0, VKEY_DELETE, vk::kDelete},    {'0', VKEY_NUMPAD0, vk::kNumpad0},
        {'9', VKEY_NUMPAD9, vk::kNumpad9}, {'-', VKEY_SUBTRACT, vk::kSubtract}, {'.', VKEY_DECIMAL, vk::kDecimal},
        {8, 0, vk::kBack},                {10, 0, vk::kReturn},             {13, 0, vk::kReturn},
        {27, 0, vk::kEscape},             {'-', 0, vk::kOemMinus},          {'.', 0, vk::kOemPeriod},
        {'7', 0, '7'},                    {'Q', 0, 'Q'},                    {'q', 0, 'Q'},
        {'#', 0, 0},                      {'a', VKEY_F1, 'A'},              {0, VKEY_HOME, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(translateHostKey(row.character, row.hostKey), row.key) << row.character << " / " << row.hostKey;
    }
}

TEST_F(KeyForwarding, OpenVaultTakesOnlyEscapeUpAndDown) {
    // The answer 1 means the key was taken and 0 leaves it to the host, which is how letters and
    // digits pass by while the vault is open.
    instance->browser.vaultOpen = 1;
    EXPECT_EQ(keyDown('a', 0), 0);
    EXPECT_EQ(keyDown('5', 0), 0);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(keyDown(0, VKEY_ESCAPE), 1);
    EXPECT_EQ(keyDown(0, VKEY_DOWN), 1);
    EXPECT_EQ(received, (std::vector<EditorKeyMessage>{down(vk::kEscape), down(vk::kDown)}));
}

TEST_F(KeyForwarding, DigitsStartAValueEntryForTheLastParameter) {
    EXPECT_EQ(keyDown('5', 0), 0);  // no parameter touched yet
    // From here on a digit or a minus sign has a parameter to apply to, whereas 'x' is still
    // refused because it cannot begin a number.
    instance->interaction.lastControl = 3;
    EXPECT_EQ(keyDown('5', 0), 1);
    EXPECT_EQ(keyDown('-', VKEY_SUBTRACT), 1);
    EXPECT_EQ(keyDown('x', 0), 0);
    // Each accepted key gives its KeyDown first and its Character second, and the refused keys
    // leave nothing in the list.
    EXPECT_EQ(received, (std::vector<EditorKeyMessage>{down('5'), character('5'), down(vk::kSubtract), character('-')}));
}

TEST_F(KeyForwarding, AnOpenValueEntryTakesEveryKey) {
    // A target of 0 or more means that an entry is open, and -1 that none is. While it is open,
    // even Back and the arrows go to it.
    instance->interaction.valueEntryTarget = 2;
    EXPECT_EQ(keyDown(8, VKEY_BACK), 1);
    EXPECT_EQ(keyDown('#', 0), 1);  // no virtual key, still typed
    EXPECT_EQ(keyDown(0, VKEY_LEFT), 1);
    // The arrow arrives without a character and so gives a KeyDown alone, while '#' has no virtual
    // key and gives a Character alone.
    EXPECT_EQ(received, (std::vector<EditorKeyMessage>{down(vk::kBack), character(8), character('#'), down(vk::kLeft)}));
    // The release of a key is claimed only while an entry is open, so it follows the same state as
    // the press.
    EXPECT_EQ(editKeyUp(*instance), 1);
    instance->interaction.valueEntryTarget = -1;
    EXPECT_EQ(editKeyUp(*instance), 0);
}

TEST_F(KeyForwarding, DeleteRemovesOnlyAUserBand) {
    ReverbEngine& engine = instance->engine;
    // The engine starts with six bands, so the two added here get indices 6 and 7.
    engine.addEqBand(3000.0f, 2.0f, 1.0f);
    engine.addEqBand(5000.0f, -2.0f, 1.0f);
    ASSERT_EQ(engine.eqBandCount.load(), 8);
    // Index 5 is the last of the six built-in bands. Delete is refused there and the count stays
    // at 8.
    instance->interaction.selectedBand = 5;
    EXPECT_EQ(keyDown(0, VKEY_DELETE), 0);
    EXPECT_EQ(engine.eqBandCount.load(), 8);

    instance->interaction.selectedBand = 6;
    instance->browser.curvesDirty = 0;
    // Back removes a band just as Delete does. Taking out index 6 moves the 5000 Hz band from 7
    // down to 6, and the selection is cleared so that it does not point at the band that moved in.
    EXPECT_EQ(keyDown(8, VKEY_BACK), 1);
    EXPECT_EQ(engine.eqBandCount.load(), 7);
    EXPECT_EQ(engine.eqBands[6].freqHz.load(), 5000.0f);
    EXPECT_EQ(instance->interaction.selectedBand, -1);
    EXPECT_EQ(instance->browser.curvesDirty, 1);
    // The removal happens without the editor, so no key message is sent.
    EXPECT_TRUE(received.empty());
}

TEST_F(KeyForwarding, NothingIsTakenWithoutAnEditorWindow) {
    instance->editorWindow.window = nullptr;
    // An open vault or an open entry would each take Escape if there were a window, so the zeros
    // show that the window is tested first.
    instance->browser.vaultOpen = 1;
    instance->interaction.valueEntryTarget = 1;
    EXPECT_EQ(keyDown(0, VKEY_ESCAPE), 0);
    EXPECT_EQ(editKeyUp(*instance), 0);
    EXPECT_TRUE(received.empty());
}

// The editor's key handling may notify the host, which may call back into the dispatcher on the
// same thread: those calls must not wait for the lock this thread holds, and a nested key is
// refused.
TEST_F(KeyForwarding, CallsMadeWhileForwardingAKeyDoNotDeadlock) {
    static AEffect* target = nullptr;
    // The answers start at -1, which is neither of the expected results, so a nested call that did
    // not happen would be noticed.
    static VstIntPtr nestedAnswers[2] = {-1, -1};
    target = effect;
    instance->browser.vaultOpen = 1;
    // The lambda captures nothing and reaches the effect and the answers through the static
    // variables above.
    auto reenter = [](PluginInstance&, const EditorKeyMessage&) {
        char text[16];
        nestedAnswers[0] = dispatch(target, effGetParamDisplay, 0, 0, text, 0.0f);
        nestedAnswers[1] = dispatch(target, effEditKeyDown, 0, VKEY_ESCAPE, nullptr, 0.0f);
    };
    // If a nested call waited for this lock, the test would hang here rather than fail.
    std::lock_guard lock(instance->controlLock);  // as the dispatcher holds it
    EXPECT_EQ(editKeyDown(*instance, 0, VKEY_ESCAPE, reenter), 1);
    // The display text is answered during the forwarding, while the second key gets 0 instead of
    // starting another round.
    EXPECT_EQ(nestedAnswers[0], 1);
    EXPECT_EQ(nestedAnswers[1], 0);
    // The mark has to be gone once the outer key returns, even though a nested key was refused in
    // between.
    EXPECT_FALSE(isForwardingKey());
}
