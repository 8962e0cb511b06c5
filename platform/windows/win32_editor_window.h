#pragma once
// The editor window's state on Windows, shared by the window, its popup menu, the dialogs, the
// clipboard and the frame capture. Everything runs on the host's GUI thread, the thread that
// opened the window; only `invalidated` and the wake-up event are touched from other threads.

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>

#include "platform/vector_canvas.h"
#include "platform/windows/dib_canvas.h"
#include "platform/windows/dib_section.h"
#include "platform/window.h"
#include "platform/windows/win32_input.h"

namespace platform {

namespace windows_impl {

/// Left, top, right, bottom in window pixels.
struct PixelArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    /// The bounding box of both; an empty area adds nothing.
    PixelArea united(const PixelArea& other) const {
        if (other.empty()) return *this;
        if (empty()) return other;
        return PixelArea{left < other.left ? left : other.left, top < other.top ? top : other.top,
                         right > other.right ? right : other.right, bottom > other.bottom ? bottom : other.bottom};
    }
};


}  // namespace windows_impl

struct EditorWindow::Impl {
    static constexpr UINT_PTR kFrameTimerId = 1;
    static constexpr UINT kFramePeriodMs = 16;

    Impl(EditorWindowEvents& events, int width, int height) : events(events), width(width), height(height) {}

    EditorWindowEvents& events;
    EditorWindow* owner = nullptr;
    const int width;
    const int height;
    DWORD threadId = 0;  ///< the GUI thread that made the window

    // Any thread.
    std::atomic<bool> invalidated{true};
    HANDLE wakeEvent = nullptr;

    // GUI thread.
    HWND window = nullptr;  ///< null once destroyed, by close() or with the host's window
    bool quit = false;      ///< close() was called: nested loops end
    bool destroyDelivered = false;
    int depth = 0;                  ///< window procedure calls in progress on the stack
    bool closedFromInside = false;  ///< close() ran inside one of them: tell the events when they unwound
    int modals = 0;                 ///< modal loops open (menu, message box, panel, wait): input is held
    std::function<void()> endModal;  ///< ends the open modal loop from inside it (close())
    windows_impl::DibSection backBuffer;  ///< the frames are drawn into it
    std::unique_ptr<windows_impl::PaintCanvas> canvas;
    bool framePainted = false;  ///< the back buffer holds a whole frame
    bool paintedThisPeriod = false;  ///< a frame was painted since the last tick
    windows_impl::PixelArea presentArea;
    bool presentLimited = false;  ///< a limitPresent call of this paint replaced the whole frame
    windows_impl::InputTranslator input;

    /// The window procedure's body for this window.
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void deliver(const WindowMessage& message, VectorCanvas* canvas = nullptr);
    void deliverDestroy();
    /// Paints a frame into the back buffer now; `invalidateChange` marks its changed part for
    /// the next WM_PAINT to present.
    void paintFrame(bool invalidateChange);
    /// Paints when asked to and not yet painted in this frame period.
    void paintIfInvalidated();
    void present(HDC target, const RECT& area);
    /// Destroys the window (delivering destroy) and frees the back buffer.
    void destroyWindow();

    /// Runs messages until `done`, the window is gone or close() was called (`quit`); the wake-up
    /// event ends a wait early. A WM_QUIT met here is posted again for the host's own loop.
    /// Returns false when the loop ended other than by `done`.
    bool runNestedLoop(const std::function<bool()>& done);
    bool closing() const { return quit || window == nullptr; }
};

/// Holds the editor's input while a modal loop is open (scope).
class ModalScope {
public:
    /// `end` ends the modal's loop when the editor closes from inside it.
    ModalScope(EditorWindow::Impl& s, std::function<void()> end) : s_(s) {
        ++s_.modals;
        s_.endModal = std::move(end);
    }
    ~ModalScope() {
        --s_.modals;
        s_.endModal = nullptr;
        s_.input.resetClicks();
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    EditorWindow::Impl& s_;
};

namespace windows_impl {

/// The module (this DLL) the window classes are registered in.
HINSTANCE ownModule();

}  // namespace windows_impl

}  // namespace platform
