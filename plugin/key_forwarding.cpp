/*
 * Decides whether a key the host passes on belongs to the editor. editKeyDown turns the host's key
 * code or character into one virtual-key number, then either delivers it through the sink, deletes
 * the selected band, or returns 0 to leave it to the host. A thread-local marker is set during
 * delivery so that a key arriving from inside it on the same thread is refused.
 */
#include "plugin/key_forwarding.h"

#include "plugin/descriptor.h"
#include "plugin/eq_band_edits.h"
#include "plugin/plugin_instance.h"
#include "plugin/program_opcodes.h"

namespace {

constexpr int32_t kFirstUserBand = 6;  // the six default bands cannot be deleted

// The instance this thread is forwarding a key to, null while it forwards none.
thread_local const PluginInstance* forwardingTo = nullptr;

int32_t fromHostKey(VstIntPtr hostKey) {
    switch (hostKey) {
        case VKEY_BACK: return vk::kBack;
        case VKEY_TAB: return vk::kTab;
        case VKEY_RETURN:
        case VKEY_ENTER: return vk::kReturn;
        case VKEY_ESCAPE: return vk::kEscape;
        case VKEY_SPACE: return vk::kSpace;
        case VKEY_LEFT: return vk::kLeft;
        case VKEY_UP: return vk::kUp;
        case VKEY_RIGHT: return vk::kRight;
        case VKEY_DOWN: return vk::kDown;
        case VKEY_DELETE: return vk::kDelete;
        case VKEY_SUBTRACT: return vk::kSubtract;
        case VKEY_DECIMAL: return vk::kDecimal;
        default: break;
    }
    // Numpad digits keep their offset: VKEY_NUMPAD0 + 7 becomes vk::kNumpad0 + 7.
    if (hostKey >= VKEY_NUMPAD0 && hostKey <= VKEY_NUMPAD9) return vk::kNumpad0 + static_cast<int32_t>(hostKey - VKEY_NUMPAD0);
    return 0;
}

int32_t fromCharacter(int32_t character) {
    switch (character) {
        case 8: return vk::kBack;
        case 10:
        case 13: return vk::kReturn;
        case 27: return vk::kEscape;
        case '-': return vk::kOemMinus;
        case '.': return vk::kOemPeriod;
        default: break;
    }
    if ((character >= '0' && character <= '9') || (character >= 'A' && character <= 'Z')) return character;
    // Letters share the virtual-key number of their capital: 'q' is 113 - 97 + 65 = 81, which is
    // 'Q'.
    if (character >= 'a' && character <= 'z') return character - 'a' + 'A';
    return 0;
}

bool startsValueEntry(int32_t key) {
    return (key >= vk::kDigit0 && key <= vk::kDigit9) || (key >= vk::kNumpad0 && key <= vk::kNumpad9) ||
           key == vk::kOemMinus || key == vk::kSubtract || key == vk::kOemPeriod || key == vk::kDecimal;
}

// An open preset browser or value box takes whatever reaches this point. Otherwise the last
// control must be a parameter, 0 to 19, and the key one that can begin a number.
bool editorWantsKey(const PluginInstance& instance, int32_t key) {
    if (instance.browser.vaultOpen) return true;
    if (instance.interaction.valueEntryTarget != -1) return true;
    const int32_t control = instance.interaction.lastControl;
    return control >= 0 && control < kNumParams && startsValueEntry(key);
}

void forward(PluginInstance& instance, int32_t key, int32_t character, EditorKeySink deliver) {
    forwardingTo = &instance;
    if (key != 0) deliver(instance, {EditorKeyMessage::Kind::KeyDown, key});
    // Backspace sends its character 8 even when the host supplied none. Return and Escape send no
    // character, since 13 and 27 lie outside 32 to 126.
    if (key == vk::kBack) {
        deliver(instance, {EditorKeyMessage::Kind::Character, 8});
    } else if (character >= 32 && character <= 126) {
        deliver(instance, {EditorKeyMessage::Kind::Character, character});
    }
    forwardingTo = nullptr;
}

// Removing a band shifts whole filters down: a multi-word change made while no block runs. With
// a block still running after the wait, the band stays (the key is still taken).
void removeSelectedBand(PluginInstance& instance) {
    // The selection is cleared only after a removal, because its index would then name the band
    // that moved down or none.
    if (removeEqBandEdit(instance, instance.interaction.selectedBand)) instance.interaction.selectedBand = -1;
}

}  // namespace

// The host's key code wins over the character, so numpad 5 arriving with '5' stays a numpad key.
int32_t translateHostKey(int32_t character, VstIntPtr hostKey) {
    const int32_t key = fromHostKey(hostKey);
    return key != 0 ? key : fromCharacter(character);
}

bool isForwardingKey() { return forwardingTo != nullptr; }

// Needed after a fault during delivery, which skips the reset in forward and would leave this
// thread refusing every later key.
void endKeyForwarding() { forwardingTo = nullptr; }

VstIntPtr editKeyDown(PluginInstance& instance, int32_t character, VstIntPtr hostKey, EditorKeySink deliver) {
    if (!instance.editorWindow.window || isForwardingKey()) return 0;
    const int32_t key = translateHostKey(character, hostKey);
    if (instance.browser.vaultOpen && key != vk::kEscape && key != vk::kUp && key != vk::kDown) return 0;
    // Tested before deletion, so Backspace in an open value box edits the text and leaves the
    // selected band alone.
    if (editorWantsKey(instance, key)) {
        forward(instance, key, character, deliver);
        return 1;
    }
    if ((key == vk::kDelete || key == vk::kBack) && instance.interaction.selectedBand >= kFirstUserBand) {
        removeSelectedBand(instance);
        return 1;
    }
    return 0;
}

VstIntPtr editKeyUp(const PluginInstance& instance) {
    return instance.editorWindow.window && instance.interaction.valueEntryTarget != -1 ? 1 : 0;
}
