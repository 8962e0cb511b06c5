#pragma once
// Checking that a file comes from its maker: a detached Ed25519 signature over its bytes.

#include <array>
#include <cstddef>
#include <span>

namespace platform {

inline constexpr std::size_t kSigningKeyBytes = 32;
inline constexpr std::size_t kSignatureBytes = 64;

using SigningPublicKey = std::array<unsigned char, kSigningKeyBytes>;

/// True when `signature` is a valid pure-Ed25519 signature of exactly `message` under
/// `publicKey`. False for a signature of the wrong size. Any thread.
bool verifySignature(std::span<const unsigned char> message, std::span<const unsigned char> signature,
                     const SigningPublicKey& publicKey);

}  // namespace platform
