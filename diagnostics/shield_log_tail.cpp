/*
 * Fetches the end of the fault log for a report, with a fixed text in its place when there is
 * nothing to show.
 */
#include "diagnostics/shield_log_tail.h"

#include <optional>

#include "platform/files.h"
#include "shield/fault_log.h"

namespace diagnostics {

std::string readShieldLogTail() {
    const std::string path = shield::faultLogPath();
    if (path.empty()) return "None";
    const std::optional<std::string> tail = platform::readFileTail(path.c_str(), kShieldLogTailBytes);
    if (!tail || tail->empty()) return "None (Zero Faults)";
    return *tail;
}

}  // namespace diagnostics
