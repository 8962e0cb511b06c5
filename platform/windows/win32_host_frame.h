#pragma once
// The host's frame window around the editor, and the frame colours asked of it.

#include <windows.h>

namespace platform::windows_impl {

/// Following the parents upwards from `window`: the one whose parent is the top-level window it
/// lies in (the root), or the last one reached when the chain ends first (the root itself when
/// `window` is one).
HWND hostFrameOf(HWND window);

/// Asks the desktop window manager for the editor's dark frame colours on the host's frame (dark
/// mode, caption, border and text colours); without the manager nothing happens.
void applyHostFrameColours(HWND frame);

}  // namespace platform::windows_impl
