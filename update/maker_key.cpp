// Compiled on its own with the build's identity: NIMBRA_UPDATER_PUBLIC_KEY_HEX, checked by CMake to
// be 64 hex digits, and NIMBRA_UPDATER_SIGNER_TEXT.
#include "update/maker_key.h"

#ifndef NIMBRA_UPDATER_PUBLIC_KEY_HEX
#error "NIMBRA_UPDATER_PUBLIC_KEY_HEX must name the maker's key"
#endif
#ifndef NIMBRA_UPDATER_SIGNER_TEXT
#error "NIMBRA_UPDATER_SIGNER_TEXT must name the maker's signer"
#endif

namespace NimbraUpdateShield {

platform::MakerIdentity makerIdentity() {
    platform::MakerIdentity maker;
    // The build checked the text; an impossible failure leaves a key that verifies nothing.
    maker.publicKey = parsePublicKey(NIMBRA_UPDATER_PUBLIC_KEY_HEX).value_or(platform::SigningPublicKey{});
    maker.signer = NIMBRA_UPDATER_SIGNER_TEXT;
    return maker;
}

}  // namespace NimbraUpdateShield
