// The modal panel: a borderless, rounded, topmost pop-up tool window owned by the host's
// top-level window, painted by its content through the raster context into a bitmap that is
// copied to the window in one transfer, and served by a nested loop on the GUI thread until the
// content is finished.

#include <windowsx.h>

#include "platform/modal_panel.h"
#include "platform/raster_context.h"
#include "platform/windows/win32_editor_window.h"
#include "platform/windows/win32_window_class.h"
#include "platform/windows/utf8_wide.h"

namespace platform {

namespace {

LRESULT CALLBACK panelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Built on first use and shared by all panels. Each window created is reported to it in open() and
// each one gone in WM_NCDESTROY, so the two calls must stay paired.
windows_impl::WindowClass& panelClass() {
    static windows_impl::WindowClass windowClass(L"NimbraUpdatePanelModalCls", CS_HREDRAW | CS_VREDRAW, panelProcedure);
    return windowClass;
}

/// One showing of a panel: its window and the bitmap its content paints.
class ModalPanel {
public:
    ModalPanel(ModalPanelContent& content, std::unique_ptr<RasterBitmap> bitmap)
        : content_(content), bitmap_(std::move(bitmap)) {}
    ModalPanel(const ModalPanel&) = delete;
    ModalPanel& operator=(const ModalPanel&) = delete;
    // DestroyWindow sends WM_DESTROY and WM_NCDESTROY back into handle() before it returns, while
    // the members still exist. A window that went earlier has already set window_ to null.
    ~ModalPanel() {
        if (window_ != nullptr) DestroyWindow(window_);
    }

    bool open(HWND owner, const RECT& centreOn, std::string_view title, int cornerDiameter) {
        const int width = bitmap_->width();
        const int height = bitmap_->height();
        // Centred in screen pixels: over an area from 100 to 900, a panel 300 wide starts at 100 +
        // (800 - 300) / 2 = 350. A panel larger than the area sticks out evenly on both sides.
        const int left = centreOn.left + (centreOn.right - centreOn.left - width) / 2;
        const int top = centreOn.top + (centreOn.bottom - centreOn.top - height) / 2;
        const std::wstring wideTitle = toWide(title);
        window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, panelClass().name(), wideTitle.c_str(), WS_POPUP,
                                  left, top, width, height, owner, nullptr, windows_impl::ownModule(), nullptr);
        if (window_ == nullptr) return false;
        panelClass().windowCreated();
        // Messages sent during creation arrive before this pointer is stored, so panelProcedure
        // leaves them to the default handling.
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // The region excludes its right and bottom edges, hence the extra pixel. Once SetWindowRgn
        // succeeds the system owns the region; only after a failure is it ours to delete.
        if (HRGN region = CreateRoundRectRgn(0, 0, width + 1, height + 1, cornerDiameter, cornerDiameter)) {
            if (!SetWindowRgn(window_, region, FALSE)) DeleteObject(region);
        }
        // The picture must exist before the window shows, because present() draws nothing while
        // pixels_ is empty.
        redraw();
        ShowWindow(window_, SW_SHOW);
        SetForegroundWindow(window_);
        SetFocus(window_);
        UpdateWindow(window_);
        return true;
    }

    HWND window() const { return window_; }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case WM_PAINT: {
                PAINTSTRUCT paint{};
                if (HDC dc = BeginPaint(window_, &paint)) present(dc);
                EndPaint(window_, &paint);
                return 0;
            }
            case WM_ERASEBKGND:
                // Claims the background as erased: present() covers the whole panel, and erasing
                // first would flicker.
                return 1;
            case WM_MOUSEMOVE: {
                // A leave request is good for one WM_MOUSELEAVE only, so tracking_ is cleared
                // there and the next move asks again.
                if (!tracking_) {
                    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window_, 0};
                    tracking_ = TrackMouseEvent(&track) != FALSE;
                }
                if (content_.pointerMoved(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) redraw();
                return 0;
            }
            case WM_MOUSELEAVE:
                tracking_ = false;
                // A position outside the panel tells the content that the pointer has left, so it
                // can drop any hover state.
                if (content_.pointerMoved(-1, -1)) redraw();
                return 0;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
                SetFocus(window_);
                if (content_.leftPressed(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)) == ModalPanelContent::Press::drag) {
                    // Dragged as by a caption: the system's move loop follows the pointer.
                    ReleaseCapture();
                    // This returns only when the move ends, and the window may be destroyed
                    // meanwhile. The panel object itself outlives the call, since it sits further
                    // down this thread's stack in showModalPanel.
                    SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
                }
                if (window_ != nullptr) redraw();
                return 0;
            case WM_KEYDOWN:
                content_.keyPressed(static_cast<int>(wParam & 0xFF));
                return 0;
            case WM_CLOSE:
                // The default handling would destroy the window here; instead the content is told,
                // and the window goes when the nested loop ends.
                content_.dismissed();
                return 0;
            case WM_DESTROY:
                // With the host's window, or the editor closing: the panel is gone, so is the answer.
                if (!content_.finished()) content_.dismissed();
                return 0;
            case WM_NCDESTROY: {
                // The last message of the window: the pointer is cleared so that nothing reaches
                // the panel any more, and the null window_ ends the loop in showModalPanel. The
                // handle is kept aside for the default handling.
                SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
                panelClass().windowDestroyed();
                HWND gone = window_;
                window_ = nullptr;
                return DefWindowProcW(gone, message, wParam, lParam);
            }
            default:
                return DefWindowProcW(window_, message, wParam, lParam);
        }
    }

