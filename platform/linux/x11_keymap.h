#pragma once
// X key symbols to Windows virtual-key numbers, the key codes of the editor's key messages.

namespace platform::linux_impl {

/// The virtual key of a key event: `unshifted` is the key's level-0 symbol (XLookupKeysym(ev, 0)),
/// `numLockLevel` its level-1 symbol, used for keypad digits while Num Lock is on. 0 when the key
/// has no virtual-key number.
int virtualKeyFor(unsigned long unshifted, unsigned long numLockLevel, bool numLock);

}  // namespace platform::linux_impl
