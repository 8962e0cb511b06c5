// The editor window on X11: its thread, its own connection, the event loop with the 16 ms frame
// timer, painting through Cairo and the translation of X events into window messages.

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/shape.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/linux/x11_editor_window.h"
#include "platform/linux/x11_host_frame.h"
#include "platform/linux/x11_keymap.h"
#include "platform/linux/x11_rounded_shape.h"

namespace platform {

namespace {

// The longest edge open() accepts. It also fits the signed 16-bit coordinates of XRectangle, in
// which the rounded shape is built.
constexpr int kMaxWindowEdge = 8192;
constexpr int kCornerDiameter = 12;  // the window's rounded corners: a 12 × 12 ellipse
constexpr int kWheelNotch = 120;
constexpr const char* kWindowTitle = "NimbraVerb";
constexpr const char* kWindowClass = "NimbraVerbEditorClass";

// StructureNotifyMask brings the map, unmap and destroy notices that keep mapped and windowAlive
// current; without it no MapNotify would arrive and painting would never start.
constexpr long kWindowEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                               KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask;

// The modifier bit of Num Lock depends on the server's keyboard setup, so it is searched for: the
// map holds eight rows of max_keypermod key codes, and a hit in row 4 gives 1 << 4 = 16. Returns 0
// when no modifier carries the key.
unsigned int findNumLockMask(Display* display) {
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display);
    unsigned int mask = 0;
    // Unused places in the map hold key code 0, so a keyboard without Num Lock, whose code is 0
    // too, would match them.
    if (map != nullptr && numLock != 0) {
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int k = 0; k < map->max_keypermod; ++k) {
                if (map->modifiermap[modifier * map->max_keypermod + k] == numLock) {
                    mask = 1u << modifier;
                }
            }
        }
    }
    if (map != nullptr) {
        XFreeModifiermap(map);
    }
    return mask;
}

// The character a key press types, from the Latin-1 text XLookupString gives or, for other
// characters, from the Unicode key symbol.
char32_t typedCharacter(KeySym keysym, const char* latin1, int length) {
    // Key symbols for characters from U+0100 up are the code point plus 0x01000000: 0x01000416
    // gives U+0416. They are tested first because Latin-1 text cannot hold them.
    if (keysym >= 0x01000100 && keysym <= 0x0110FFFF) {
        return static_cast<char32_t>(keysym - 0x01000000);
    }
    if (length == 1) {
        // Through unsigned char, so that 0xE9 becomes U+00E9 and not a negative value widened to
        // 32 bits. Control characters pass as well: Ctrl+A gives 1.
        return static_cast<unsigned char>(latin1[0]);
    }
    return 0;
}

}  // namespace

namespace linux_impl {

// Each call records the press as the new reference, so it must be called exactly once for each
// left press, in order of arrival.
bool DoubleClickTracker::press(Time time, int x, int y) {
    // Server time stamps are 32-bit milliseconds that wrap.
    const auto elapsed = static_cast<uint32_t>(time - time_);
    // The difference cut to 32 bits survives the wrap: from 0xFFFFFFF0 to 0x10 it is 0x20, or 32
    // ms.
    const bool isDouble = armed_ && elapsed <= kIntervalMs && std::abs(x - x_) <= kDistancePx &&
                          std::abs(y - y_) <= kDistancePx;
    // A double click uses up the pair, so four quick presses in one place give single, double,
    // single, double rather than three doubles.
    armed_ = !isDouble;
    time_ = time;
    x_ = x;
    y_ = y;
    return isDouble;
}

}  // namespace linux_impl

// --- life -------------------------------------------------------------------------------------

