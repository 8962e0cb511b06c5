#pragma once
// The maker's identity the updater is checked against: build settings, the public signing key
// (NIMBRA_UPDATER_PUBLIC_KEY, Linux) and the Authenticode signer (NIMBRA_UPDATER_SIGNER, Windows).

#include <optional>
#include <string_view>

#include "platform/program_trust.h"

namespace NimbraUpdateShield {

/// 64 hex digits as a key; nothing for any other text.
inline std::optional<platform::SigningPublicKey> parsePublicKey(std::string_view hex) {
    auto value = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    platform::SigningPublicKey key{};
    if (hex.size() != key.size() * 2) return std::nullopt;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const int high = value(hex[2 * i]);
        const int low = value(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        key[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return key;
}

/// The identity this build verifies the updater with.
platform::MakerIdentity makerIdentity();

}  // namespace NimbraUpdateShield
