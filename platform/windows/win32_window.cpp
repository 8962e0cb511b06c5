// The editor window on Windows: a child of the host's window with a class of our own, served by
// the host's message loop on its GUI thread. The 16 ms timer ticks the frames; a frame is painted
// into the back buffer at the tick (or after input) when one was asked for, at most once per
// period, and WM_PAINT puts the changed part of the back buffer on the screen.

#include <windowsx.h>

#include "platform/windows/dib_canvas.h"
#include "platform/windows/win32_editor_window.h"
#include "platform/windows/win32_host_frame.h"
#include "platform/windows/win32_window_class.h"

namespace platform {

namespace {

constexpr int kMaxWindowEdge = 8192;
constexpr int kCornerDiameter = 12;  // the window's rounded corners: a 12 × 12 ellipse
constexpr const wchar_t* kWindowTitle = L"NimbraVerb";
// close() called on another thread than the window's comes here to run on the GUI thread.
constexpr UINT kCloseRequest = WM_APP + 0x4E56;

LRESULT CALLBACK editorWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

windows_impl::WindowClass& editorWindowClass() {
    static windows_impl::WindowClass windowClass(L"NimbraVerbEditorClass", CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS,
                                                 editorWindowProcedure);
    return windowClass;
}

bool isPointerOrKeyInput(UINT message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || (message >= WM_KEYFIRST && message <= WM_KEYLAST);
}

LRESULT CALLBACK editorWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = reinterpret_cast<EditorWindow::Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (s == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    ++s->depth;
    const LRESULT result = s->handleMessage(message, wParam, lParam);
    if (--s->depth == 0 && s->closedFromInside) {
        s->closedFromInside = false;
        // The last use of the window: the receiver may free it, so nothing of it is touched after.
        s->events.unwoundAfterClose(*s->owner);
    }
    return result;
}

}  // namespace

namespace windows_impl {

HINSTANCE ownModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ownModule), &module);
    return module;
}

}  // namespace windows_impl

// --- life -------------------------------------------------------------------------------------

std::unique_ptr<EditorWindow> EditorWindow::open(uintptr_t parentWindow, int width, int height,
                                                 EditorWindowEvents& events) {
    const auto parent = reinterpret_cast<HWND>(parentWindow);
    if (parent == nullptr || !IsWindow(parent) || width < 1 || height < 1 || width > kMaxWindowEdge ||
        height > kMaxWindowEdge) {
        return nullptr;
    }
    windows_impl::WindowClass& windowClass = editorWindowClass();
    if (!windowClass.ensureRegistered()) return nullptr;
    auto impl = std::make_unique<Impl>(events, width, height);
    impl->threadId = GetCurrentThreadId();
    impl->wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (impl->wakeEvent == nullptr) return nullptr;
    windows_impl::applyHostFrameColours(windows_impl::hostFrameOf(parent));
    HWND window = CreateWindowExW(0, windowClass.name(), kWindowTitle, WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                  parent, nullptr, windows_impl::ownModule(), nullptr);
    if (window == nullptr) {
        CloseHandle(impl->wakeEvent);
        return nullptr;
    }
    windowClass.windowCreated();
    impl->window = window;
    // The window owns the region from here on.
    if (HRGN region = CreateRoundRectRgn(0, 0, width + 1, height + 1, kCornerDiameter, kCornerDiameter)) {
        if (!SetWindowRgn(window, region, TRUE)) DeleteObject(region);
    }
    std::unique_ptr<EditorWindow> editor(new EditorWindow(std::move(impl)));
    Impl& s = *editor->impl_;
    s.owner = editor.get();
    // Messages reach the editor from here on; the ones of the creation went to DefWindowProcW.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&s));
    if (SetTimer(window, Impl::kFrameTimerId, Impl::kFramePeriodMs, nullptr) == 0) {
        s.destroyWindow();
        return nullptr;
    }
    InvalidateRect(window, nullptr, FALSE);
    return editor;
}

EditorWindow::EditorWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

EditorWindow::~EditorWindow() {
    close();
    if (impl_->wakeEvent != nullptr) CloseHandle(impl_->wakeEvent);
    impl_->canvas.reset();
    impl_->backBuffer.release();
}

