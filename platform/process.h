#pragma once
// Starting other programs: always from an argument vector, never through a shell.

#include <string>
#include <vector>

namespace platform {

/// Starts `argv[0]` (looked up on $PATH when it holds no slash) with `argv` as its argument
/// vector, detached: in a process session of its own (setsid), standard input and output on
/// /dev/null, none of our other descriptors inherited, default signal handling and an empty
/// signal mask. Nobody waits for it; a background thread reaps it when it ends, so it leaves no
/// zombie behind in the host.
/// Returns true when the program was started (false for an empty vector or a program that cannot
/// be executed). Any thread but the audio thread.
bool startDetachedProcess(const std::vector<std::string>& argv);

}  // namespace platform
