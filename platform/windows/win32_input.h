#pragma once
// The translation of the editor window's input messages into window messages, the same set and
// rules as on X11: double-clicks by our own rule (500 ms, 4 pixels, the press after one starts
// afresh), one wheel message per notch of 120, typed UTF-16 joined into UTF-32 characters.

#include <windows.h>

#include <array>
#include <cstddef>

#include "platform/window.h"

namespace platform::windows_impl {

/// One input message as the window procedure got it. `x`, `y` are client pixels (the wheel's
/// screen position already converted); `time` is the message time in milliseconds.
struct RawInput {
    UINT message = 0;
    WPARAM wParam = 0;
    int x = 0;
    int y = 0;
    DWORD time = 0;
    bool shift = false;
};

/// What one input message becomes: none, one or (a wheel turned far) several window messages.
struct TranslatedInput {
    static constexpr std::size_t kCapacity = 8;
    std::array<WindowMessage, kCapacity> messages{};
    std::size_t count = 0;
    bool handled = false;  ///< the message is input of ours (answered 0 rather than passed on)

    void add(const WindowMessage& message) {
        if (count < kCapacity) messages[count++] = message;
    }
};

/// Left presses close enough in time and place to make a double-click.
class DoubleClickTracker {
public:
    static constexpr DWORD kIntervalMs = 500;
    static constexpr int kDistancePx = 4;

    /// True when this left press completes a double-click; the press after one starts afresh.
    bool press(DWORD time, int x, int y);
    void reset() { armed_ = false; }

private:
    bool armed_ = false;
    DWORD time_ = 0;
    int x_ = 0;
    int y_ = 0;
};

/// Keeps what spans messages: the double-click tracker, the wheel's remainder, a pending high
/// surrogate. GUI thread.
class InputTranslator {
public:
    TranslatedInput translate(const RawInput& input);
    /// Forgets a half-made double-click (after a modal loop took the pointer).
    void resetClicks() { clicks_.reset(); }

private:
    DoubleClickTracker clicks_;
    int wheelRemainder_ = 0;
    wchar_t highSurrogate_ = 0;
};

}  // namespace platform::windows_impl
