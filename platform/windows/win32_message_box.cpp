// The message box: the system's own (MessageBoxW, information icon, topmost), owned by the
// editor's top-level window. Two thread hooks around it learn its window, so that the editor
// closing meanwhile can end it, and give it the keys of the other platform's box: Escape answers
// No in the Yes/No set (which the system's box ignores), C answers Cancel.

#include <cwchar>

#include "platform/message_box.h"
#include "platform/windows/win32_editor_window.h"
#include "platform/windows/utf8_wide.h"

namespace platform {

namespace {

struct OpenBox {
    MessageBoxButtons buttons;
    int escapeAnswer;
    HWND window = nullptr;
};

// The box of this thread being shown (the hooks are this thread's).
thread_local OpenBox* shownBox = nullptr;

bool isDialogWindow(HWND window) {
    wchar_t name[16] = {};
    return GetClassNameW(window, name, 16) > 0 && std::wcscmp(name, L"#32770") == 0;
}

LRESULT CALLBACK watchActivation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && shownBox != nullptr && shownBox->window == nullptr) {
        const auto window = reinterpret_cast<HWND>(wParam);
        if (isDialogWindow(window)) shownBox->window = window;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

int answerForKey(const OpenBox& box, WPARAM key) {
    switch (key) {
        case VK_ESCAPE: return box.escapeAnswer;
        case 'Y': return IDYES;
        case 'N': return IDNO;
        case 'C': return box.buttons == MessageBoxButtons::yesNoCancel ? IDCANCEL : 0;
        default: return 0;
    }
}

LRESULT CALLBACK filterKeys(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_DIALOGBOX && shownBox != nullptr && shownBox->window != nullptr) {
        const auto* message = reinterpret_cast<const MSG*>(lParam);
        if (message->message == WM_KEYDOWN &&
            (message->hwnd == shownBox->window || IsChild(shownBox->window, message->hwnd))) {
            if (const int answer = answerForKey(*shownBox, message->wParam); answer != 0) {
                EndDialog(shownBox->window, answer);
                return 1;
            }
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

MessageBoxAnswer answerOf(int result, int escapeAnswer) {
    switch (result == 0 ? escapeAnswer : result) {
        case IDYES: return MessageBoxAnswer::yes;
        case IDNO: return MessageBoxAnswer::no;
        default: return MessageBoxAnswer::cancel;
    }
}

}  // namespace

MessageBoxAnswer showMessageBox(EditorWindow& editor, std::string_view title, std::string_view text,
                                MessageBoxButtons buttons) {
    EditorWindow::Impl& s = editor.impl();
    const int escapeAnswer = buttons == MessageBoxButtons::yesNo ? IDNO : IDCANCEL;
    if (s.closing() || s.modals > 0 || shownBox != nullptr) return answerOf(escapeAnswer, escapeAnswer);
    OpenBox box{buttons, escapeAnswer};
    const DWORD thread = GetCurrentThreadId();
    HHOOK activation = SetWindowsHookExW(WH_CBT, watchActivation, nullptr, thread);
    HHOOK keys = SetWindowsHookExW(WH_MSGFILTER, filterKeys, nullptr, thread);
    const std::wstring wideTitle = toWide(title);
    const std::wstring wideText = toWide(text);
    const UINT style = MB_ICONINFORMATION | MB_TOPMOST | MB_SETFOREGROUND |
                       (buttons == MessageBoxButtons::yesNo ? MB_YESNO : MB_YESNOCANCEL);
    int result = 0;
    shownBox = &box;
    {
        ModalScope modal(s, [&box, escapeAnswer] {
            if (box.window != nullptr) EndDialog(box.window, escapeAnswer);
        });
        result = MessageBoxW(s.window, wideText.c_str(), wideTitle.c_str(), style);
    }
    shownBox = nullptr;
    if (keys != nullptr) UnhookWindowsHookEx(keys);
    if (activation != nullptr) UnhookWindowsHookEx(activation);
    if (s.closing()) return answerOf(escapeAnswer, escapeAnswer);
    editor.focus();
    return answerOf(result, escapeAnswer);
}

}  // namespace platform
