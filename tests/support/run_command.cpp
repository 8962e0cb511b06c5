/*
 * Runs shell commands for tests and collects their output and exit code.
 */
#include "tests/support/run_command.h"

#include <sys/wait.h>

#include <cstdio>

namespace testing_support {

CommandRun runCommand(const std::string& command) {
    CommandRun run;
    const std::string withErrors = command + " 2>&1";
    FILE* pipe = popen(withErrors.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    // Called after reading to the end, since a child facing a full pipe would block and never
    // exit. The result is a wait status, to be decoded first; death by a signal becomes -1.
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

CommandRun runHostTool(const std::string& arguments) {
    return runCommand(std::string("'") + NIMBRA_HOST_TOOL + "' " + arguments);
}

}  // namespace testing_support
