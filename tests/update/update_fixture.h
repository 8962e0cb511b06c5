#pragma once
// A private home and application-data folder for the update tests, with functions that write the
// settings file and the other files the update checker reads.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/saved_variable.h"
#include "tests/support/whole_file.h"

namespace update_test {

using testing_support::readWhole;
using testing_support::writeWhole;

/// Points $HOME and $XDG_CONFIG_HOME at fresh folders for one test and restores them after (and
/// $PATH, which the tests' stand-in programs change). `Base` is the suite's own fixture.
template <class Base = testing::Test>
class PrivateHomeOn : public Base {
protected:
    void SetUp() override {
        savedHome_.emplace("HOME");
        savedConfig_.emplace("XDG_CONFIG_HOME");
        savedPath_.emplace("PATH");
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
        std::filesystem::remove_all(root_);
        savedHome_.reset();
        savedConfig_.reset();
        savedPath_.reset();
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
    std::optional<testing_support::SavedVariable> savedHome_;
    std::optional<testing_support::SavedVariable> savedConfig_;
    std::optional<testing_support::SavedVariable> savedPath_;
};

using PrivateHome = PrivateHomeOn<>;

}  // namespace update_test