std::unique_ptr<EditorWindow> EditorWindow::open(uintptr_t parentWindowId, int width, int height,
                                                 EditorWindowEvents& events) {
    // X window ids are 29-bit resource ids; anything else cannot name a window.
    if (parentWindowId == 0 || parentWindowId > 0x1FFFFFFFu || width < 1 || height < 1 || width > kMaxWindowEdge || height > kMaxWindowEdge) {
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(events, static_cast<unsigned long>(parentWindowId), width, height);
    impl->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (impl->wakeFd < 0) {
        return nullptr;
    }
    // The thread gets the plain pointer because the unique_ptr moves into the window below; the
    // Impl itself stays at the same address.
    Impl* state = impl.get();
    try {
        state->thread = std::thread([state] { state->threadMain(); });
    } catch (...) {
        ::close(state->wakeFd);
        return nullptr;
    }
    {
        // setUp() runs on the new thread, so its result has to be awaited here before the caller
        // can be told whether there is a window.
        std::unique_lock lock(state->startMutex);
        state->startChanged.wait(lock, [state] { return state->start != Impl::Start::pending; });
    }
    if (state->start == Impl::Start::failed) {
        state->thread.join();
        ::close(state->wakeFd);
        return nullptr;
    }
    std::unique_ptr<EditorWindow> window(new EditorWindow(std::move(impl)));
    // The thread is still held in threadMain() until released is set, so deliver() cannot use
    // owner before this line has given it a value.
    state->owner = window.get();
    {
        std::lock_guard lock(state->startMutex);
        state->released = true;
    }
    state->startChanged.notify_all();
    return window;
}

EditorWindow::EditorWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

EditorWindow::~EditorWindow() { close(); }

void EditorWindow::close() {
    if (!impl_ || !impl_->thread.joinable()) {
        return;
    }
    // Set before the wake-up, so that the woken loop finds it; the other way round the loop could
    // go back to sleep until the next tick.
    impl_->quit.store(true, std::memory_order_relaxed);
    wake();
    if (impl_->thread.get_id() == std::this_thread::get_id()) {
        // Asked from a message: the loop ends when that message returns; the owner joins later.
        return;
    }
    // The descriptor is closed only after the join because the loop polls and reads it to the end.
    // A second close() finds the thread no longer joinable and returns early.
    impl_->thread.join();
    ::close(impl_->wakeFd);
    impl_->wakeFd = -1;
}

// Only leaves a request and does not wake the loop: the paint comes on a later pass, at the latest
// around the next tick while the window is mapped.
void EditorWindow::invalidate() { impl_->invalidated.store(true, std::memory_order_relaxed); }

void EditorWindow::wake() {
    if (impl_->wakeFd >= 0) {
        const uint64_t one = 1;
        // A full counter already wakes the loop; nothing more to do then.
        [[maybe_unused]] const ssize_t written = ::write(impl_->wakeFd, &one, sizeof one);
    }
}

// Zero until setUp() has succeeded, and zero again once the server has reported the window
// destroyed.
uintptr_t EditorWindow::nativeWindowId() const { return impl_->windowId.load(std::memory_order_relaxed); }
int EditorWindow::width() const { return impl_->width; }
int EditorWindow::height() const { return impl_->height; }

void EditorWindow::focus() {
    // The server answers a focus request for an unmapped window with a BadMatch error, hence both
    // conditions.
    if (impl_->windowAlive && impl_->mapped) {
        XSetInputFocus(impl_->display, impl_->window, RevertToParent, CurrentTime);
    }
}

void EditorWindow::limitPresent(int left, int top, int right, int bottom) {
    // Set even when the clipped area is empty: a paint that limits itself to nothing tells paint()
    // that the screen needs no update.
    impl_->presentLimited = true;
    impl_->presentAreas.add(linux_impl::PixelArea{left, top, right, bottom}.within(impl_->width, impl_->height));
}

std::optional<int> EditorWindow::popupMenu(int clientX, int clientY, std::span<const MenuItem> items) {
    return impl_->runPopupMenu(clientX, clientY, items);
}

void EditorWindow::hideHostFrame() {
    Impl& s = *impl_;
    if (!s.windowAlive) {
        return;
    }
    linux_impl::X11ErrorScope scope(s.display, s.errors);
    const linux_impl::HostFrame frame = linux_impl::findHostFrame(s.display, s.window);
    const Window managed = frame.managed;
    const Window topLevel = frame.topLevel;
    if (managed != 0) {
        // Withdrawing also sends the window manager a synthetic UnmapNotify, so that it stops
        // managing the window; a bare unmap serves only where no managed window was found.
        XWithdrawWindow(s.display, managed, DefaultScreen(s.display));
    } else if (topLevel != 0) {
        XUnmapWindow(s.display, topLevel);
    } else {
        XUnmapWindow(s.display, s.window);
    }
    scope.succeeded();
}

// --- the editor thread --------------------------------------------------------------------------

void EditorWindow::Impl::threadMain() {
    // Linux takes at most 15 characters for a thread name and refuses longer ones.
    pthread_setname_np(pthread_self(), "nimbra-editor");
    const bool ok = setUp();
    {
        std::lock_guard lock(startMutex);
        start = ok ? Start::ready : Start::failed;
    }
    startChanged.notify_all();
    // A failed start is cleaned up on this thread too; open() is already awake and waits in join()
    // until that is done.
    if (!ok) {
        tearDown();
        return;
    }
    {
        std::unique_lock lock(startMutex);
        startChanged.wait(lock, [this] { return released; });
    }
    // The clock starts only after the release, so time spent waiting for open() does not count as
    // a late tick.
    nextTick = Clock::now() + kFramePeriod;
    runLoop([this] { return quit.load(std::memory_order_relaxed); });
    // Comes before tearDown(), so the receiver hears of the end while the canvas, the fonts and
    // the connection still exist.
    deliverDestroy();
    tearDown();
}

// Each failure returns at once and leaves what was made so far to tearDown(), which checks the
// handles one by one.
bool EditorWindow::Impl::setUp() {
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    linux_impl::registerX11Connection(display, &errors);
    const int screen = DefaultScreen(display);
    XVisualInfo info{};
    if (!XMatchVisualInfo(display, screen, 24, TrueColor, &info)) {
        return false;
    }
    visual = info.visual;
    depth = info.depth;

    // The parent belongs to the host and may vanish at any moment. Errors have to be caught here,
    // as Xlib's default handler would end the whole process.
    linux_impl::X11ErrorScope scope(display, errors);
    XWindowAttributes parentAttributes{};
    if (!XGetWindowAttributes(display, static_cast<Window>(parentId), &parentAttributes) || !scope.succeeded()) {
        return false;
    }
    // Our own colormap: the parent may have another visual than ours.
    colormap = XCreateColormap(display, RootWindow(display, screen), visual, AllocNone);
    cursor = XCreateFontCursor(display, XC_left_ptr);
    XSetWindowAttributes attributes{};
    attributes.colormap = colormap;
    // Needed together with the colormap: both default to the parent's, and the server refuses that
    // with BadMatch when the visual or depth differs.
    attributes.border_pixel = 0;
    attributes.background_pixmap = None;  // never erased: every frame covers the whole window
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = kWindowEvents;
    attributes.cursor = cursor;
    window = XCreateWindow(display, static_cast<Window>(parentId), 0, 0, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), 0, depth, InputOutput, visual,
                           CWColormap | CWBorderPixel | CWBackPixmap | CWBitGravity | CWEventMask | CWCursor,
                           &attributes);
    // XCreateWindow returns an id even when the server later refuses the request, so only the
    // error scope tells whether the window exists.
    if (!scope.succeeded() || window == 0) {
        window = 0;
        return false;
    }
    windowAlive = true;
    XStoreName(display, window, kWindowTitle);
    XClassHint classHint{};
    // XClassHint wants writable char pointers, hence the local copies; they need to live only
    // until XSetClassHint returns.
    std::string name = kWindowTitle;
    std::string windowClass = kWindowClass;
    classHint.res_name = name.data();
    classHint.res_class = windowClass.data();
    XSetClassHint(display, window, &classHint);

    linux_impl::applyRoundedShape(display, window, width, height, kCornerDiameter);
    // Held keys repeat as presses alone, as key-down messages do.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    numLockMask = findNumLockMask(display);

    gc = XCreateGC(display, window, 0, nullptr);
    if (!presenter.create(display, visual, depth, width, height, errors)) {
        return false;
    }
    text = std::make_shared<linux_impl::TextEngine>();
    frameCanvas = std::make_unique<linux_impl::CairoCanvas>(presenter.surface(), text);

    XMapWindow(display, window);
    if (!scope.succeeded() || !windowAlive) {
        return false;
    }
    // Stored last, so another thread reading nativeWindowId() never gets the id of a half-built
    // window.
    windowId.store(window, std::memory_order_relaxed);
    return true;
}

