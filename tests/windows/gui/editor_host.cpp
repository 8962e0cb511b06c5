/*
 * Plays the host's side of the editor tests: it owns a top-level window, pumps the thread's
 * messages, posts mouse and key input, and reads back frames and clipboard text. Input is only
 * queued by the post functions, so it takes effect when pumpUntil or settle runs the loop. The
 * window procedure finds its HostWindow through the window's user data, which links the loop to
 * the settled flag and the tick function.
 */
#include "tests/windows/gui/editor_host.h"

#include <chrono>
#include <cwchar>

#include "tests/support/wait_until.h"
#include "tests/windows/canvas/dib_section.h"

namespace windows_gui_test {

namespace {

constexpr const wchar_t* kHostClass = L"NimbraTestHostWindow";
constexpr UINT_PTR kTickTimer = 7;
// Posted behind the test's messages; wParam counts the rounds still to go.
constexpr UINT kSettle = WM_APP + 1;

// Packs x into the low and y into the high 16 bits, as mouse messages expect: (185, 600) becomes
// 0x025800B9.
LPARAM point(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

std::string utf8Of(const wchar_t* wide) {
    const int needed = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    // The count includes the terminator, so 1 means an empty string and 0 a failed conversion;
    // both give empty text.
    if (needed <= 1) return {};
    std::string text(static_cast<size_t>(needed - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), needed, nullptr, nullptr);
    return text;
}

}  // namespace

HostWindow::HostWindow() {
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = procedure;
    description.hInstance = GetModuleHandleW(nullptr);
    description.lpszClassName = kHostClass;
    RegisterClassExW(&description);  // already registered by an earlier test: fine
    RECT frame{0, 0, kEditorWidth, kEditorHeight};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    window_ = CreateWindowExW(0, kHostClass, L"Test host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    // Messages sent during creation arrive before this pointer is set; the procedure then sees
    // null and leaves them to DefWindowProcW.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetTimer(window_, kTickTimer, 10, nullptr);
}

HostWindow::~HostWindow() {
    if (window_ != nullptr) {
        // Cleared first, so that messages sent during destruction no longer reach this object.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

LRESULT CALLBACK HostWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* host = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (host != nullptr && message == kSettle) {
        if (wParam == 0) {
            host->settled_ = true;
        } else {
            // Reposting puts the next round behind whatever the earlier messages queued. With
            // settle's count of 1, a posted key-down is translated and its character queued, round
            // 1 goes by, the character is handled, and round 0 sets the flag.
            PostMessageW(window, kSettle, wParam - 1, 0);
        }
        return 0;
    }
    // Any loop on this thread that dispatches messages gets here, which is how a tick can run
    // inside a nested modal loop.
    if (host != nullptr && message == WM_TIMER && wParam == kTickTimer) {
        if (host->onTick) {
            // A tick may clear or replace the function it runs in.
            const std::function<void()> tick = host->onTick;
            tick();
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool HostWindow::settle() {
    settled_ = false;
    PostMessageW(window_, kSettle, 1, 0);
    return pumpUntil([this] { return settled_; });
}

bool pumpUntil(const std::function<bool()>& condition) {
    const auto limit = std::chrono::steady_clock::now() + testing_support::kPatience;
    while (!condition()) {
        // Asks once more at the deadline, since the last message handled may have made the
        // condition true.
        if (std::chrono::steady_clock::now() > limit) return condition();
        MSG message;
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
            continue;
        }
        // The 20 ms limit lets a condition that changes without any message, such as one set by
        // another thread, be checked again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

HWND editorChild(HWND host) { return FindWindowExW(host, nullptr, L"NimbraVerbEditorClass", nullptr); }

HWND threadWindowOfClass(const wchar_t* className) {
    struct Search {
        const wchar_t* name;
        HWND found;
    } search{className, nullptr};
    // Visits the thread's top-level windows until the callback returns FALSE; hidden ones are
    // passed over, so a window counts as up only once it is shown.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (std::wcscmp(name, s->name) != 0 || !IsWindowVisible(window)) return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<uint32_t> printedFrame(HWND editor) {
    std::vector<uint32_t> pixels;
    canvas_test::DibSection copy(kEditorWidth, kEditorHeight);
    // A reply of 0 to the print request means no frame was drawn, and the caller gets an empty
    // vector, which anyLit reports as unlit.
    if (copy.pixels() == nullptr ||
        SendMessageW(editor, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(copy.dc()), PRF_CLIENT) == 0) {
        return pixels;
    }
    GdiFlush();
    pixels.assign(copy.pixels(), copy.pixels() + kEditorWidth * kEditorHeight);
    // The top byte carries no colour; left in, it would make black pixels count as lit.
    for (uint32_t& pixel : pixels) pixel &= 0x00FFFFFFu;
    return pixels;
}

bool anyLit(const std::vector<uint32_t>& pixels) {
    for (uint32_t pixel : pixels) {
        if (pixel != 0) return true;
    }
    return false;
}

void postClick(HWND editor, int x, int y) {
    // The move comes first, so the editor has the pointer at the control before the button goes
    // down.
    PostMessageW(editor, WM_MOUSEMOVE, 0, point(x, y));
    PostMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, point(x, y));
    PostMessageW(editor, WM_LBUTTONUP, 0, point(x, y));
}

void postKey(HWND editor, UINT virtualKey) {
    const UINT scan = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    PostMessageW(editor, WM_KEYDOWN, virtualKey, static_cast<LPARAM>(1 | (scan << 16)));
    // Bits 0 to 15 hold the repeat count and 16 to 23 the scan code; a release also sets bits 30
    // and 31, for a key that was down and is going up. Scan code 3 gives 0x00030001 on press and
    // 0xC0030001 on release.
    PostMessageW(editor, WM_KEYUP, virtualKey, static_cast<LPARAM>(1 | (scan << 16) | (3u << 30)));
}

std::string clipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            // The clipboard owns this memory, so the text is copied out before unlocking and
            // closing.
            text = utf8Of(wide);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

std::string clipboardNarrowText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return text;
    // Windows converts between its text formats on request, so this can succeed even when only
    // Unicode text was placed.
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const auto* narrow = static_cast<const char*>(GlobalLock(data))) {
            text = narrow;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace windows_gui_test
