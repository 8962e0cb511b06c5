#pragma once
// Starting the argument recorder (tests/windows/argument_recorder.cpp) and reading what it wrote.

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/saved_variable.h"
#include "tests/support/test_environment.h"
#include "tests/support/wait_until.h"
#include "tests/support/whole_file.h"

namespace recorder_fixture {

/// Arguments that a naive command line would split, merge or unquote.
inline const std::vector<std::string> kTrickyArguments = {
    "two words", "quote\"inside", "trailing\\", "", "back\\\\\"slash", "\\\\server\\share\\", "\xc3\xbc" "ber",
    "tab\there", "--seed-dir",
};

/// The arguments as the recorder writes them.
inline std::string asLines(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) text += argument + "\n";
    return text;
}

/// A temporary folder where the recorders started from now on write; the variables are put back
/// and the folder removed at the end.
class Recording {
public:
    Recording() : folder_(testing_support::makeTemporaryFolder("nimbra-recorder")) { recordInto("record"); }
    ~Recording() {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    /// The next recorders write into `name` and end with `status`.
    void recordInto(const std::string& name, int status = 0) {
        name_ = name;
        testing_support::setVariable("NIMBRA_ARGUMENT_RECORD", (folder_ / name).string());
        testing_support::setVariable("NIMBRA_ARGUMENT_STATUS", std::to_string(status));
    }
    /// What a recorder wrote, once it is there; empty after the patience runs out.
    std::string recorded() const {
        const std::filesystem::path file = folder_ / name_;
        testing_support::waitUntil([&] { return std::filesystem::exists(file); });
        return testing_support::readWhole(file);
    }
    bool recordedAnything() const { return std::filesystem::exists(folder_ / name_); }
    const std::filesystem::path& folder() const { return folder_; }

private:
    testing_support::SavedVariable savedRecord_{"NIMBRA_ARGUMENT_RECORD"};
    testing_support::SavedVariable savedStatus_{"NIMBRA_ARGUMENT_STATUS"};
    std::filesystem::path folder_;
    std::string name_;
};

/// The recorder beside the tests, as an absolute path.
inline std::string recorderProgram() { return std::filesystem::absolute(NIMBRA_ARGUMENT_RECORDER).string(); }

}  // namespace recorder_fixture