void EditorWindow::Impl::tearDown() {
    // The canvas draws on the presenter's surface, so it goes before presenter.release() frees
    // that surface.
    frameCanvas.reset();
    if (display == nullptr) {
        return;
    }
    if (clipboard) {
        if (!connectionLost) {
            clipboard->handOver();  // the text outlives the editor in a clipboard manager
        }
        clipboard.reset();
    }
    presenter.release();
    if (gc != nullptr) {
        XFreeGC(display, gc);
        gc = nullptr;
    }
    // Skipped when the host has already destroyed the window along with its parent; a second
    // destroy would raise BadWindow.
    if (windowAlive) {
        XDestroyWindow(display, window);
        windowAlive = false;
    }
    if (cursor != 0) {
        XFreeCursor(display, cursor);
    }
    if (colormap != 0) {
        XFreeColormap(display, colormap);
    }
    // Pushes out the requests above and collects their errors while the error sink is still
    // registered for this connection.
    XSync(display, False);
    // The fonts go with the thread that used them.
    text.reset();
    XCloseDisplay(display);
    linux_impl::unregisterX11Connection(display);
    display = nullptr;
}

// The caller supplies the end condition. It is asked again after each step that delivers messages,
// because a handler may have fulfilled it, and going on would delay the return by a wait.
void EditorWindow::Impl::runLoop(const std::function<bool()>& done) {
    const int xFd = ConnectionNumber(display);
    while (!done()) {
        drainEvents();
        if (done()) {
            break;
        }
        Clock::time_point now = Clock::now();
        if (now >= nextTick) {
            // Adding to the due time rather than to now keeps the cadence. With a 16 ms period, a
            // tick due at 100 and served at 105 is followed by 116; served at 140, by 156.
            nextTick += kFramePeriod;
            if (nextTick <= now) {
                nextTick = now + kFramePeriod;  // late (a long paint, a stop): start the cadence again
            }
            paintedThisPeriod = false;
            if (windowAlive) {
                deliver(WindowMessage{WindowMessageKind::timer});
            }
        }
        // At most one paint per frame period: a stream of pointer events over a moving display
        // would otherwise repaint the whole frame after every batch of them. A paint held back
        // here comes with the next tick, at most one period later.
        if (windowAlive && mapped && !paintedThisPeriod && invalidated.exchange(false, std::memory_order_relaxed)) {
            // The exchange stands last in the condition, so a request made while unmapped or
            // already painted stays pending. The flag is cleared before painting, so an
            // invalidate() from within the paint counts for the next period.
            paint();
            paintedThisPeriod = true;
        }
        if (done()) {
            break;
        }
        // Xlib may already have read events into its own queue, where polling the socket would not
        // show them and they would lie until the next wake-up. XPending also flushes our buffered
        // requests before the sleep.
        if (!connectionLost && XPending(display) > 0) {
            continue;  // events came in during the messages
        }
        now = Clock::now();
        const auto wait = nextTick > now ? nextTick - now : Clock::duration::zero();
        const auto waitNs = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
        timespec timeout{static_cast<time_t>(waitNs / 1000000000), static_cast<long>(waitNs % 1000000000)};
        // A negative descriptor is ignored by ppoll. After a lost connection the dead socket would
        // otherwise be ready on each pass, and the loop would spin.
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {connectionLost ? -1 : xFd, POLLIN, 0}};
        const int ready = ppoll(fds, 2, &timeout, nullptr);
        if (ready < 0) {
            continue;  // EINTR
        }
        // Reading sets the counter back to zero, however many wake-ups it gathered; unread, it
        // would keep ppoll from sleeping.
        if ((fds[0].revents & POLLIN) != 0) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = ::read(wakeFd, &count, sizeof count);
        }
        if ((fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            // The server went away: nothing more will arrive; serve only close().
            connectionLost = true;
            windowAlive = false;
            deliverDestroy();
        }
    }
}

