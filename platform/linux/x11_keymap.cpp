/*
 * Maps X key symbols to virtual-key numbers by arithmetic on contiguous ranges and by a table
 * search for the rest, with 0 for no match.
 */
#include "platform/linux/x11_keymap.h"

#include "platform/linux/x11_keymap_table.h"

namespace platform::linux_impl {

namespace {

constexpr int kVirtualKeyNumpad0 = 0x60;
constexpr int kVirtualKeyF1 = 0x70;
constexpr int kFunctionKeys = 24;  // F1..F24

}  // namespace

int virtualKeyFor(unsigned long unshifted, unsigned long numLockLevel, bool numLock) {
    // Comes first because a keypad digit's level-0 symbol is usually a navigation key; XK_KP_5
    // gives 0x65.
    if (numLock) {
        if (numLockLevel >= XK_KP_0 && numLockLevel <= XK_KP_9) {
            return kVirtualKeyNumpad0 + static_cast<int>(numLockLevel - XK_KP_0);
        }
        if (numLockLevel == XK_KP_Decimal || numLockLevel == XK_KP_Separator) {
            return 0x6E;
        }
    }
    // Both letter cases give the capital's code, so q and Q are 'Q'.
    if (unshifted >= XK_a && unshifted <= XK_z) {
        return 'A' + static_cast<int>(unshifted - XK_a);
    }
    if (unshifted >= XK_A && unshifted <= XK_Z) {
        return 'A' + static_cast<int>(unshifted - XK_A);
    }
    if (unshifted >= XK_0 && unshifted <= XK_9) {
        return '0' + static_cast<int>(unshifted - XK_0);
    }
    if (unshifted >= XK_KP_0 && unshifted <= XK_KP_9) {
        return kVirtualKeyNumpad0 + static_cast<int>(unshifted - XK_KP_0);
    }
    // F5 gives 0x74; symbols past F24 fall through to the table.
    if (unshifted >= XK_F1 && unshifted < XK_F1 + kFunctionKeys) {
        return kVirtualKeyF1 + static_cast<int>(unshifted - XK_F1);
    }
    for (const KeysymToVirtualKey& entry : kKeysymTable) {
        if (entry.keysym == unshifted) {
            return entry.virtualKey;
        }
    }
    return 0;
}

}  // namespace platform::linux_impl
