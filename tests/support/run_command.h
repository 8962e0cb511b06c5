#pragma once
#include <string>

namespace testing_support {

/// What a shell command printed (standard output and error together) and its exit code
/// (-1 when it did not exit normally).
struct CommandRun {
    int exitCode = -1;
    std::string output;
};

/// Runs `command` through the shell and waits for it.
CommandRun runCommand(const std::string& command);

/// Runs the built host tool with the given (shell-quoted) arguments.
CommandRun runHostTool(const std::string& arguments);

}  // namespace testing_support