void EditorWindow::Impl::drainEvents() {
    if (connectionLost) {
        return;
    }
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        // Only the latest position of a run of moves matters; a move after any other event is
        // kept in its place.
        while (event.type == MotionNotify && XEventsQueued(display, QueuedAlready) > 0) {
            XEvent next;
            XPeekEvent(display, &next);
            if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window) {
                break;
            }
            XNextEvent(display, &event);
        }
        dispatch(event);
    }
}

void EditorWindow::Impl::deliver(const WindowMessage& message, VectorCanvas* canvas) {
    // The receiver guards its own messages; an exception that still escapes must not end the
    // host's process through this thread.
    try {
        events.handle(*owner, message, canvas);
    } catch (...) {
    }
}

void EditorWindow::Impl::deliverDestroy() {
    if (destroyDelivered) {
        return;
    }
    // Set before the delivery, so a nested call cannot send the message twice. The destroy notice,
    // a lost connection and the end of the thread all lead here.
    destroyDelivered = true;
    deliver(WindowMessage{WindowMessageKind::destroy});
}

void EditorWindow::Impl::paint() {
    frameCanvas->reset();
    // The limits belong to one paint: they are cleared before the message, and the receiver sets
    // them through limitPresent() while handling it.
    presentLimited = false;
    presentAreas.clear();
    deliver(WindowMessage{WindowMessageKind::paint}, frameCanvas.get());
    frameCanvas->reset();
    if (!presentLimited) {
        presenter.present(window, gc);
    } else if (presentAreas.areas().empty()) {
        return;  // the frame on the screen is still right
    } else {
        presenter.present(window, gc, presentAreas.areas());
    }
    framePresented = true;
}

