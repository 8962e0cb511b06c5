/*
 * Offers text to other X11 programs by owning the CLIPBOARD selection and answering their requests
 * from a stored copy. own() stores the text and takes the selection; from then on the event loop
 * must pass events to takeEvent, which has answer() write the data into a property of the
 * requestor's window and notify it. Content and ownership time stay valid until another program
 * takes over. handOver runs a short event loop of its own and has to come before destruction,
 * which gives the selection up.
 */
#include "platform/linux/x11_clipboard.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <cerrno>
#include <vector>

#include "platform/clipboard.h"
#include "platform/linux/x11_editor_window.h"

namespace platform {

namespace linux_impl {

namespace {

// UTF-8 to ISO 8859-1 for the STRING target: what Latin-1 cannot show becomes '?'.
std::string toLatin1(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells the length of the sequence. A stray continuation byte matches no
        // pattern and counts as a single byte, which becomes '?'.
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 1;
        // A sequence cut off by the end of the text is taken byte by byte, so the read of utf8[i +
        // 1] below stays in bounds.
        if (i + length > utf8.size()) length = 1;
        if (length == 1) {
            out += lead < 0x80 ? static_cast<char>(lead) : '?';
        } else if (length == 2) {
            // Five bits come from the lead and six from the continuation byte: C3 A9 gives 3 << 6
            // | 0x29 = 0xE9, which fits Latin-1.
            const unsigned codePoint = (lead & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            out += codePoint <= 0xFF ? static_cast<char>(codePoint) : '?';
        } else {
            out += '?';
        }
        i += length;
    }
    return out;
}

// Largest property we write in one request; bigger content would need the INCR protocol.
std::size_t maxPropertyBytes(Display* display) {
    long words = XExtendedMaxRequestSize(display);
    if (words == 0) words = XMaxRequestSize(display);
    // Xlib reports the limit in four-byte units; the 256 bytes taken off leave room for the
    // request's own header. 65535 units allow 261884 bytes.
    return static_cast<std::size_t>(words) * 4 - 256;
}

}  // namespace

X11Clipboard::X11Clipboard(Display* display, X11ErrorSink& errors) : display_(display), errors_(errors) {
    clipboard_ = XInternAtom(display, "CLIPBOARD", False);
    targets_ = XInternAtom(display, "TARGETS", False);
    multiple_ = XInternAtom(display, "MULTIPLE", False);
    timestamp_ = XInternAtom(display, "TIMESTAMP", False);
    utf8_ = XInternAtom(display, "UTF8_STRING", False);
    text_atom_ = XInternAtom(display, "TEXT", False);
    plainUtf8_ = XInternAtom(display, "text/plain;charset=utf-8", False);
    atomPair_ = XInternAtom(display, "ATOM_PAIR", False);
    manager_ = XInternAtom(display, "CLIPBOARD_MANAGER", False);
    saveTargets_ = XInternAtom(display, "SAVE_TARGETS", False);
    saveProperty_ = XInternAtom(display, "NIMBRA_SAVE_TARGETS", False);
    XSetWindowAttributes attributes{};
    // serverTime waits for a PropertyNotify on this window and would block forever if the window
    // did not select these events.
    attributes.event_mask = PropertyChangeMask;
    window_ = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                            CWEventMask, &attributes);
}

X11Clipboard::~X11Clipboard() {
    if (window_ == 0) return;
    X11ErrorScope scope(display_, errors_);
    XDestroyWindow(display_, window_);
    scope.succeeded();
}

Time X11Clipboard::serverTime() {
    // A zero-length append makes the server send a PropertyNotify with its current time.
    XChangeProperty(display_, window_, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    // Blocks until the notification arrives; events for other windows or of other kinds stay
    // queued for the loop.
    XWindowEvent(display_, window_, PropertyChangeMask, &event);
    return event.xproperty.time;
}

bool X11Clipboard::own(std::string_view utf8) {
    if (window_ == 0) return false;
    text_.assign(utf8);
    ownedSince_ = serverTime();
    XSetSelectionOwner(display_, clipboard_, window_, ownedSince_);
    // XSetSelectionOwner reports no result, and the server ignores it when its time is out of
    // date, so only asking back shows whether the selection is ours.
    owning_ = XGetSelectionOwner(display_, clipboard_) == window_;
    return owning_;
}

bool X11Clipboard::takeEvent(const XEvent& event) {
    switch (event.type) {
        case SelectionRequest:
            if (event.xselectionrequest.owner != window_) return false;
            answer(event.xselectionrequest);
            return true;
        case SelectionClear:
            if (event.xselectionclear.window != window_) return false;
            if (event.xselectionclear.selection == clipboard_) {
                owning_ = false;  // another program has the clipboard now
                text_.clear();
            }
            return true;
        case PropertyNotify:
        case SelectionNotify:
            // Notifications for our own window are reported as taken although nothing is done with
            // them; handOver looks for its SelectionNotify before calling here.
            return event.xany.window == window_;
        default:
            return false;
    }
}

void X11Clipboard::answer(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display_;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // None tells the requestor that it was refused. It is replaced only after a successful
    // conversion, and the reply goes out either way, so the requestor is not left waiting.
    reply.property = None;
    // Obsolete clients name no property: the target's name serves as one.
    const Atom property = request.property != None ? request.property : request.target;
    // A request stamped before we took the selection was meant for an earlier owner and is
    // refused; CurrentTime carries no stamp to compare.
    const bool current = request.time == CurrentTime || request.time >= ownedSince_;
    X11ErrorScope scope(display_, errors_);
    if (request.selection == clipboard_ && owning_ && current && convert(request.requestor, request.target, property)) {
        reply.property = property;
    }
    XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    scope.succeeded();  // a requestor that has gone away meanwhile is no concern of ours
}

// Writes the content in the form the target asks for to the requestor's property. False means that
// nothing was written, which answer() reports as a refusal and convertMultiple marks in its list.
bool X11Clipboard::convert(Window requestor, Atom target, Atom property) {
    if (target == targets_) {
        const Atom offered[] = {targets_, multiple_, timestamp_, utf8_, XA_STRING, text_atom_, plainUtf8_};
        XChangeProperty(display_, requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), static_cast<int>(std::size(offered)));
        return true;
    }
    if (target == timestamp_) {
        // Xlib takes format 32 data as an array of long, even where long has 64 bits, so the value
        // must not be narrowed to a 32-bit type.
        const long time = static_cast<long>(ownedSince_);
        XChangeProperty(display_, requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&time), 1);
        return true;
    }
    if (target == multiple_) return convertMultiple(requestor, property);
    // Declared out here because bytes may point into it until the property has been written.
    std::string latin1;
    std::string_view bytes = text_;
    Atom type = target;
    if (target == XA_STRING) {
        latin1 = toLatin1(text_);
        bytes = latin1;
    } else if (target == text_atom_) {
        type = utf8_;  // TEXT lets the owner choose its encoding
    } else if (target != utf8_ && target != plainUtf8_) {
        return false;
    }
    // Measured after the conversion, so a text with many accented letters can be too big as UTF-8
    // and still fit as STRING.
    if (bytes.size() > maxPropertyBytes(display_)) return false;
    XChangeProperty(display_, requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return true;
}

bool X11Clipboard::convertMultiple(Window requestor, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The requestor has left its list of wishes in the same property that will carry the answer.
    if (property == None ||
        XGetWindowProperty(display_, requestor, property, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) != Success ||
        data == nullptr || format != 32) {
        if (data != nullptr) XFree(data);
        return false;
    }
    // Pairs of (target, property); a pair that cannot be converted gets None as its property.
    std::vector<Atom> pairs(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
    // The list was copied above, so Xlib's buffer can go before the conversions start.
    XFree(data);
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        // Refusing a nested MULTIPLE keeps convert and this method from calling each other without
        // end.
        if (pairs[i] == multiple_ || pairs[i + 1] == None || !convert(requestor, pairs[i], pairs[i + 1])) {
            pairs[i + 1] = None;
        }
    }
    // The list goes back with its marks, so the requestor can tell which conversions failed.
    XChangeProperty(display_, requestor, property, atomPair_, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(pairs.data()), static_cast<int>(pairs.size()));
    return true;
}

void X11Clipboard::handOver() {
    if (!owning_ || XGetSelectionOwner(display_, manager_) == None) return;
    // The manager asks us for the content it wants (TARGETS first, then the texts, perhaps through
    // MULTIPLE) and answers our request when it has saved them.
    XConvertSelection(display_, manager_, saveTargets_, saveProperty_, window_, ownedSince_);
    // poll below watches only the socket and would not send a request still sitting in Xlib's
    // buffer.
    XFlush(display_);
    // Fixed once, so each wait gets only what is left: after 300 ms of serving, poll waits at most
    // 700 ms.
    const auto deadline = std::chrono::steady_clock::now() + kHandOverLimit;
    while (true) {
        // Xlib's queue must be drained before poll, since events it has already read no longer
        // make the socket readable. XPending also flushes pending output once that queue is empty.
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            // The manager's answer ends the wait whether it saved the content or refused.
            if (event.type == SelectionNotify && event.xselection.requestor == window_ &&
                event.xselection.selection == manager_) {
                return;
            }
            takeEvent(event);  // everything else of the closing editor goes unread
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        // A signal may interrupt the wait; the loop then goes round again with the time that
        // remains.
        if (poll(&fd, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return;
        if ((fd.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
    }
}

}  // namespace linux_impl

bool copyTextToClipboard(EditorWindow& window, std::string_view utf8) {
    EditorWindow::Impl& s = window.impl();
    if (s.connectionLost || s.display == nullptr) return false;
    // Created at the first copy and then kept, so later copies reuse the same owner window.
    if (!s.clipboard) s.clipboard = std::make_unique<linux_impl::X11Clipboard>(s.display, s.errors);
    return s.clipboard->own(utf8);
}

}  // namespace platform
