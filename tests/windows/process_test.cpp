// Starting programs on Windows: argument vectors through CreateProcessW, watched exits, and the
// shell's "runas" start with its plain fall-back.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/process_watch.h"
#include "platform/shell.h"
#include "tests/windows/recorder_fixture.h"

namespace {

namespace fs = std::filesystem;
using recorder_fixture::asLines;
using recorder_fixture::kTrickyArguments;
using recorder_fixture::recorderProgram;

// Each test starts a small recorder program through one of the platform's start functions and
// judges the start by the file the recorder leaves behind. The recording_ member sets the
// environment variables that name this file, so it is ready before the test body runs. A detached
// start gives no exit to wait for, so those tests call recorded(), which waits for the file to
// appear.
class ProgramStart : public testing::Test {
protected:
    recorder_fixture::Recording recording_;
};

TEST_F(ProgramStart, EveryArgumentArrivesAsItWasGiven) {
    // The first element is the program itself, so the expected text below holds only the arguments
    // after it.
    std::vector<std::string> argv{recorderProgram()};
    argv.insert(argv.end(), kTrickyArguments.begin(), kTrickyArguments.end());
    ASSERT_TRUE(platform::startDetachedProcess(argv));
    EXPECT_EQ(recording_.recorded(), asLines(kTrickyArguments));
}

TEST_F(ProgramStart, AWatchedProgramReportsItsExitStatus) {
    for (int status : {0, 7, 126}) {
        recording_.recordInto("watched-" + std::to_string(status), status);
        // Shared ownership keeps the promise alive for the callback even if the wait below times
        // out and the assertion leaves the test first.
        auto exit = std::make_shared<std::promise<int>>();
        std::future<int> reported = exit->get_future();
        ASSERT_TRUE(platform::startWatchedProcess({recorderProgram(), "x"}, [exit](int code) { exit->set_value(code); }));
        ASSERT_EQ(reported.wait_for(testing_support::kPatience), std::future_status::ready) << status;
        EXPECT_EQ(reported.get(), status);
    }
    // A start that fails must say so by its return value, as there is no program whose exit could
    // be reported.
    EXPECT_FALSE(platform::startWatchedProcess({(recording_.folder() / "no-such-program.exe").string()}, nullptr));
    EXPECT_FALSE(platform::startWatchedProcess({}, nullptr));
}

TEST_F(ProgramStart, ABareNameIsLookedForOnThePathOnly) {
    // The test's working folder holds the recorder, and is not on PATH: it must not be found there.
    const std::string savedPath = testing_support::variable("PATH");
    const fs::path onPath = recording_.folder() / "bin";
    fs::create_directories(onPath);
    fs::copy_file(recorderProgram(), onPath / "nimbra-recorder-copy.exe");
    testing_support::setVariable("PATH", onPath.string() + ";" + savedPath);
    // Both starts run before PATH is put back, and the assertions come after that, so a failed
    // check cannot leave the changed PATH to later tests.
    const bool found = platform::startDetachedProcess({"nimbra-recorder-copy", "on path"});
    const bool inWorkingFolder = platform::startDetachedProcess({"argument_recorder", "cwd"});
    testing_support::setVariable("PATH", savedPath);
    ASSERT_TRUE(found);
    EXPECT_EQ(recording_.recorded(), "on path\n");
    EXPECT_FALSE(inWorkingFolder);
    // No vector elements, an empty program name and a bare drive root must each be refused.
    for (const std::vector<std::string>& none : std::vector<std::vector<std::string>>{{}, {""}, {"C:\\"}})
        EXPECT_FALSE(platform::startDetachedProcess(none));
}

TEST_F(ProgramStart, TheElevatedStartPassesTheArgumentsAsGiven) {
    // Wine asks for no elevation: "runas" starts the program as it is.
    platform::startElevatedOrPlain(recorderProgram(), kTrickyArguments);
    // The start's own result is not looked at; the record is the proof. The program is a separate
    // parameter here, so the list goes in without it.
    EXPECT_EQ(recording_.recorded(), asLines(kTrickyArguments));
}

}  // namespace
