/*
 * Exercises the platform layer's file, clock and thread helpers against the real system:
 * environment variables, a folder under /tmp, the clock and a second thread. The folder lookup is
 * checked in two forms: one returns a string, empty for none, and the other fills a buffer and
 * returns false for none. The file tests each get a fresh folder, so they can create, append and
 * fail without seeing one another's files.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/local_time.h"
#include "platform/thread.h"
#include "tests/support/saved_variable.h"

namespace {

using testing_support::SavedVariable;

// The environment belongs to the whole process, so a test here names every variable the lookup
// depends on instead of relying on what the shell had set.
class AppDataFolder : public testing::Test {
protected:
    SavedVariable configHome_{"XDG_CONFIG_HOME"};
    SavedVariable home_{"HOME"};
};

TEST_F(AppDataFolder, IsTheXdgConfigHomeWhenSet) {
    setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(platform::appDataFolder(), "/somewhere/config");
}

TEST_F(AppDataFolder, FallsBackToDotConfigUnderHome) {
    setenv("HOME", "/home/someone", 1);
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(platform::appDataFolder(), "/home/someone/.config");
    setenv("XDG_CONFIG_HOME", "", 1);  // empty counts as unset
    EXPECT_EQ(platform::appDataFolder(), "/home/someone/.config");
    setenv("XDG_CONFIG_HOME", "relative/config", 1);  // and so does a relative path
    EXPECT_EQ(platform::appDataFolder(), "/home/someone/.config");
}

TEST_F(AppDataFolder, IsNoneWithoutEitherVariable) {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    EXPECT_EQ(platform::appDataFolder(), "");
    // Filled beforehand, so the empty string checked below can only come from the failing call
    // itself.
    char buffer[64] = "untouched";
    EXPECT_FALSE(platform::appDataFolder(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");
    setenv("HOME", "", 1);
    EXPECT_FALSE(platform::appDataFolder(buffer, sizeof buffer));
}

TEST_F(AppDataFolder, FixedBufferTooSmallGivesNone) {
    setenv("XDG_CONFIG_HOME", "/a/rather/long/folder/name", 1);
    // The path has 26 characters, so 8 bytes cannot hold it; the result must be empty, not a
    // shortened path that names another folder.
    char small[8];
    EXPECT_FALSE(platform::appDataFolder(small, sizeof small));
    EXPECT_STREQ(small, "");
    // sizeof a literal counts its terminator, so this is 27 bytes, the smallest buffer that fits.
    char exact[sizeof "/a/rather/long/folder/name"];
    EXPECT_TRUE(platform::appDataFolder(exact, sizeof exact));
    EXPECT_STREQ(exact, "/a/rather/long/folder/name");
}

class TempFolder : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and is
        // copied to root_ only afterwards.
        char pattern[] = "/tmp/nimbra-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }
    std::string root_;
};

// Gives an empty string for a file that cannot be opened as well as for an empty one.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST_F(TempFolder, CreateFolderMakesOneLevelAndAcceptsAnExistingOne) {
    const std::string folder = root_ + "/made";
    EXPECT_TRUE(platform::createFolder(folder.c_str()));
    struct stat info{};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_TRUE(platform::createFolder(folder.c_str()));
    // The parent does not exist, and only the last level may be made.
    EXPECT_FALSE(platform::createFolder((root_ + "/missing/child").c_str()));
}

TEST_F(TempFolder, CreateFolderOverAFileFails) {
    const std::string path = root_ + "/plain";
    ASSERT_TRUE(platform::appendToFile(path.c_str(), "x", 1));
    EXPECT_FALSE(platform::createFolder(path.c_str()));
}

TEST_F(TempFolder, AppendToFileAppendsAndNeverTruncates) {
    const std::string path = root_ + "/log.txt";
    ASSERT_TRUE(platform::appendToFile(path.c_str(), "first\n", 6));
    ASSERT_TRUE(platform::appendToFile(path.c_str(), "second\n", 7));
    EXPECT_EQ(readAll(path), "first\nsecond\n");
    EXPECT_FALSE(platform::appendToFile((root_ + "/missing/log.txt").c_str(), "x", 1));
}

TEST(LocalTime, FormatsTheCurrentTime) {
    char stamp[64];
    const std::size_t length = platform::formatLocalTimeNow(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S");
    // Four digits for the year, two for each of the five other fields and five separators make 19;
    // the terminator is not counted.
    EXPECT_EQ(length, 19u);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    EXPECT_EQ(std::sscanf(stamp, "%4d-%2d-%2d %2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second), 6) << stamp;
    EXPECT_GE(year, 2024);
    // A second of 60 is allowed for a leap second.
    EXPECT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour < 24 && minute < 60 && second <= 60)
        << stamp;
    // A date such as 2024-01-31 needs 11 bytes with its terminator.
    char tooSmall[4];
    EXPECT_EQ(platform::formatLocalTimeNow(tooSmall, sizeof tooSmall, "%Y-%m-%d"), 0u);
}

TEST(ThreadId, IsTheKernelThreadId) {
    // On Linux the first thread's id equals the process id, so this holds only while the test runs
    // on the main thread.
    EXPECT_EQ(platform::currentThreadId(), static_cast<unsigned long>(getpid()));  // the main thread
    unsigned long other = 0;
    std::thread([&] { other = platform::currentThreadId(); }).join();
    EXPECT_NE(other, platform::currentThreadId());
    EXPECT_NE(other, 0u);
}

}  // namespace
