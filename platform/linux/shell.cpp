#include "platform/shell.h"

#include "platform/process.h"
#include "platform/process_watch.h"

namespace platform {

namespace {

// pkexec's answers when the user dismissed the prompt or was refused.
constexpr int kElevationDismissed = 126;
constexpr int kElevationRefused = 127;

}  // namespace

bool openWithDesktop(const std::string& target) { return startDetachedProcess({"xdg-open", target}); }

void startElevatedOrPlain(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> direct{program};
    direct.insert(direct.end(), arguments.begin(), arguments.end());
    std::vector<std::string> elevated{"pkexec"};
    elevated.insert(elevated.end(), direct.begin(), direct.end());
    // The answer comes from the watcher's thread, after this call has returned; it needs nothing
    // but its own copy of the arguments.
    const bool started = startWatchedProcess(elevated, [direct](int status) {
        if (status == kElevationDismissed || status == kElevationRefused) startDetachedProcess(direct);
    });
    if (!started) startDetachedProcess(direct);
}

std::string pythonInterpreter() { return "python3"; }

}  // namespace platform
