#pragma once
// The modal message box of the editor: a dialog above the host's window, with a title,
// an information icon, a text of several lines and a set of answer buttons.

#include <string_view>

namespace platform {

class EditorWindow;

/// The buttons a message box offers, left to right.
enum class MessageBoxButtons {
    yesNo,        ///< Yes, No
    yesNoCancel,  ///< Yes, No, Cancel
};

/// What the user answered.
enum class MessageBoxAnswer { yes, no, cancel };

/// Editor thread. Shows a modal dialog titled `title` (UTF-8) with `text` (UTF-8, lines end with
/// "\n", long lines wrap) and returns the answer. The dialog is a top-level window transient for
/// the host's top-level window, marked modal and above others, centred on the editor; it takes
/// the keyboard focus itself and works with or without a window manager. On Windows it is the
/// system's message box (information icon, topmost) owned by the host's top-level window, which
/// it disables meanwhile; the keys below hold there too.
///
/// Keys: Enter or Y answers Yes, N answers No; Escape answers No in the Yes/No set and Cancel in
/// the Yes/No/Cancel set (where C also answers Cancel). A click on a button answers it. Closing
/// the dialog through the window manager, the editor closing meanwhile (EditorWindow::close(),
/// or the host destroying its window) or a dialog that cannot be shown answers the same as
/// Escape. Afterwards the editor window has the keyboard focus again.
///
/// Messages, frame ticks and paints of the editor go on meanwhile, from inside this call: a
/// caller that wraps messages in a lock releases it around the call. The editor's own input
/// waits until the dialog is answered. Returns at once with the Escape answer when another
/// modal (a popup menu or a message box) is already open.
MessageBoxAnswer showMessageBox(EditorWindow& window, std::string_view title, std::string_view text,
                                MessageBoxButtons buttons);

}  // namespace platform
