// Compiled on its own with the build's key: NIMBRA_UPDATER_PUBLIC_KEY_HEX, checked by CMake to be
// 64 hex digits.
#include "update/maker_key.h"

#ifndef NIMBRA_UPDATER_PUBLIC_KEY_HEX
#error "NIMBRA_UPDATER_PUBLIC_KEY_HEX must name the maker's key"
#endif

namespace NimbraUpdateShield {

platform::SigningPublicKey makerPublicKey() {
    // The build checked the text; an impossible failure leaves a key that verifies nothing.
    return parsePublicKey(NIMBRA_UPDATER_PUBLIC_KEY_HEX).value_or(platform::SigningPublicKey{});
}

}  // namespace NimbraUpdateShield