private:
    // Repaints the whole picture and leaves showing it to the next WM_PAINT. Clip and transform
    // are reset because the context is reused between paints. window_ must not be null:
    // InvalidateRect would then redraw every window on the screen.
    void redraw() {
        RasterContext& graphics = bitmap_->graphics();
        graphics.resetClip();
        graphics.resetWorldTransform();
        content_.paint(graphics);
        pixels_ = bitmap_->pixels();
        InvalidateRect(window_, nullptr, FALSE);
    }

    void present(HDC dc) {
        if (pixels_.empty()) return;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = bitmap_->width();
        // A negative height means the rows run from the top down; otherwise the picture would
        // appear upside down.
        info.bmiHeader.biHeight = -bitmap_->height();
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(bitmap_->width()), static_cast<DWORD>(bitmap_->height()), 0, 0,
                          0, static_cast<UINT>(bitmap_->height()), pixels_.data(), &info, DIB_RGB_COLORS);
    }

    ModalPanelContent& content_;
    std::unique_ptr<RasterBitmap> bitmap_;
    std::vector<uint32_t> pixels_;  ///< the last painted picture, as the window shows it
    HWND window_ = nullptr;
    bool tracking_ = false;
};

LRESULT CALLBACK panelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* panel = reinterpret_cast<ModalPanel*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (panel == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return panel->handle(message, wParam, lParam);
}

using DpiForWindow = UINT(WINAPI*)(HWND);
using DpiForSystem = UINT(WINAPI*)();

// Newer systems' calls, looked up so that the module loads where they are missing.
template <class Function>
Function user32Function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 == nullptr ? nullptr : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

}  // namespace

// Also works before the editor has a window, taking the monitor under the cursor instead. A DPI
// that cannot be found keeps the default of its field.
ModalPanelScreen modalPanelScreen(EditorWindow& editor) {
    EditorWindow::Impl& s = editor.impl();
    ModalPanelScreen screen;
    HMONITOR monitor = nullptr;
    if (s.window != nullptr) {
        monitor = MonitorFromWindow(s.window, MONITOR_DEFAULTTONEAREST);
    } else {
        POINT cursor{};
        GetCursorPos(&cursor);
        monitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY);
    }
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor != nullptr && GetMonitorInfoW(monitor, &info)) {
        // A difference, since monitors left of the primary one have negative coordinates: from
        // -1920 to 0 is 1920 wide.
        screen.workWidth = info.rcWork.right - info.rcWork.left;
        screen.workHeight = info.rcWork.bottom - info.rcWork.top;
    } else {
        screen.workWidth = GetSystemMetrics(SM_CXSCREEN);
        screen.workHeight = GetSystemMetrics(SM_CYSCREEN);
    }
    if (const auto forWindow = user32Function<DpiForWindow>("GetDpiForWindow"); forWindow && s.window != nullptr) {
        screen.resourceDpi = forWindow(s.window);
    }
    if (const auto forSystem = user32Function<DpiForSystem>("GetDpiForSystem")) {
        screen.screenDpi = forSystem();
    } else if (HDC dc = GetDC(nullptr)) {
        screen.screenDpi = GetDeviceCaps(dc, LOGPIXELSX);
        ReleaseDC(nullptr, dc);
    }
    return screen;
}

// True means the panel was shown, not what was answered. Every false return comes before the
// content is called at all.
bool showModalPanel(EditorWindow& editor, std::string_view title, int width, int height, int cornerDiameter,
                    ModalPanelContent& content) {
    EditorWindow::Impl& s = editor.impl();
    // Only one modal loop may be open, as the editor state has room for a single endModal.
    if (s.closing() || s.modals > 0) return false;
    if (width < 1 || height < 1 || width > 8192 || height > 8192) return false;
    if (!panelClass().ensureRegistered()) return false;
    std::unique_ptr<RasterBitmap> bitmap = RasterBitmap::create(width, height);
    if (!bitmap) return false;
    RECT editorArea{};
    GetWindowRect(s.window, &editorArea);
    {
        ModalPanel panel(content, std::move(bitmap));
        if (!panel.open(GetAncestor(s.window, GA_ROOT), editorArea, title, cornerDiameter)) return false;
        // Declared after the panel and so destroyed before it: endModal, which refers to the
        // panel, is cleared while the panel still exists.
        ModalScope modal(s, [&panel] {
            if (panel.window() != nullptr) DestroyWindow(panel.window());
        });
        s.runNestedLoop([&] { return content.finished() || panel.window() == nullptr; });
    }
    // Destroying the window has already dismissed unfinished content, so this acts only if it
    // still reports itself unfinished.
    if (!content.finished()) content.dismissed();
    if (!s.closing()) editor.focus();
    return true;
}

}  // namespace platform
