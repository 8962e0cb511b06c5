#include "platform/signature.h"

#include <sodium.h>

namespace platform {

bool verifySignature(std::span<const unsigned char> message, std::span<const unsigned char> signature,
                     const SigningPublicKey& publicKey) {
    // sodium_init is safe to call again and from several threads; it only fails without entropy,
    // which verification does not need.
    if (sodium_init() < 0) return false;
    if (signature.size() != crypto_sign_BYTES) return false;
    return crypto_sign_verify_detached(signature.data(), message.data(), message.size(), publicKey.data()) == 0;
}

}  // namespace platform
