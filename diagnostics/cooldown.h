#pragma once
// The relay ping's limiter: one allowed ping per 12 hours per machine, remembered in
// <app data>/NimbraAudio/feedback_cooldown.dat as the time of the last allowed ping.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace diagnostics {

inline constexpr int64_t kCooldownSeconds = 43200;

/// Whether a ping may go now and, when not, how long until it may.
struct CooldownDecision {
    bool allowed = true;
    int64_t remainingSeconds = 0;
};

/// The rule, on the last allowed time and now (seconds since 1970 UTC): allowed when there was
/// none (last ≤ 0), when the clock went back (now < last) or when 43200 seconds or more passed.
CooldownDecision decideCooldown(int64_t lastSeconds, int64_t nowSeconds);

/// The number a cooldown file holds: one decimal number ending with a line end. Anything else
/// (empty, garbage, a number cut short without its line end, out of range) reads as 0.
int64_t parseCooldownText(std::string_view text);

/// The file's text for a time: "%lld\n".
std::string cooldownText(int64_t seconds);

/// The cooldown file's path, or nothing without an application-data folder.
std::optional<std::string> cooldownFilePath();

/// Decides for a press now and, when it allows, records now in the file first (whether a relay
/// is configured or the ping later succeeds). Without an application-data folder: allowed, and
/// nothing is written. Editor thread.
CooldownDecision cooldownAllows();

}  // namespace diagnostics