void EditorWindow::close() {
    Impl& s = *impl_;
    if (s.quit) return;
    if (GetCurrentThreadId() != s.threadId) {
        // A window can be destroyed only by its own thread.
        if (s.window != nullptr) SendMessageW(s.window, kCloseRequest, 0, 0);
        return;
    }
    s.quit = true;
    if (s.endModal) s.endModal();
    s.destroyWindow();
    // Asked from inside a message (a host closing the editor from a nested loop): the messages
    // below still run to their end; the events hear when they have.
    if (s.depth > 0) s.closedFromInside = true;
}

void EditorWindow::invalidate() { impl_->invalidated.store(true, std::memory_order_relaxed); }

void EditorWindow::wake() {
    if (impl_->wakeEvent != nullptr) SetEvent(impl_->wakeEvent);
}

uintptr_t EditorWindow::nativeWindowId() const { return reinterpret_cast<uintptr_t>(impl_->window); }
int EditorWindow::width() const { return impl_->width; }
int EditorWindow::height() const { return impl_->height; }

void EditorWindow::focus() {
    if (impl_->window != nullptr) SetFocus(impl_->window);
}

void EditorWindow::hideHostFrame() {
    HWND window = impl_->window;
    if (window == nullptr) return;
    HWND frame = windows_impl::hostFrameOf(GetParent(window));
    ShowWindow(frame != nullptr && frame != GetAncestor(window, GA_ROOT) ? frame : window, SW_HIDE);
}

void EditorWindow::limitPresent(int left, int top, int right, int bottom) {
    Impl& s = *impl_;
    const windows_impl::PixelArea area{std::max(left, 0), std::max(top, 0), std::min(right, s.width),
                                       std::min(bottom, s.height)};
    // The first call of a paint replaces the whole frame; later ones add their rectangle.
    s.presentArea = s.presentLimited ? s.presentArea.united(area) : (area.empty() ? windows_impl::PixelArea{} : area);
    s.presentLimited = true;
}

// --- the window procedure ----------------------------------------------------------------------

void EditorWindow::Impl::deliver(const WindowMessage& message, VectorCanvas* frameCanvas) {
    // The receiver guards its own messages; an exception that still escapes must not cross the
    // system's window procedure.
    try {
        events.handle(*owner, message, frameCanvas);
    } catch (...) {
    }
}

void EditorWindow::Impl::deliverDestroy() {
    if (destroyDelivered) return;
    destroyDelivered = true;
    deliver(WindowMessage{WindowMessageKind::destroy});
}

void EditorWindow::Impl::destroyWindow() {
    if (window == nullptr) return;
    KillTimer(window, kFrameTimerId);
    DestroyWindow(window);  // WM_DESTROY delivers destroy; WM_NCDESTROY forgets the handle
}

void EditorWindow::Impl::paintFrame(bool invalidateChange) {
    if (window == nullptr || quit) return;
    if (backBuffer.dc == nullptr) {
        HDC screen = GetDC(window);
        const bool made = backBuffer.create(screen, width, height);
        ReleaseDC(window, screen);
        if (!made) return;
        canvas = windows_impl::createDibCanvas(backBuffer.dc, backBuffer.pixels, width, height);
    }
    if (!canvas) return;
    presentArea = windows_impl::PixelArea{0, 0, width, height};
    presentLimited = false;
    canvas->beginPaint();
    deliver(WindowMessage{WindowMessageKind::paint}, canvas.get());
    // A paint whose drawing failed may have left any part changed: put the whole frame up.
    if (!canvas->endPaint()) presentArea = windows_impl::PixelArea{0, 0, width, height};
    GdiFlush();
    framePainted = true;
    if (invalidateChange && window != nullptr && !presentArea.empty()) {
        const RECT changed{presentArea.left, presentArea.top, presentArea.right, presentArea.bottom};
        InvalidateRect(window, &changed, FALSE);
    }
}

