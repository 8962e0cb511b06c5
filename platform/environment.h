#pragma once
// The process environment.

#include <string>
#include <string_view>

namespace platform {

/// The value of an environment variable; empty when it is not set. Any thread (the environment
/// is not changed while the plug-in runs).
std::string environmentVariable(std::string_view name);

}  // namespace platform
