// The popup menu: the system's own (TrackPopupMenu), whose modal loop still dispatches the
// editor's timer and paint messages.

#include "platform/windows/win32_editor_window.h"
#include "platform/windows/utf8_wide.h"

namespace platform {

std::optional<int> EditorWindow::popupMenu(int clientX, int clientY, std::span<const MenuItem> items) {
    Impl& s = *impl_;
    if (s.closing() || s.modals > 0 || items.empty()) return std::nullopt;
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return std::nullopt;
    // Commands are numbered by position (from 1: 0 is "dismissed"), whatever the items' ids are.
    UINT command = 0;
    for (const MenuItem& item : items) {
        ++command;
        if (item.separator) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            const std::wstring text = toWide(item.text);
            AppendMenuW(menu, MF_STRING | (item.checked ? MF_CHECKED : MF_UNCHECKED), command, text.c_str());
        }
    }
    POINT at{clientX, clientY};
    ClientToScreen(s.window, &at);
    SetForegroundWindow(s.window);
    UINT chosen = 0;
    {
        ModalScope modal(s, [] { EndMenu(); });
        chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON,
                                                  at.x, at.y, 0, s.window, nullptr));
    }
    DestroyMenu(menu);
    if (s.closing()) return std::nullopt;
    // The menu's loop may leave the window without a message to return to.
    PostMessageW(s.window, WM_NULL, 0, 0);
    if (chosen == 0 || chosen > items.size() || items[chosen - 1].separator) return std::nullopt;
    return items[chosen - 1].id;
}

}  // namespace platform
