#pragma once
#include <cstddef>

namespace host {

/// A one-line progress bar on a terminal's standard error; silent when it is not a terminal.
class ProgressBar {
public:
    explicit ProgressBar(size_t total);
    void update(size_t done);
    void finish();

private:
    size_t total_;
    int lastPercent_ = -1;
    bool enabled_;
};

}  // namespace host
