#pragma once
#include <cstddef>
#include <string>

namespace diagnostics {

/// Most bytes of the shield log a report carries.
inline constexpr std::size_t kShieldLogTailBytes = 1200;

/// The last 1200 bytes of the host shield's log as stored; "None (Zero Faults)" when it is
/// missing or empty, "None" without an application-data folder.
std::string readShieldLogTail();

}  // namespace diagnostics
