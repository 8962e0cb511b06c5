#pragma once
// Starting a program from an argument vector with CreateProcessW: the program found as on Linux
// (on %PATH% when it names no folder), the command line quoted by the Windows rules, no handle
// inherited, no console, in a process group of its own.

#include <string>
#include <vector>

#include <windows.h>

namespace platform {

/// Starts the program; its process handle (to be closed by the caller), or null when it did not
/// start.
HANDLE startProgram(const std::vector<std::string>& argv);

}  // namespace platform
