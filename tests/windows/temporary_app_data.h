#pragma once
// APPDATA pointed at a fresh temporary folder (not made yet: the plug-in makes what it needs)
// for as long as the object lives; unset and the folder removed afterwards.
#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testing_support {

class TemporaryAppData {
public:
    /// `prefix` begins the folder's name.
    explicit TemporaryAppData(const std::string& prefix)
        : folder_(std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(GetCurrentProcessId()))) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        SetEnvironmentVariableA("APPDATA", folder_.string().c_str());
    }
    ~TemporaryAppData() {
        SetEnvironmentVariableA("APPDATA", nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TemporaryAppData(const TemporaryAppData&) = delete;
    TemporaryAppData& operator=(const TemporaryAppData&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

}  // namespace testing_support
