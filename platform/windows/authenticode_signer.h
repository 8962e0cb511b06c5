#pragma once
// The signer check of an Authenticode signature: the signing certificate against the maker's
// identity (platform::MakerIdentity::signer).

#include <string>
#include <string_view>

namespace platform {

/// What identifies a signing certificate.
struct SignerCertificate {
    std::string commonName;  ///< the subject's common name (UTF-8)
    std::string sha1Hex;     ///< the certificate's SHA-1 thumbprint, hex digits in any case
};

/// True when `certificate` is the one `expected` names: "subject=NAME" compares the common name
/// exactly, "sha1=HEX" the thumbprint (any case, blanks and colons ignored); parts are separated by
/// ";" and every part given must match. An expectation with no usable part, or with a part of
/// another kind, matches nothing.
bool signerMatches(std::string_view expected, const SignerCertificate& certificate);

}  // namespace platform
