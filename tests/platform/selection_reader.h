#pragma once
// A second X client's view of a selection: asks its owner for a target, as a pasting program
// does, and waits for the answer.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/wait_until.h"

namespace selection_reader {

/// The converted value: its type and bytes (for format 32, the longs as stored by Xlib).
struct Converted {
    Atom type = None;
    int format = 0;
    std::string bytes;
};

inline Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

/// Converts `selection` to `target` into a window of our own; nothing when the owner refuses or
/// does not answer within the time given.
inline std::optional<Converted> convert(Display* display, Atom selection, Atom target,
                                        std::chrono::milliseconds patience = testing_support::kPatience) {
    const Window requestor = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom property = atom(display, "SELECTION_READER_VALUE");
    XConvertSelection(display, selection, target, property, requestor, CurrentTime);
    XFlush(display);
    std::optional<Converted> result;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    XEvent event;
    while (!XCheckTypedWindowEvent(display, requestor, SelectionNotify, &event)) {
        if (std::chrono::steady_clock::now() > deadline) {
            XDestroyWindow(display, requestor);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (event.xselection.property != None) {
        Converted value;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, requestor, event.xselection.property, 0, 1 << 20, True, AnyPropertyType,
                               &value.type, &value.format, &count, &after, &data) == Success) {
            const std::size_t unit = value.format == 32 ? sizeof(long) : static_cast<std::size_t>(value.format / 8);
            if (data != nullptr) value.bytes.assign(reinterpret_cast<const char*>(data), count * unit);
            result = value;
        }
        if (data != nullptr) XFree(data);
    }
    XDestroyWindow(display, requestor);
    return result;
}

/// The atoms of a format-32 value.
inline std::vector<Atom> atomsOf(const Converted& value) {
    const auto* atoms = reinterpret_cast<const long*>(value.bytes.data());
    std::vector<Atom> out;
    for (std::size_t i = 0; i < value.bytes.size() / sizeof(long); ++i) out.push_back(static_cast<Atom>(atoms[i]));
    return out;
}

/// The clipboard's text as UTF8_STRING, or nothing.
inline std::optional<std::string> clipboardText(Display* display) {
    const auto value = convert(display, atom(display, "CLIPBOARD"), atom(display, "UTF8_STRING"));
    if (!value) return std::nullopt;
    return value->bytes;
}

}  // namespace selection_reader
