#include "platform/process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "tests/support/wait_until.h"

namespace {

namespace fs = std::filesystem;

class StartedProgram : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "nimbra-process-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    // The text of `name` once the program has renamed it into place (it writes a temporary
    // file first, so a reader never sees half of it); nothing after a generous wait.
    std::optional<std::string> waitForFile(const std::string& name) const {
        if (!testing_support::waitUntil([&] { return fs::exists(root_ / name); })) return std::nullopt;
        std::ifstream in(root_ / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path root_;
};

// Our child processes, running or ended but never waited for (zombies).
int childProcesses() {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(line.substr(close + 2));
        char state = 0;
        long parent = 0;
        fields >> state >> parent;
        if (parent == getpid()) ++count;
    }
    return count;
}

TEST_F(StartedProgram, GetsItsArgumentsVerbatimInASessionOfItsOwn) {
    // Shell metacharacters in an argument stay text: there is no shell between us and the program.
    const std::string tricky = "a b; touch injected $(id) 'q' \"d\" `x` | y";
    const std::string script =
        "cd \"$1\" && { printf '%s' \"$2\"; echo; awk '{print $6}' /proc/$$/stat; } > out.tmp"
        " && mv out.tmp out";
    ASSERT_TRUE(platform::startDetachedProcess({"sh", "-c", script, "sh", root_.string(), tricky}));

    const auto out = waitForFile("out");
    ASSERT_TRUE(out);
    std::istringstream lines(*out);
    std::string argument;
    std::string session;
    std::getline(lines, argument);
    std::getline(lines, session);
    EXPECT_EQ(argument, tricky);
    EXPECT_FALSE(fs::exists(root_ / "injected"));
    ASSERT_FALSE(session.empty());
    EXPECT_NE(std::stol(session), static_cast<long>(getsid(0)));
}

TEST_F(StartedProgram, IsReapedWhenItEnds) {
    ASSERT_TRUE(platform::startDetachedProcess({"sh", "-c", "touch \"$1\"/done", "sh", root_.string()}));
    ASSERT_TRUE(waitForFile("done"));
    // Once it has ended it is gone; a child nobody waits for would stay a zombie for good.
    EXPECT_TRUE(testing_support::waitUntil([] { return childProcesses() == 0; })) << childProcesses();
}

TEST(StartDetachedProcess, ReportsWhatCannotStart) {
    EXPECT_FALSE(platform::startDetachedProcess({}));
    EXPECT_FALSE(platform::startDetachedProcess({""}));
    EXPECT_FALSE(platform::startDetachedProcess({"nimbra-no-such-program-anywhere"}));
    EXPECT_FALSE(platform::startDetachedProcess({"/"}));
}

}  // namespace