void EditorWindow::Impl::dispatch(XEvent& event) {
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        return;
    }
    // The clipboard and then the event client see events before the window test below, since
    // theirs may concern other windows than the editor's.
    if (clipboard && clipboard->takeEvent(event)) {
        return;
    }
    if (eventClient != nullptr && eventClient->takeEvent(event)) {
        return;
    }
    if (event.xany.window != window || !windowAlive) {
        return;
    }
    switch (event.type) {
        case Expose:
            // A series of exposed rectangles ends with count 0, so one put of the whole buffer
            // repairs them all. Before the first present there is no frame to show, and a paint is
            // requested instead.
            if (event.xexpose.count == 0) {
                if (framePresented) {
                    presenter.present(window, gc);  // the last frame is still right
                } else {
                    invalidated.store(true, std::memory_order_relaxed);
                }
            }
            return;
        case MapNotify:
            mapped = true;
            return;
        case UnmapNotify:
            mapped = false;
            return;
        case DestroyNotify:
            if (event.xdestroywindow.window == window) {
                windowAlive = false;
                windowId.store(0, std::memory_order_relaxed);
                deliverDestroy();
            }
            return;
        case ButtonPress:
            // While an event client is set, the editor's own mouse and key input is dropped here;
            // exposure, mapping, destruction and focus are still handled.
            if (eventClient == nullptr) {
                translateButtonPress(event.xbutton);
            }
            return;
        case ButtonRelease:
            if (eventClient == nullptr && event.xbutton.button == Button1) {
                deliver(WindowMessage{WindowMessageKind::mouseUp, event.xbutton.x, event.xbutton.y, 1, 0, 0, 0,
                                      (event.xbutton.state & ShiftMask) != 0});
            }
            return;
        case MotionNotify:
            if (eventClient == nullptr) {
                deliver(WindowMessage{WindowMessageKind::mouseMove, event.xmotion.x, event.xmotion.y, 0, 0, 0, 0,
                                      (event.xmotion.state & ShiftMask) != 0});
            }
            return;
        case KeyPress:
        case KeyRelease:
            if (eventClient == nullptr) {
                translateKey(event.xkey, event.type == KeyPress);
            }
            return;
        case FocusIn:
        case FocusOut: {
            const XFocusChangeEvent& focus = event.xfocus;
            // Focus passing through ancestors, or grabs coming and going, is not ours.
            if (focus.mode != NotifyNormal && focus.mode != NotifyWhileGrabbed) {
                return;
            }
            if (focus.detail == NotifyPointer || focus.detail == NotifyVirtual ||
                focus.detail == NotifyNonlinearVirtual || focus.detail == NotifyPointerRoot ||
                focus.detail == NotifyDetailNone) {
                return;
            }
            deliver(WindowMessage{event.type == FocusIn ? WindowMessageKind::focusIn : WindowMessageKind::focusOut});
            return;
        }
        default:
            return;
    }
}

