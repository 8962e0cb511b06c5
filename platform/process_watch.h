#pragma once
// Starting a program whose exit status matters (an elevation prompt that may be refused).

#include <functional>
#include <string>
#include <vector>

namespace platform {

/// Exit status reported when the program could not be executed (the shell's convention).
inline constexpr int kNotExecutedStatus = 127;

/// Starts `argv[0]` (looked up on $PATH when it names no folder) with `argv` as its argument
/// vector, never through a shell, detached as startDetachedProcess does. When it ends, `onExit`
/// is called on a thread of its own with its exit status (Linux: 128 + the signal number when a
/// signal ended it, kNotExecutedStatus when it could not be executed; Windows: its exit code).
/// On Linux the status is read for this one process only, through a small watcher process that
/// waits for it and reports through a pipe, so a host that ignores SIGCHLD or reaps every child
/// cannot hide it; on Windows a thread waits on the process handle. The caller is not
/// blocked. Returns false, and never calls `onExit`, when the program is not found or no watcher
/// can be made. Any thread but the audio thread.
bool startWatchedProcess(const std::vector<std::string>& argv, std::function<void(int status)> onExit);

}  // namespace platform
