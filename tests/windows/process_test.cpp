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
#include "tests/support/test_environment.h"
#include "tests/support/wait_until.h"
#include "tests/support/whole_file.h"

namespace {

namespace fs = std::filesystem;

// Arguments that a naive command line would split, merge or unquote.
const std::vector<std::string> kTrickyArguments = {
    "two words", "quote\"inside", "trailing\\", "", "back\\\\\"slash", "\\\\server\\share\\", "\xc3\xbc" "ber",
    "tab\there", "--seed-dir",
};

std::string asLines(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) text += argument + "\n";
    return text;
}

class ProgramStart : public testing::Test {
protected:
    void SetUp() override { folder_ = testing_support::makeTemporaryFolder("nimbra-process"); }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(folder_, error);
    }
    std::string recorder() const { return fs::absolute(NIMBRA_ARGUMENT_RECORDER).string(); }
    std::string record(const char* name) const { return (folder_ / name).string(); }
    // What the recorder wrote into `name`, once it is there.
    std::string recorded(const char* name) const {
        testing_support::waitUntil([&] { return fs::exists(folder_ / name); });
        return testing_support::readWhole(folder_ / name);
    }
    fs::path folder_;
};

TEST_F(ProgramStart, EveryArgumentArrivesAsItWasGiven) {
    std::vector<std::string> argv{recorder(), record("detached"), "0"};
    argv.insert(argv.end(), kTrickyArguments.begin(), kTrickyArguments.end());
    ASSERT_TRUE(platform::startDetachedProcess(argv));
    EXPECT_EQ(recorded("detached"), asLines(kTrickyArguments));
}

TEST_F(ProgramStart, AWatchedProgramReportsItsExitStatus) {
    for (const char* status : {"0", "7", "126"}) {
        auto exit = std::make_shared<std::promise<int>>();
        std::future<int> reported = exit->get_future();
        ASSERT_TRUE(platform::startWatchedProcess({recorder(), record("watched"), status, "x"},
                                                  [exit](int code) { exit->set_value(code); }));
        ASSERT_EQ(reported.wait_for(testing_support::kPatience), std::future_status::ready) << status;
        EXPECT_EQ(reported.get(), std::stoi(status));
    }
    EXPECT_FALSE(platform::startWatchedProcess({record("no-such-program.exe")}, nullptr));
    EXPECT_FALSE(platform::startWatchedProcess({}, nullptr));
}

TEST_F(ProgramStart, ABareNameIsLookedForOnThePathOnly) {
    // The test's working folder holds the recorder, and is not on PATH: it must not be found there.
    const std::string savedPath = testing_support::variable("PATH");
    fs::copy_file(recorder(), folder_ / "nimbra-recorder-copy.exe");
    testing_support::setVariable("PATH", folder_.string() + ";" + savedPath);
    const bool onPath = platform::startDetachedProcess({"nimbra-recorder-copy", record("found"), "0", "on path"});
    const bool inWorkingFolder = platform::startDetachedProcess({"argument_recorder", record("cwd"), "0"});
    testing_support::setVariable("PATH", savedPath);
    ASSERT_TRUE(onPath);
    EXPECT_EQ(recorded("found"), "on path\n");
    EXPECT_FALSE(inWorkingFolder);
    for (const std::vector<std::string>& none : std::vector<std::vector<std::string>>{{}, {""}, {"C:\\"}})
        EXPECT_FALSE(platform::startDetachedProcess(none));
}

TEST_F(ProgramStart, TheElevatedStartPassesTheArgumentsAsGiven) {
    // Wine asks for no elevation: "runas" starts the program as it is.
    std::vector<std::string> arguments{record("elevated"), "0"};
    arguments.insert(arguments.end(), kTrickyArguments.begin(), kTrickyArguments.end());
    platform::startElevatedOrPlain(recorder(), arguments);
    EXPECT_EQ(recorded("elevated"), asLines(kTrickyArguments));
}

}  // namespace
