/*
 * Gives GUI tests an X server, either the one $DISPLAY names or a forked private Xvfb. Xvfb picks
 * its own display number and writes it to a pipe; the constructor blocks on that pipe, so a
 * private server is ready for connections before available_ is set. A step that fails leaves
 * available_ false and its reason in skipReason_. server_ stays -1 unless a child was started and
 * answered, and the destructor goes by it to tell whether there is a server to stop.
 */
#include "tests/support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "tests/support/wait_until.h"

namespace test_support {

namespace {

// Looks for the program before any fork, so a missing Xvfb gets its own skip reason instead of
// showing up as a child that exits.
bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        std::string dir(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        if (dir.empty()) {
            continue;
        }
        const std::string candidate = dir + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// Reads the display number Xvfb writes to the -displayfd pipe once it accepts connections.
std::string readDisplayNumber(int fd) {
    std::string digits;
    const auto deadline = std::chrono::steady_clock::now() + testing_support::kPatience;
    while (true) {
        // Worked out anew on each pass, so interrupted polls and bytes that trickle in share one
        // deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return {};
        }
        pollfd pfd{fd, POLLIN, 0};
        const int ready = poll(&pfd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return {};
        }
        char c = 0;
        const ssize_t got = read(fd, &c, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero is end of file: the child ended before it finished the line, so the digits read so
        // far are dropped.
        if (got <= 0) {
            return {};
        }
        if (c == '\n') {
            return digits;
        }
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        }
    }
}

}  // namespace

XvfbDisplay::XvfbDisplay() {
    if (const char* display = std::getenv("DISPLAY"); display != nullptr && display[0] != '\0') {
        name_ = display;
        available_ = true;
        return;
    }
    if (!onPath("Xvfb")) {
        skipReason_ = "Xvfb is not installed and DISPLAY is not set";
        return;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        skipReason_ = "cannot make a pipe for Xvfb";
        return;
    }
    const pid_t testProcess = getpid();
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        skipReason_ = "cannot start Xvfb";
        return;
    }
    if (child == 0) {
        // A test that crashes takes its server with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died between fork and prctl, no death signal will come; the changed parent
        // id shows it.
        if (getppid() != testProcess) {
            _exit(127);
        }
        // The write end must survive exec.
        const int writeFd = fcntl(fds[1], F_DUPFD, 3);
        if (writeFd < 0) {
            _exit(127);
        }
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        const std::string fdText = std::to_string(writeFd);
        execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent must drop its own write end, or a child that dies would not bring end of file and
    // the read would last the full patience.
    close(fds[1]);
    const std::string number = readDisplayNumber(fds[0]);
    close(fds[0]);
    if (number.empty()) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        skipReason_ = "Xvfb did not start";
        return;
    }
    server_ = child;
    name_ = ":" + number;
    setenv("DISPLAY", name_.c_str(), 1);
    available_ = true;
}

XvfbDisplay::~XvfbDisplay() {
    if (server_ <= 0) {
        return;
    }
    unsetenv("DISPLAY");
    kill(server_, SIGTERM);
    int status = 0;
    // WNOHANG lets waitUntil poll for up to two seconds and reaps the child when it has ended;
    // after that comes SIGKILL and a blocking wait.
    if (testing_support::waitUntil([&] { return waitpid(server_, &status, WNOHANG) == server_; },
                                   std::chrono::seconds(2))) {
        return;
    }
    kill(server_, SIGKILL);
    waitpid(server_, &status, 0);
}

}  // namespace test_support
