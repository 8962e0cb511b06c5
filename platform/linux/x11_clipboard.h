#pragma once
// The CLIPBOARD selection owned by the editor thread's connection through an unmapped window of
// its own (not the editor window, which the host may destroy first), served from the loop.

#include <X11/Xlib.h>

#include <chrono>
#include <string>
#include <string_view>

#include "platform/linux/x11_error_trap.h"

namespace platform::linux_impl {

/// The clipboard of one connection. Thread: the connection's.
class X11Clipboard {
public:
    static constexpr std::chrono::milliseconds kHandOverLimit{1000};

    X11Clipboard(Display* display, X11ErrorSink& errors);
    ~X11Clipboard();
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    /// Takes the selection with `utf8` as its content; true when the server made us its owner.
    bool own(std::string_view utf8);
    bool owns() const { return owning_; }

    /// Answers requests for the selection and notes its loss; true for the events it took.
    bool takeEvent(const XEvent& event);

    /// When we still own the selection and a clipboard manager runs: asks it to save the content
    /// (SAVE_TARGETS) and serves its requests until it says it is done, at most kHandOverLimit.
    void handOver();

private:
    void answer(const XSelectionRequestEvent& request);
    bool convert(Window requestor, Atom target, Atom property);
    bool convertMultiple(Window requestor, Atom property);
    Time serverTime();

    Display* display_;
    X11ErrorSink& errors_;
    Window window_ = 0;
    std::string text_;
    bool owning_ = false;
    Time ownedSince_ = 0;
    // Atoms, interned once.
    Atom clipboard_, targets_, multiple_, timestamp_, utf8_, text_atom_, plainUtf8_, atomPair_, manager_,
        saveTargets_, saveProperty_;
};

}  // namespace platform::linux_impl
