/*
 * Decides whether a signing certificate is the one a text expectation names. signerMatches cuts
 * the expectation at each semicolon, trims the parts and tests them in turn; the first part that
 * fails ends the check with false. Thumbprints from both sides pass through normalisedHex before
 * they are compared, so differences in case and spacing drop out, while names must agree byte for
 * byte.
 */
#include "platform/windows/authenticode_signer.h"

#include <cctype>

namespace platform {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Hex digits only, lower case; blanks and colons (as certificate tools print them) left out.
std::string normalisedHex(std::string_view text) {
    std::string hex;
    for (const char c : text) {
        if (c == ' ' || c == ':') continue;
        hex.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return hex;
}

bool isSha1Hex(const std::string& hex) {
    if (hex.size() != 40) return false;
    for (const char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

bool signerMatches(std::string_view expected, const SignerCertificate& certificate) {
    bool anyPart = false;
    while (!expected.empty()) {
        const std::size_t end = expected.find(';');
        const std::string_view part = trimmed(expected.substr(0, end));
        // Without a further semicolon the rest becomes empty and the loop ends after this part;
        // "subject=A;" also yields just one part.
        expected = end == std::string_view::npos ? std::string_view() : expected.substr(end + 1);
        if (part.empty()) continue;
        const std::size_t equals = part.find('=');
        if (equals == std::string_view::npos) return false;
        const std::string_view kind = trimmed(part.substr(0, equals));
        const std::string_view value = trimmed(part.substr(equals + 1));
        if (kind == "subject") {
            if (value.empty() || value != certificate.commonName) return false;
        } else if (kind == "sha1") {
            const std::string wanted = normalisedHex(value);
            // The 40-digit test also keeps an empty thumbprint on the certificate's side from
            // matching an empty value.
            if (!isSha1Hex(wanted) || wanted != normalisedHex(certificate.sha1Hex)) return false;
        } else {
            return false;
        }
        anyPart = true;
    }
    return anyPart;
}

}  // namespace platform
