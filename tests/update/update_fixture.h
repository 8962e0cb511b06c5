#pragma once
// A private home and application-data folder for the update tests, with functions that write the
// settings file and the other files the update checker reads.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace update_test {

inline std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeWhole(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

/// Points $HOME and $XDG_CONFIG_HOME at fresh folders for one test and restores them after (and
/// $PATH, which the tests' stand-in programs change). `Base` is the suite's own fixture.
template <class Base = testing::Test>
class PrivateHomeOn : public Base {
protected:
    void SetUp() override {
        saveVariable("HOME", savedHome_);
        saveVariable("XDG_CONFIG_HOME", savedConfig_);
        saveVariable("PATH", savedPath_);
        root_ = std::filesystem::temp_directory_path() /
                ("nimbra-update-" + std::to_string(getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        home_ = root_ / "home";
        config_ = home_ / ".config";
        std::filesystem::create_directories(config_);
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    }
    void TearDown() override {
        restoreVariable("HOME", savedHome_);
        restoreVariable("XDG_CONFIG_HOME", savedConfig_);
        restoreVariable("PATH", savedPath_);
        std::filesystem::remove_all(root_);
    }

    std::filesystem::path nimbraFolder() const { return config_ / "NimbraAudio"; }
    std::filesystem::path developerFolder() const { return home_ / "QuarryScratch"; }
    /// Writes NimbraAudio/settings.ini; `updates` is the body of section "Updates".
    void writeSettings(const std::string& updates) const {
        writeWhole(nimbraFolder() / "settings.ini", "[Updates]\n" + updates);
    }

    std::filesystem::path root_;
    std::filesystem::path home_;
    std::filesystem::path config_;

private:
    static void saveVariable(const char* name, std::optional<std::string>& into) {
        const char* value = getenv(name);
        if (value != nullptr) into = value;
    }
    static void restoreVariable(const char* name, const std::optional<std::string>& value) {
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    std::optional<std::string> savedHome_;
    std::optional<std::string> savedConfig_;
    std::optional<std::string> savedPath_;
};

using PrivateHome = PrivateHomeOn<>;

}  // namespace update_test
