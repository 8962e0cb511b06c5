#pragma once
// An environment variable saved for a test and put back after it.

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/test_environment.h"

namespace testing_support {

/// Remembers the variable's value (or its absence) and restores it when destroyed.
class SavedVariable {
public:
    explicit SavedVariable(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) value_ = value;
    }
    ~SavedVariable() {
        if (value_) setVariable(name_, *value_);
        else unsetVariable(name_);
    }
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

    /// The value it had when saved.
    const std::optional<std::string>& saved() const { return value_; }

private:
    const char* name_;
    std::optional<std::string> value_;
};

}  // namespace testing_support
