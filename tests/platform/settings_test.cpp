/*
 * Reads settings back from real files, so the INI rules and the file's location are tested
 * together with the disk. The fixture gives a test its own folder, write() fills settings.ini
 * there, and readIniString() is given that path. The last test points XDG_CONFIG_HOME at the same
 * folder, so settingsFilePath() and readSetting() use a file made by the test.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class SettingsFile : public testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep runs side by side from removing each other's folder in
        // TearDown.
        folder_ = std::filesystem::temp_directory_path() /
                  ("nimbra-settings-" + std::to_string(getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "settings.ini").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // The temporary stream closes when the statement ends, so the text is in the file before the
    // next read; binary mode keeps CR LF as given.
    void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }

    std::filesystem::path folder_;
    std::string path_;
};

TEST_F(SettingsFile, ReadsByThePrivateProfileRules) {
    write("; comment\n"
          "[updates]\n"
          "tunnelurl =   http://127.0.0.1:8080/x   \n"
          "VstDir=\"/opt/vst plugins\"\n"
          "TunnelUrl=second\n"
          "[Editor]\r\n"
          "Renderer=Raster\r\n"
          "[Other]\n"
          "Key=other\n");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Updates", "TunnelUrl", "http://127.0.0.1:8080/x"},  // case-insensitive, trimmed, first wins
        {"UPDATES", "vstdir", "/opt/vst plugins"},           // one pair of quotes removed
        {"Editor", "Renderer", "Raster"},                    // CR LF line ends
        {"Editor", "Missing", "fallback"},
        {"Missing", "Key", "fallback"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::readIniString(path_, c.section, c.key, "fallback", 260), c.expected)
            << c.section << "/" << c.key;
}

TEST_F(SettingsFile, CutsToTheBufferAndFallsBackWithoutAFile) {
    write("[A]\nK=abcdefghij\n");
    // The size counts one place more than the text it lets through: 5 gives four characters, and 0
    // gives an empty string.
    EXPECT_EQ(platform::readIniString(path_, "A", "K", "", 5), "abcd");
    EXPECT_EQ(platform::readIniString(path_, "A", "K", "", 0), "");
    // The fallback is cut by the same rule: size 4 leaves "def".
    EXPECT_EQ(platform::readIniString(path_ + ".none", "A", "K", "default", 4), "def");
    EXPECT_EQ(platform::readIniString("", "A", "K", "d", 260), "d");
}

TEST_F(SettingsFile, LivesUnderTheApplicationDataFolder) {
    const char* saved = getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate the pointer from getenv.
    const std::string restore = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    EXPECT_EQ(platform::settingsFilePath(), (folder_ / "NimbraAudio/settings.ini").string());
    std::filesystem::create_directories(folder_ / "NimbraAudio");
    std::ofstream(folder_ / "NimbraAudio/settings.ini") << "[Feedback]\nRelayUrl=https://relay\n";
    EXPECT_EQ(platform::readSetting("feedback", "relayurl", "", 512), "https://relay");
    if (saved) setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
