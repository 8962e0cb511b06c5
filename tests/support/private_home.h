#pragma once
// A fresh home folder for one test: $HOME (and %USERPROFILE%) point into a new temporary folder
// whose .config is the application-data folder (%APPDATA% names it too); the variables and $PATH
// are put back and the folder removed when it ends.

#include <filesystem>
#include <string>
#include <system_error>

#include "tests/support/saved_variable.h"
#include "tests/support/test_environment.h"

namespace testing_support {

class PrivateHome {
public:
    /// `prefix` begins the temporary folder's name.
    explicit PrivateHome(const std::string& prefix) {
        root_ = makeTemporaryFolder(prefix);
        home_ = root_ / "home";
        std::filesystem::create_directories(appData());
        setVariable("HOME", home_.string());
        setVariable("USERPROFILE", home_.string());
        unsetVariable("XDG_CONFIG_HOME");
        setVariable("APPDATA", appData().string());
    }
    ~PrivateHome() {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    /// The temporary folder; the home folder and anything else the test needs lie in it.
    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& home() const { return home_; }
    std::filesystem::path appData() const { return home_ / ".config"; }

private:
    // Saved before the constructor's body changes them, put back after the folder is gone.
    SavedVariable savedHome_{"HOME"};
    SavedVariable savedConfigHome_{"XDG_CONFIG_HOME"};
    SavedVariable savedAppData_{"APPDATA"};
    SavedVariable savedProfile_{"USERPROFILE"};
    SavedVariable savedPath_{"PATH"};
    std::filesystem::path root_;
    std::filesystem::path home_;
};

}  // namespace testing_support
