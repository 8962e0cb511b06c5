#pragma once
// Whether a program comes from its maker, checked the system's way before it is started. Linux:
// an Ed25519 signature of the whole file, in a detached file beside it (".sig"), under the maker's
// public key. Windows: the program's own Authenticode signature (WinVerifyTrust) made by the
// maker's signing identity.

#include <cstddef>
#include <span>
#include <string>

#include "platform/signature.h"

namespace platform {

/// The maker's identity as this build knows it; each system reads its own part.
struct MakerIdentity {
    SigningPublicKey publicKey{};  ///< the Ed25519 key of the detached signature (Linux)
    /// The Authenticode signer (Windows): "subject=NAME" (the signing certificate's common name)
    /// and/or "sha1=HEX" (its thumbprint), separated by ";"; every part given must match.
    std::string signer;
};

/// The largest detached signature file read.
inline constexpr std::size_t kMaxDetachedSignatureBytes = 4096;

/// The suffix of the file beside a program that holds its detached signature (".sig" on Linux);
/// empty where the signature is inside the program itself (Windows).
std::string detachedSignatureSuffix();

/// True when the program file at `path`, whose bytes are `program`, is signed by `maker`:
/// `detachedSignature` holds the bytes of its detached signature file (empty where there is none).
/// Blocks (Windows may check the certificates' revocation); any thread but the audio thread.
bool isFromMaker(const std::string& path, std::span<const unsigned char> program,
                 std::span<const unsigned char> detachedSignature, const MakerIdentity& maker);

}  // namespace platform
