#pragma once
// Command lines by the Windows rules (those of CommandLineToArgvW and the C runtimes), so that every
// argument arrives as exactly one argument, whatever blanks, quotes or backslashes it holds.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// One argument, quoted when it needs to be.
std::wstring quoteArgument(std::wstring_view argument);

/// The arguments joined by blanks, each quoted as it needs.
std::wstring commandLineOf(const std::vector<std::string>& arguments);

}  // namespace platform
