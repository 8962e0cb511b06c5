#pragma once
// A private home and application-data folder for the update tests, with functions that write the
// settings file and the other files the update checker reads.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/private_home.h"
#include "tests/support/test_environment.h"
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
        privateHome_.emplace("nimbra-update");
        root_ = privateHome_->root();
        home_ = privateHome_->home();
        config_ = privateHome_->appData();
        testing_support::pointAppDataAt(config_);
        testing_support::setVariable("no_proxy", "127.0.0.1,localhost");
        testing_support::setVariable("NO_PROXY", "127.0.0.1,localhost");
    }
    void TearDown() override { privateHome_.reset(); }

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
    std::optional<testing_support::PrivateHome> privateHome_;
};

using PrivateHome = PrivateHomeOn<>;

}  // namespace update_test
