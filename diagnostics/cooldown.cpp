/*
 * Limits pings by comparing the clock with the last allowed time kept in a small text file. The
 * stored text is parsed, the decision is made from it, and the file is rewritten only when the
 * press is allowed, so refused presses do not lengthen the wait. A missing or malformed file
 * counts as time 0, which allows the press.
 */
#include "diagnostics/cooldown.h"

#include <cerrno>
#include <cstdlib>

#include "platform/files.h"
#include "platform/local_time.h"

namespace diagnostics {

CooldownDecision decideCooldown(int64_t lastSeconds, int64_t nowSeconds) {
    if (lastSeconds <= 0 || nowSeconds < lastSeconds || nowSeconds - lastSeconds >= kCooldownSeconds) {
        return {true, 0};
    }
    // Here 0 to 43199 seconds have passed, so the rest is between 1 and 43200: last 1000000 and
    // now 1000060 leave 43140.
    return {false, lastSeconds + kCooldownSeconds - nowSeconds};
}

int64_t parseCooldownText(std::string_view text) {
    // A file from a text-mode writer ends its line with CR LF.
    if (text.ends_with("\r\n")) text.remove_suffix(2);
    else if (text.ends_with('\n')) text.remove_suffix(1);
    else return 0;
    std::size_t digits = text.starts_with('-') ? 1 : 0;
    // Catches both an empty line and a lone minus sign, which the digit loop would let through.
    if (digits == text.size()) return 0;
    for (std::size_t i = digits; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
    }
    const std::string number(text);
    // strtoll reports overflow only through errno and never clears it, so an old ERANGE would turn
    // a good number into 0.
    errno = 0;
    const long long value = std::strtoll(number.c_str(), nullptr, 10);
    return errno == ERANGE ? 0 : static_cast<int64_t>(value);
}

std::string cooldownText(int64_t seconds) { return std::to_string(static_cast<long long>(seconds)) + "\n"; }

std::optional<std::string> cooldownFilePath() {
    const std::string appData = platform::appDataFolder();
    if (appData.empty()) return std::nullopt;
    return appData + "/NimbraAudio/feedback_cooldown.dat";
}

CooldownDecision cooldownAllows() {
    const std::optional<std::string> path = cooldownFilePath();
    if (!path) return {true, 0};
    const std::string appData = platform::appDataFolder();
    platform::createFolder(appData.c_str());
    platform::createFolder((appData + "/NimbraAudio").c_str());
    const int64_t now = platform::unixTimeSeconds();
    // The file holds one short number; a longer file is not one of ours and reads as 0 anyway.
    const std::string stored = platform::readFileTail(path->c_str(), 4096).value_or(std::string());
    const CooldownDecision decision = decideCooldown(parseCooldownText(stored), now);
    if (decision.allowed) {
        const std::string text = cooldownText(now);
        // The result is not checked: if the write fails, the press is still allowed and the next
        // one is judged by the old file.
        platform::replaceFile(path->c_str(), text.data(), text.size());
    }
    return decision;
}

}  // namespace diagnostics
