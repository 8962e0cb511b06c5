/*
 * Reads the relay's address from the settings and turns it into the URL to post to. The address is
 * taken apart from left to right into scheme, authority, host and port, and anything unusable
 * gives no URL. The result is rebuilt from the checked parts, so the address's own path, query and
 * user part do not reach it.
 */
#include "diagnostics/relay_address.h"

#include <algorithm>

#include "platform/settings.h"

namespace diagnostics {

namespace {

constexpr std::size_t kSettingCapacity = 512;
constexpr std::size_t kMaxHostLength = 256;

// Folds only the ASCII letters, so the result does not depend on the locale.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

bool isHostNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

bool isIpLiteralCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

// Accepts a name or a bracketed IP literal with at least one character inside. Only the characters
// are checked, not whether the literal is well formed.
bool validHost(std::string_view host) {
    if (host.empty() || host.size() > kMaxHostLength) return false;
    if (host.front() == '[') {
        return host.size() > 2 && host.back() == ']' &&
               std::all_of(host.begin() + 1, host.end() - 1, isIpLiteralCharacter);
    }
    return std::all_of(host.begin(), host.end(), isHostNameCharacter);
}

}  // namespace

std::string relayAddress() { return platform::readSetting("Feedback", "RelayUrl", "", kSettingCapacity); }

std::optional<std::string> relayPostUrl(std::string_view address, std::string_view path) {
    const std::size_t schemeEnd = address.find("://");
    if (schemeEnd == std::string_view::npos) return std::nullopt;
    const std::string_view scheme = address.substr(0, schemeEnd);
    const bool https = equalsIgnoringCase(scheme, "https");
    if (!https && !equalsIgnoringCase(scheme, "http")) return std::nullopt;

    std::string_view authority = address.substr(schemeEnd + 3);
    // The authority ends at the first of these characters, or at the end of the text when there is
    // none.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

    std::string_view host = authority;
    std::string_view port;
    // Colons inside a bracketed literal belong to the host, so the search for the port starts at
    // the closing bracket. An unclosed bracket gives no URL, and text between the bracket and the
    // colon stays in the host, where validHost refuses it.
    const std::size_t literalEnd = authority.starts_with('[') ? authority.find(']') : 0;
    if (literalEnd == std::string_view::npos) return std::nullopt;
    if (const std::size_t colon = authority.find(':', literalEnd); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (!validHost(host)) return std::nullopt;
    unsigned long portNumber = https ? 443 : 80;
    // A colon with nothing after it keeps the scheme's default port.
    if (!port.empty()) {
        // At most five digits reach stoul, so it cannot throw: 00080 becomes 80, while 70000 fails
        // the range check.
        if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        portNumber = std::stoul(std::string(port));
        if (portNumber < 1 || portNumber > 65535) return std::nullopt;
    }
    return std::string(https ? "https" : "http") + "://" + std::string(host) + ":" + std::to_string(portNumber) +
           std::string(path);
}

}  // namespace diagnostics
