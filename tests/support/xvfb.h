#pragma once
// An X server for the GUI tests: the one $DISPLAY names, or else a private Xvfb started for the
// test and stopped with it.

#include <string>
#include <sys/types.h>

namespace test_support {

/// Makes $DISPLAY name a usable X server for as long as it lives.
class XvfbDisplay {
public:
    /// Keeps a set $DISPLAY; otherwise starts `Xvfb -displayfd` (1600 × 1000 × 24, no TCP) and sets
    /// $DISPLAY to it. When no server can be had, available() is false and skipReason() says why.
    XvfbDisplay();
    /// Stops the private server, if one was started, and restores $DISPLAY.
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool available() const { return available_; }
    const std::string& skipReason() const { return skipReason_; }
    /// The display name in use, such as ":12".
    const std::string& name() const { return name_; }

private:
    bool available_ = false;
    std::string skipReason_;
    std::string name_;
    pid_t server_ = -1;
};

}  // namespace test_support
