#pragma once
// Starting other programs: always from an argument vector, never through a shell.

#include <string>
#include <vector>

namespace platform {

/// Starts `argv[0]` (looked up on $PATH when it names no folder) with `argv` as its argument
/// vector, detached. Linux: in a process session of its own (setsid), standard input and output
/// on /dev/null, none of our other descriptors inherited, default signal handling and an empty
/// signal mask; a background thread reaps it when it ends, so it leaves no zombie behind in the
/// host. Windows: CreateProcessW with the command line quoted by the Windows rules (each argument
/// arrives as one), no handle inherited, no console, a process group of its own. Nobody waits
/// for it.
/// Returns true when the program was started (false for an empty vector or a program that cannot
/// be executed). Any thread but the audio thread.
bool startDetachedProcess(const std::vector<std::string>& argv);

}  // namespace platform
