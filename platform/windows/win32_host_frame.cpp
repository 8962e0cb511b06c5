/*
 * Finds the host's window around the editor by climbing the parent chain, and asks the desktop
 * window manager, loaded at run time, for fixed dark colours on it.
 */
#include "platform/windows/win32_host_frame.h"

namespace platform::windows_impl {

namespace {

using SetWindowAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

struct FrameAttribute {
    DWORD attribute;
    DWORD value;
};

// Dark mode (under its current number, then its earlier one), caption, border, text.
constexpr FrameAttribute kFrameAttributes[] = {
    {20, 1}, {19, 1}, {35, RGB(7, 10, 15)}, {34, RGB(22, 27, 34)}, {36, RGB(120, 130, 140)},
};

}  // namespace

HWND hostFrameOf(HWND window) {
    if (window == nullptr) return nullptr;
    HWND root = GetAncestor(window, GA_ROOT);
    // With window inside A, A inside B and B inside the root, this climbs to B, whose parent is
    // the root.
    for (HWND frame = window;;) {
        if (frame == root) return frame;
        HWND parent = GetAncestor(frame, GA_PARENT);
        if (parent == nullptr || parent == root) return frame;
        frame = parent;
    }
}

void applyHostFrameColours(HWND frame) {
    if (frame == nullptr) return;
    HMODULE library = LoadLibraryW(L"dwmapi.dll");
    if (library == nullptr) return;
    const auto set = reinterpret_cast<SetWindowAttribute>(
        reinterpret_cast<void*>(GetProcAddress(library, "DwmSetWindowAttribute")));
    if (set != nullptr) {
        // Results are ignored, so an attribute the system refuses does not stop the ones after it.
        for (const FrameAttribute& entry : kFrameAttributes) set(frame, entry.attribute, &entry.value, sizeof entry.value);
    }
    FreeLibrary(library);
}

}  // namespace platform::windows_impl
