/*
 * Gives tests control of environment variables and a view of their own process, through POSIX
 * calls and Linux's /proc.
 */
#include "tests/support/test_environment.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

namespace testing_support {

void setVariable(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

void unsetVariable(const char* name) { unsetenv(name); }

unsigned long processId() { return static_cast<unsigned long>(getpid()); }

std::size_t threadCount() {
    std::size_t count = 0;
    // Linux keeps one entry per thread here, the calling one included.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

}  // namespace testing_support
