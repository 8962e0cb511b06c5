#pragma once
// Where the relay ping goes: the "RelayUrl" setting, taken apart and put back together with the
// ping's own path.

#include <optional>
#include <string>
#include <string_view>

namespace diagnostics {

inline constexpr std::string_view kRelayPath = "/v1/feedback";
inline constexpr std::string_view kDashboardAddress = "http://127.0.0.1:7865";
inline constexpr std::string_view kDashboardPath = "/api/submit";

/// The "RelayUrl" of section "Feedback" in the settings file (512-byte buffer), or empty.
std::string relayAddress();

/// The address to post to: the scheme, host and port of `address` with `path` in place of its
/// own path, query and fragment. Only http and https (any case); a missing port is the scheme's.
/// Nothing when it does not parse: no scheme, an empty or malformed host (more than 256
/// characters, or characters no host name or IP literal has), or a port outside 1..65535.
/// User information before the host is dropped; it is not sent.
std::optional<std::string> relayPostUrl(std::string_view address, std::string_view path);

}  // namespace diagnostics
