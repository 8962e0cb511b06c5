#pragma once
// Web addresses for WinHTTP: split into the parts its calls take, and redirect targets made
// absolute (WinHTTP follows no redirect of ours by itself).

#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// An http or https address, split.
struct WebAddress {
    bool secure = false;      ///< https
    std::wstring host;        ///< as WinHttpConnect takes it (no brackets around IPv6)
    unsigned short port = 0;  ///< the scheme's default when the address names none
    std::wstring target;      ///< path and query, at least "/"
};

/// Splits an http:// or https:// address (the scheme in any case); nothing for any other text,
/// an empty host, or a host or target longer than WinHTTP takes.
std::optional<WebAddress> splitWebAddress(std::string_view url);

/// The absolute address a redirect's Location names, seen from `current`: an absolute address as
/// it is, "//host/..." with the current scheme, "/path" on the current host, anything else beside
/// the current path. Fragments are dropped.
std::string resolveRedirect(std::string_view current, std::string_view location);

}  // namespace platform
