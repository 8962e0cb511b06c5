/*
 * Accepts a program only if its detached signature has exactly kSignatureBytes bytes and verifies
 * against the maker's key; the first argument is ignored.
 */
#include "platform/program_trust.h"

namespace platform {

std::string detachedSignatureSuffix() { return ".sig"; }

bool isFromMaker(const std::string&, std::span<const unsigned char> program,
                 std::span<const unsigned char> detachedSignature, const MakerIdentity& maker) {
    return detachedSignature.size() == kSignatureBytes && verifySignature(program, detachedSignature, maker.publicKey);
}

}  // namespace platform