void EditorWindow::Impl::translateButtonPress(const XButtonEvent& event) {
    const bool shift = (event.state & ShiftMask) != 0;
    switch (event.button) {
        case Button1:
        case Button3:
            // The time of the press, not CurrentTime, lets the server ignore this request if the
            // focus has been moved more recently.
            XSetInputFocus(display, window, RevertToParent, event.time);
            if (event.button == Button3) {
                // Otherwise left, right, left in quick succession would count as a double click.
                clicks.reset();
                deliver(WindowMessage{WindowMessageKind::rightDown, event.x, event.y, 3, 0, 0, 0, shift});
            } else if (clicks.press(event.time, event.x, event.y)) {
                deliver(WindowMessage{WindowMessageKind::doubleClick, event.x, event.y, 1, 0, 0, 0, shift});
            } else {
                deliver(WindowMessage{WindowMessageKind::mouseDown, event.x, event.y, 1, 0, 0, 0, shift});
            }
            return;
        case Button4:
        case Button5:
            // A notch is a press and a release of button 4 (up) or 5 (down); the press counts.
            deliver(WindowMessage{WindowMessageKind::wheel, event.x, event.y, 0,
                                  event.button == Button4 ? kWheelNotch : -kWheelNotch, 0, 0, shift});
            return;
        default:
            return;
    }
}

void EditorWindow::Impl::translateKey(XKeyEvent& event, bool pressed) {
    const bool shift = (event.state & ShiftMask) != 0;
    const bool numLock = numLockMask != 0 && (event.state & numLockMask) != 0;
    // Both the plain and the shifted symbol are passed, so the key number can be found from the
    // key itself and the Num Lock state, whatever Shift is doing.
    const int key = linux_impl::virtualKeyFor(XLookupKeysym(&event, 0), XLookupKeysym(&event, 1), numLock);
    if (!pressed) {
        if (key != 0) {
            deliver(WindowMessage{WindowMessageKind::keyUp, 0, 0, 0, 0, key, 0, shift});
        }
        return;
    }
    // The key-down goes out before the character it types. Either may be missing: a key without a
    // number can still type, and an arrow key has no character.
    if (key != 0) {
        deliver(WindowMessage{WindowMessageKind::keyDown, 0, 0, 0, 0, key, 0, shift});
    }
    char text[8] = {};
    KeySym keysym = NoSymbol;
    const int length = XLookupString(&event, text, sizeof text, &keysym, nullptr);
    const char32_t ch = typedCharacter(keysym, text, length);
    // Delete types no character, as on the system the key numbers come from.
    if (ch != 0 && ch != 0x7F) {
        deliver(WindowMessage{WindowMessageKind::character, 0, 0, 0, 0, 0, ch, shift});
    }
}

}  // namespace platform
