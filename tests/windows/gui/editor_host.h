#pragma once
// A small Windows host for the editor: a top-level window of its own, the plug-in loaded by name,
// effEditOpen with the window's handle and the host's own message loop, which also runs (through
// the host window's timer) while the plug-in's nested modal loops hold the thread.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/loaded_plugin.h"

namespace windows_gui_test {

/// The editor's client size.
inline constexpr int kEditorWidth = 1180;
inline constexpr int kEditorHeight = 740;

/// A visible top-level window that can hold the editor, with a 10 ms timer running `onTick`.
class HostWindow {
public:
    HostWindow();
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND handle() const { return window_; }
    /// Runs the loop until what was posted so far has been handled, and what that posted in
    /// turn (the characters TranslateMessage makes of posted keys).
    bool settle();
    /// Runs on the host's timer, also from inside the plug-in's modal loops; cleared by setting
    /// an empty function.
    std::function<void()> onTick;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window_ = nullptr;
    bool settled_ = false;
};

/// Runs the host's message loop (translate, dispatch) until `condition` holds or the patience
/// runs out; returns the condition's last answer.
bool pumpUntil(const std::function<bool()>& condition);

/// The editor's child window inside `host`, or null.
HWND editorChild(HWND host);
/// A window of this thread with the class name (a message box is "#32770", a menu "#32768").
HWND threadWindowOfClass(const wchar_t* className);

/// The editor's frame as it shows it (WM_PRINTCLIENT into a DIB): 0x00RRGGBB, rows top-down.
std::vector<uint32_t> printedFrame(HWND editor);
/// True when the picture holds any pixel that is not black.
bool anyLit(const std::vector<uint32_t>& pixels);

/// Posts a left click (press and release) at an editor point.
void postClick(HWND editor, int x, int y);
/// Posts a key press and release with its scan code, as the keyboard sends them, so that the
/// host loop's TranslateMessage makes the character.
void postKey(HWND editor, UINT virtualKey);

/// The clipboard's Unicode text, as UTF-8; empty when there is none.
std::string clipboardText();
/// The clipboard's 8-bit text as it is.
std::string clipboardNarrowText();

}  // namespace windows_gui_test
