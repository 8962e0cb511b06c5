/*
 * Runs short shell commands through startWatchedProcess and checks the exit status its callback
 * receives. A helper turns that callback into a future, so each test can wait for one number; -2
 * means the start failed. The last test repeats this while SIGCHLD is ignored and while another
 * thread reaps children.
 */
#include "platform/process_watch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The status the watcher reports for `argv`, or -1 when none comes within the patience.
int reportedStatus(const std::vector<std::string>& argv) {
    // The callback shares ownership of the promise, so one arriving after the 30 seconds still has
    // something valid to set.
    auto promise = std::make_shared<std::promise<int>>();
    std::future<int> status = promise->get_future();
    if (!platform::startWatchedProcess(argv, [promise](int code) { promise->set_value(code); })) return -2;
    return status.wait_for(30s) == std::future_status::ready ? status.get() : -1;
}

TEST(WatchedProcess, ReportsTheExitStatusOfThatProgram) {
    EXPECT_EQ(reportedStatus({"sh", "-c", "exit 126"}), 126);
    EXPECT_EQ(reportedStatus({"/bin/sh", "-c", "exit 0"}), 0);
    // Death by a signal is reported as 128 plus its number, as shells do: 143 for SIGTERM.
    EXPECT_EQ(reportedStatus({"sh", "-c", "kill -TERM $$"}), 128 + SIGTERM);
    EXPECT_FALSE(platform::startWatchedProcess({"no-such-program-anywhere"}, nullptr));
    EXPECT_FALSE(platform::startWatchedProcess({}, nullptr));
}

// Hosts that ignore SIGCHLD, or reap every child themselves, must not hide the status.
TEST(WatchedProcess, TheStatusSurvivesAHostThatIgnoresOrReapsChildren) {
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous{};
    sigaction(SIGCHLD, &ignore, &previous);
    EXPECT_EQ(reportedStatus({"sh", "-c", "exit 127"}), 127);
    sigaction(SIGCHLD, &previous, nullptr);

    std::atomic<bool> stop{false};
    std::thread reaper([&] {
        while (!stop) {
            if (waitpid(-1, nullptr, WNOHANG) <= 0) std::this_thread::sleep_for(1ms);
        }
    });
    EXPECT_EQ(reportedStatus({"sh", "-c", "sleep 0.2; exit 126"}), 126);
    stop = true;
    reaper.join();
}

}  // namespace
