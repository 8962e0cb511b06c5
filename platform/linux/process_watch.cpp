#include "platform/process_watch.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace platform {

namespace {

constexpr int kReportFd = 3;  // the watcher's pipe end, moved here before the descriptors close

// The executable `argv[0]` names: itself when it holds a slash, else the first match on $PATH.
std::string resolveProgram(const std::string& program) {
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : std::string();
    const char* path = getenv("PATH");
    std::string rest = path != nullptr ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string folder = rest.substr(0, colon);
        rest = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
        if (folder.empty()) continue;
        const std::string candidate = folder + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// Only async-signal-safe calls from here on: the process that forked may have other threads.
void resetSignals() {
    struct sigaction standard{};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

void writeAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

// The watcher: starts the program as its own child, waits for it and writes its status.
[[noreturn]] void runWatcher(int reportFd, const char* program, char* const* argv) {
    setsid();
    resetSignals();
    if (dup2(reportFd, kReportFd) < 0) _exit(1);
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        dup2(devNull, 0);
        dup2(devNull, 1);
    }
    syscall(SYS_close_range, kReportFd + 1, ~0U, 0);
    int status = kNotExecutedStatus;
    const pid_t child = fork();
    if (child == 0) {
        close(kReportFd);
        execve(program, argv, environ);
        _exit(kNotExecutedStatus);
    }
    if (child > 0) {
        int raw = 0;
        pid_t waited;
        while ((waited = waitpid(child, &raw, 0)) < 0 && errno == EINTR) {
        }
        if (waited == child) status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    writeAll(kReportFd, &status, sizeof status);
    _exit(0);
}

void awaitReport(int reportFd, pid_t watcher, const std::function<void(int)>& onExit) {
    int status = kNotExecutedStatus;
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&status);
    while (got < sizeof status) {
        const ssize_t n = read(reportFd, bytes + got, sizeof status - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(reportFd);
    // The watcher ends right after its report; the host may have reaped it already (ECHILD).
    while (waitpid(watcher, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (got != sizeof status) status = kNotExecutedStatus;
    if (onExit) onExit(status);
}

}  // namespace

bool startWatchedProcess(const std::vector<std::string>& argv, std::function<void(int status)> onExit) {
    if (argv.empty() || argv[0].empty()) return false;
    const std::string program = resolveProgram(argv[0]);
    if (program.empty()) return false;
    // Everything the watcher needs is made before the fork: it must not allocate.
    std::vector<char*> arguments;
    arguments.reserve(argv.size() + 1);
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    const pid_t watcher = fork();
    if (watcher == 0) runWatcher(ends[1], program.c_str(), arguments.data());
    close(ends[1]);
    if (watcher < 0) {
        close(ends[0]);
        return false;
    }
    try {
        std::thread(awaitReport, ends[0], watcher, std::move(onExit)).detach();
    } catch (...) {
        // No thread: nobody hears the status, but the program runs.
        close(ends[0]);
    }
    return true;
}

}  // namespace platform
