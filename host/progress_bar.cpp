/*
 * Redraws one line in place with a carriage return.
 */
#include "host/progress_bar.h"

#include <unistd.h>

#include <cstdio>

namespace host {

// A total of zero becomes 1 to keep update() from dividing by zero.
ProgressBar::ProgressBar(size_t total) : total_(total ? total : 1), enabled_(isatty(STDERR_FILENO) != 0) {}

void ProgressBar::update(size_t done) {
    if (!enabled_) return;
    const int percent = static_cast<int>(done * 100 / total_);
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    constexpr int kWidth = 40;
    // At 50 percent this is 20 of 40 columns; the rest is padded with spaces.
    const int filled = percent * kWidth / 100;
    std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled, "########################################", kWidth - filled, "", percent);
    std::fflush(stderr);
}

void ProgressBar::finish() {
    if (!enabled_) return;
    update(total_);
    std::fputc('\n', stderr);
}

}  // namespace host
