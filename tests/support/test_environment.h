#pragma once
// Environment variables and temporary folders for tests, the same on every system.

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testing_support {

/// Sets an environment variable of this process (seen by getenv and by the system's own calls).
void setVariable(const char* name, const std::string& value);

/// The value of an environment variable; empty when it is not set.
inline std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

/// Removes an environment variable of this process.
void unsetVariable(const char* name);

/// This process's id.
unsigned long processId();

/// The threads this process has now.
std::size_t threadCount();

/// Points every system's application-data variable ($XDG_CONFIG_HOME, %APPDATA%) at `folder`.
inline void pointAppDataAt(const std::filesystem::path& folder) {
    setVariable("XDG_CONFIG_HOME", folder.string());
    setVariable("APPDATA", folder.string());
}

/// Leaves the process without any application-data folder.
inline void forgetAppData() {
    for (const char* name : {"XDG_CONFIG_HOME", "HOME", "APPDATA"}) unsetVariable(name);
}

/// A new empty folder in the system's temporary folder whose name begins with `prefix`.
inline std::filesystem::path makeTemporaryFolder(const std::string& prefix) {
    static unsigned counter = 0;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::filesystem::path folder =
            base / (prefix + "-" + std::to_string(processId()) + "-" + std::to_string(++counter));
        std::error_code error;
        if (std::filesystem::create_directory(folder, error)) return folder;
    }
    throw std::runtime_error("no temporary folder");
}

}  // namespace testing_support
