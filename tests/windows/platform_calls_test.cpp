// The Windows implementations of the file, settings and machine calls.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "platform/machine.h"
#include "platform/settings.h"
#include "tests/support/whole_file.h"

namespace {

// Gives each test an empty folder. The process id in its name keeps test programs running at the
// same time apart, and removing the folder first clears what an earlier run with the same id may
// have left.
class TemporaryFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("nimbraverb-calls-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // A test may have pointed the variable at the folder deleted next. It is removed, not set
        // back to its earlier value, so later tests in this process run without it.
        SetEnvironmentVariableA("APPDATA", nullptr);
        std::filesystem::remove_all(folder);
    }
    std::string path(const char* name) const { return (folder / name).string(); }
    std::string read(const char* name) const { return testing_support::readWhole(folder / name); }
    std::filesystem::path folder;
};

TEST_F(TemporaryFolder, TheApplicationDataFolderIsTheVariableAndNothingWithoutIt) {
    SetEnvironmentVariableA("APPDATA", folder.string().c_str());
    EXPECT_EQ(platform::appDataFolder(), folder.string());
    // Four bytes cannot hold the folder's path. The call must then fail and leave an empty string,
    // not a shortened path that could be taken for a real one.
    char tooSmall[4];
    EXPECT_FALSE(platform::appDataFolder(tooSmall, sizeof tooSmall));
    EXPECT_EQ(tooSmall[0], '\0');
    SetEnvironmentVariableA("APPDATA", nullptr);
    EXPECT_EQ(platform::appDataFolder(), "");
}

TEST_F(TemporaryFolder, FoldersAndFilesAreMadeAppendedReplacedAndReadFromTheEnd) {
    const std::string sub = path("sub");
    EXPECT_TRUE(platform::createFolder(sub.c_str()));
    EXPECT_TRUE(platform::createFolder(sub.c_str()));  // already there
    // Only the last part of a path is created; a missing parent is a failure.
    EXPECT_FALSE(platform::createFolder(path("missing/deeper").c_str()));

    const std::string file = path("log.txt");
    // `appendToFile` writes the bytes as they are, so `one` keeps its bare line feed, while
    // `appendTextToFile` turns each line feed into CR LF.
    EXPECT_TRUE(platform::appendToFile(file.c_str(), "one\n", 4));
    EXPECT_TRUE(platform::appendTextToFile(file.c_str(), "two\nthree\n", 10));
    EXPECT_EQ(read("log.txt"), "one\ntwo\r\nthree\r\n");
    // The tail is counted in bytes of the file: `three` and its CR LF make exactly 7.
    EXPECT_EQ(platform::readFileTail(file.c_str(), 7), "three\r\n");
    EXPECT_FALSE(platform::readFileTail(path("absent").c_str(), 7).has_value());

    EXPECT_TRUE(platform::replaceFile(file.c_str(), "new", 3));
    EXPECT_EQ(read("log.txt"), "new");
    EXPECT_FALSE(platform::replaceFile(path("missing/file").c_str(), "x", 1));
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
}

// The 15000 characters passed in become 18000 bytes in the file. Comparing the whole content would
// show a line ending lost or doubled where one buffer ends and the next begins.
TEST_F(TemporaryFolder, ALongTextStillEndsEveryLineWithCrLf) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "line\n";  // more than one buffer's worth
    const std::string file = path("long.txt");
    EXPECT_TRUE(platform::appendTextToFile(file.c_str(), text.data(), text.size()));
    std::string expected;
    for (int i = 0; i < 3000; ++i) expected += "line\r\n";
    EXPECT_EQ(read("long.txt"), expected);
}

TEST_F(TemporaryFolder, SettingsFollowThePrivateProfileRules) {
    // The unnamed stream is closed at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(folder / "settings.ini") << "[Updates]\r\n  Channel =  \"beta\"  \r\nServer=http://127.0.0.1:1\r\n";
    const std::string ini = path("settings.ini");
    struct Case {
        const char* section;
        const char* key;
        std::size_t capacity;
        const char* expected;
    };
    const Case cases[] = {
        {"Updates", "Channel", 64, "beta"},        // trimmed, quotes removed
        {"UPDATES", "channel", 64, "beta"},        // names are case-insensitive
        {"Updates", "Server", 10, "http://12"},    // at most capacity - 1 characters
        {"Updates", "Missing", 64, "fallback"},    // the fallback
        {"Other", "Channel", 64, "fallback"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::readIniString(ini, c.section, c.key, "fallback", c.capacity), c.expected)
            << c.section << "/" << c.key;
    EXPECT_EQ(platform::readIniString(path("absent.ini"), "Updates", "Channel", "fallback", 64), "fallback");
    // With a capacity of 0 there is no room for anything, so neither the value nor the fallback is
    // returned, although the key exists.
    EXPECT_EQ(platform::readIniString(ini, "Updates", "Channel", "fallback", 0), "");
}

TEST(MachineFacts, TheRegistryGuidAndTheSystemVolumeSerialAreRead) {
    const platform::MachineFacts facts = platform::readMachineFacts();
    // 32 hexadecimal digits and 4 hyphens make 36; braces would make it 38.
    EXPECT_EQ(facts.machineId.size(), 36u) << facts.machineId;  // a GUID without braces
    EXPECT_TRUE(facts.volumeSerial.has_value());
}

}  // namespace
