#pragma once
// An environment variable saved for a test and put back after it.

#include <stdlib.h>

#include <optional>
#include <string>

namespace testing_support {

/// Remembers the variable's value (or its absence) and restores it when destroyed.
class SavedVariable {
public:
    explicit SavedVariable(const char* name) : name_(name) {
        if (const char* value = getenv(name)) value_ = value;
    }
    ~SavedVariable() {
        if (value_) setenv(name_, value_->c_str(), 1);
        else unsetenv(name_);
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
