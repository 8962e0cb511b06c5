// The clipboard: the text as CF_UNICODETEXT and, for programs that read only 8-bit text, as
// CF_TEXT in the system's code page. The system keeps it after the editor closes.

#include <cstring>

#include "platform/clipboard.h"
#include "platform/windows/win32_editor_window.h"
#include "platform/windows/utf8_wide.h"

namespace platform {

namespace {

// A movable global block holding `bytes` and a terminating zero of `terminator` bytes.
HGLOBAL globalCopy(const void* bytes, std::size_t size, std::size_t terminator) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size + terminator);
    if (block == nullptr) return nullptr;
    void* target = GlobalLock(block);
    if (target == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    if (size > 0) std::memcpy(target, bytes, size);
    std::memset(static_cast<char*>(target) + size, 0, terminator);
    GlobalUnlock(block);
    return block;
}

// Hands the block to the clipboard, which owns it once that succeeded.
bool offer(UINT format, HGLOBAL block) {
    if (block == nullptr) return false;
    if (SetClipboardData(format, block) != nullptr) return true;
    GlobalFree(block);
    return false;
}

std::string codePageText(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int length = static_cast<int>(wide.size());
    const int needed = WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string text(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), length, text.data(), needed, nullptr, nullptr);
    return text;
}

}  // namespace

bool copyTextToClipboard(EditorWindow& window, std::string_view utf8) {
    EditorWindow::Impl& s = window.impl();
    if (s.window == nullptr || !OpenClipboard(s.window)) return false;
    EmptyClipboard();
    const std::wstring wide = toWide(utf8);
    const std::string narrow = codePageText(wide);
    bool offered = offer(CF_UNICODETEXT, globalCopy(wide.data(), wide.size() * sizeof(wchar_t), sizeof(wchar_t)));
    offered = offer(CF_TEXT, globalCopy(narrow.data(), narrow.size(), 1)) && offered;
    CloseClipboard();
    return offered;
}

}  // namespace platform