void EditorWindow::Impl::paintIfInvalidated() {
    // At most one frame per period: a stream of pointer moves would otherwise paint after each.
    if (window == nullptr || paintedThisPeriod || !invalidated.exchange(false, std::memory_order_relaxed)) return;
    paintedThisPeriod = true;
    paintFrame(true);
}

void EditorWindow::Impl::present(HDC target, const RECT& area) {
    if (backBuffer.dc == nullptr) return;
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, backBuffer.dc, area.left,
           area.top, SRCCOPY);
}

LRESULT EditorWindow::Impl::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(window, &paint);
            if (dc != nullptr) {
                if (!framePainted) paintFrame(false);
                present(dc, paint.rcPaint);
            }
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // every frame covers the whole window
        case WM_PRINTCLIENT: {
            const auto target = reinterpret_cast<HDC>(wParam);
            if (target == nullptr) return 0;
            if (!framePainted) paintFrame(false);
            if (backBuffer.dc == nullptr) return 0;
            return BitBlt(target, 0, 0, width, height, backBuffer.dc, 0, 0, SRCCOPY) ? 1 : 0;
        }
        case WM_TIMER:
            if (wParam == kFrameTimerId && !quit) {
                paintedThisPeriod = false;
                deliver(WindowMessage{WindowMessageKind::timer});
                paintIfInvalidated();
            }
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
        case WM_DESTROY:
            KillTimer(window, kFrameTimerId);
            // Destroyed with the host's window while a modal loop runs: that loop ends too.
            if (endModal) endModal();
            deliverDestroy();
            canvas.reset();
            backBuffer.release();
            framePainted = false;
            return 0;
        case WM_NCDESTROY:
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            editorWindowClass().windowDestroyed();
            {
                HWND gone = window;
                window = nullptr;
                return DefWindowProcW(gone, message, wParam, lParam);
            }
        case kCloseRequest:
            owner->close();
            return 0;
        default:
            break;
    }
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS || isPointerOrKeyInput(message)) {
        if (quit) return 0;
        if (modals > 0 && message != WM_SETFOCUS && message != WM_KILLFOCUS) {
            // Held while a modal loop runs; system keys still reach the host.
            return message == WM_SYSKEYDOWN || message == WM_SYSKEYUP ? DefWindowProcW(window, message, wParam, lParam)
                                                                       : 0;
        }
        windows_impl::RawInput raw{message, wParam, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                                   static_cast<DWORD>(GetMessageTime()),
                                   false};
        switch (message) {
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
                SetFocus(window);
                SetCapture(window);  // a drag goes on outside the window
                raw.shift = (wParam & MK_SHIFT) != 0;
                break;
            case WM_RBUTTONDOWN:
            case WM_RBUTTONDBLCLK:
                SetFocus(window);
                raw.shift = (wParam & MK_SHIFT) != 0;
                break;
            case WM_LBUTTONUP:
                if (GetCapture() == window) ReleaseCapture();
                raw.shift = (wParam & MK_SHIFT) != 0;
                break;
            case WM_MOUSEWHEEL: {
                POINT at{raw.x, raw.y};  // the wheel's position is on the screen
                ScreenToClient(window, &at);
                raw.x = at.x;
                raw.y = at.y;
                raw.shift = (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0;
                break;
            }
            default:
                raw.shift = message >= WM_MOUSEFIRST && message <= WM_MOUSELAST ? (wParam & MK_SHIFT) != 0
                                                                                : GetKeyState(VK_SHIFT) < 0;
                break;
        }
        const windows_impl::TranslatedInput translated = input.translate(raw);
        for (std::size_t i = 0; i < translated.count && window != nullptr && !quit; ++i) {
            deliver(translated.messages[i]);
        }
        paintIfInvalidated();
        if (translated.handled || window == nullptr) return 0;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// --- nested loops --------------------------------------------------------------------------------

bool EditorWindow::Impl::runNestedLoop(const std::function<bool()>& done) {
    while (!done() && !closing()) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));  // the host's own loop must see it
                return false;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
            if (done() || closing()) return done();
        }
        MsgWaitForMultipleObjectsEx(1, &wakeEvent, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    return done();
}

}  // namespace platform
