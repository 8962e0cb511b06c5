#pragma once
// A fresh home folder for one test: $HOME points into a new temporary folder whose .config is the
// application-data folder; $HOME, $XDG_CONFIG_HOME and $PATH are put back and the folder removed
// when it ends.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "tests/support/saved_variable.h"

namespace testing_support {

class PrivateHome {
public:
    /// `prefix` begins the temporary folder's name.
    explicit PrivateHome(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
        root_ = pattern;
        home_ = root_ / "home";
        std::filesystem::create_directories(appData());
        setenv("HOME", home_.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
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
    SavedVariable savedPath_{"PATH"};
    std::filesystem::path root_;
    std::filesystem::path home_;
};

}  // namespace testing_support
