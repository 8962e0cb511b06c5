#pragma once
// effEditKeyDown and effEditKeyUp: which host keys the editor takes, translated to the Windows
// virtual-key numbers its key handler uses. Control thread, under controlLock.

#include <cstdint>

#include "plugin/editor_link.h"
#include "plugin/vst2_abi.h"

struct PluginInstance;

/// Windows virtual-key numbers the editor's key handler understands.
namespace vk {
inline constexpr int32_t kBack = 0x08;
inline constexpr int32_t kTab = 0x09;
inline constexpr int32_t kReturn = 0x0D;
inline constexpr int32_t kEscape = 0x1B;
inline constexpr int32_t kSpace = 0x20;
inline constexpr int32_t kLeft = 0x25;
inline constexpr int32_t kUp = 0x26;
inline constexpr int32_t kRight = 0x27;
inline constexpr int32_t kDown = 0x28;
inline constexpr int32_t kDelete = 0x2E;
inline constexpr int32_t kDigit0 = 0x30;
inline constexpr int32_t kDigit9 = 0x39;
inline constexpr int32_t kLetterA = 0x41;
inline constexpr int32_t kLetterZ = 0x5A;
inline constexpr int32_t kNumpad0 = 0x60;
inline constexpr int32_t kNumpad9 = 0x69;
inline constexpr int32_t kSubtract = 0x6D;
inline constexpr int32_t kDecimal = 0x6E;
inline constexpr int32_t kOemMinus = 0xBD;
inline constexpr int32_t kOemPeriod = 0xBE;
}  // namespace vk

/// The virtual key for the host's key code `hostKey` or, when the host gives none the editor
/// knows, for the character code `character`; 0 for no key. Pure.
int32_t translateHostKey(int32_t character, VstIntPtr hostKey);

/// True while this thread is handing a key to the editor (a key arriving meanwhile is refused).
bool isForwardingKey();

/// Clears this thread's forwarding mark after a forwarded key was cut short by a fault.
void endKeyForwarding();

/// effEditKeyDown: forwards the key to `deliver` when the editor wants it (the preset vault, a
/// typed value entry, or a digit, minus or period for the last touched parameter), removes the
/// selected user band on Delete or Backspace; 1 when the key was taken, 0 to leave it to the host.
VstIntPtr editKeyDown(PluginInstance& instance, int32_t character, VstIntPtr hostKey, EditorKeySink deliver);

/// effEditKeyUp: 1 while the editor is open with a typed value entry active.
VstIntPtr editKeyUp(const PluginInstance& instance);
