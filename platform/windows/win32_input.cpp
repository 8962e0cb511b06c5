/*
 * Turns raw window input into the editor's own messages. Each raw message passes through one
 * switch, which fills a small result and says whether the window procedure should treat it as
 * handled. Presses, wheel turns and UTF-16 halves depend on earlier messages, so one translator
 * must see a window's input in order.
 */
#include "platform/windows/win32_input.h"

#include <cstdlib>

namespace platform::windows_impl {

namespace {

constexpr int kWheelNotch = WHEEL_DELTA;

WindowMessage pointer(WindowMessageKind kind, const RawInput& input, int button) {
    WindowMessage message{kind};
    message.x = input.x;
    message.y = input.y;
    message.button = button;
    message.shift = input.shift;
    return message;
}

WindowMessage key(WindowMessageKind kind, const RawInput& input) {
    WindowMessage message{kind};
    message.key = static_cast<int>(input.wParam & 0xFF);
    message.shift = input.shift;
    return message;
}

}  // namespace

// A press is compared with the one before it, whose time and place are kept here. The unsigned
// difference survives the wrap: from 0xFFFFFF00 to 0x64 is 356 ms.
bool DoubleClickTracker::press(DWORD time, int x, int y) {
    // Message times are 32-bit milliseconds that wrap.
    const DWORD elapsed = time - time_;
    const bool isDouble =
        armed_ && elapsed <= kIntervalMs && std::abs(x - x_) <= kDistancePx && std::abs(y - y_) <= kDistancePx;
    // A completed pair disarms the tracker, while a press too late or too far becomes a new first
    // press. Presses at 1000, 1200, 1300 and 1400 ms in one place give single, double, single,
    // double.
    armed_ = !isDouble;
    time_ = time;
    x_ = x;
    y_ = y;
    return isDouble;
}

TranslatedInput InputTranslator::translate(const RawInput& input) {
    TranslatedInput out;
    out.handled = true;
    switch (input.message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // The class asks for double-click messages, but the rule is ours: both are presses.
            out.add(pointer(clicks_.press(input.time, input.x, input.y) ? WindowMessageKind::doubleClick
                                                                         : WindowMessageKind::mouseDown,
                            input, 1));
            return out;
        case WM_LBUTTONUP:
            out.add(pointer(WindowMessageKind::mouseUp, input, 1));
            return out;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            // A right press between two left ones keeps them from pairing up.
            clicks_.reset();
            out.add(pointer(WindowMessageKind::rightDown, input, 3));
            return out;
        case WM_MOUSEMOVE:
            out.add(pointer(WindowMessageKind::mouseMove, input, 0));
            return out;
        case WM_MOUSEWHEEL: {
            // Fine-grained wheels send parts of a notch: they add up to whole notches.
            wheelRemainder_ += GET_WHEEL_DELTA_WPARAM(input.wParam);
            // The remainder keeps its sign, so turning back cancels a part turn. Three deltas of
            // 50 make 150: one message of 120 goes out and 30 stays for later.
            while (wheelRemainder_ >= kWheelNotch || wheelRemainder_ <= -kWheelNotch) {
                const int notch = wheelRemainder_ > 0 ? kWheelNotch : -kWheelNotch;
                wheelRemainder_ -= notch;
                WindowMessage message = pointer(WindowMessageKind::wheel, input, 0);
                message.wheelDelta = notch;
                out.add(message);
            }
            return out;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            out.add(key(WindowMessageKind::keyDown, input));
            out.handled = input.message == WM_KEYDOWN;  // system keys (Alt+F4) still reach the host
            return out;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            out.add(key(WindowMessageKind::keyUp, input));
            out.handled = input.message == WM_KEYUP;
            return out;
        case WM_CHAR: {
            const auto unit = static_cast<wchar_t>(input.wParam & 0xFFFF);
            char32_t ch = unit;
            // The high half is only stored; the message counts as handled but yields nothing until
            // the low half arrives.
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                highSurrogate_ = unit;
                return out;
            }
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                if (highSurrogate_ == 0) return out;  // a lone low half types nothing
                // Each half carries ten bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                ch = 0x10000 + ((static_cast<char32_t>(highSurrogate_) - 0xD800) << 10) + (unit - 0xDC00);
            }
            // Any other character also drops a pending high half, so it cannot join a later low
            // one.
            highSurrogate_ = 0;
            // Ctrl+Backspace types DEL, which the X11 side never delivers either.
            if (ch == 0 || ch == 0x7F) return out;
            WindowMessage message{WindowMessageKind::character};
            message.ch = ch;
            message.shift = input.shift;
            out.add(message);
            return out;
        }
        case WM_SETFOCUS:
            out.add(WindowMessage{WindowMessageKind::focusIn});
            return out;
        case WM_KILLFOCUS:
            out.add(WindowMessage{WindowMessageKind::focusOut});
            return out;
        default:
            out.handled = false;
            return out;
    }
}

}  // namespace platform::windows_impl
