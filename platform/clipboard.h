#pragma once
// The clipboard: text the editor offers to other programs.

#include <string_view>

namespace platform {

class EditorWindow;

/// Editor thread. Puts `utf8` on the clipboard (the CLIPBOARD selection) for as long as no other
/// program takes it. The editor serves it from its own loop, also while a popup menu or a message
/// box is open; when the editor closes while still holding it, the text is handed to a running
/// clipboard manager, waiting at most one second. Returns true when the clipboard is ours now.
/// On Windows the text goes to the system's clipboard as CF_UNICODETEXT and, in the system's code
/// page, as CF_TEXT, and stays there after the editor closes; true when both were set.
bool copyTextToClipboard(EditorWindow& window, std::string_view utf8);

}  // namespace platform
