/*
 * Gives up the instance's control lock around the window's blocking calls, and turns a repaint
 * without a window into a request on the instance.
 */
#include "editor/input/input_surface.h"

#include "editor/control_lock_release.h"
#include "plugin/plugin_instance.h"
#include "update/maker_key.h"
#include "update/update_command.h"

namespace editor {

std::optional<int> WindowInputSurface::popupMenu(int x, int y, std::span<const platform::MenuItem> items) {
    ControlLockRelease release(instance_.controlLock);
    return window_.popupMenu(x, y, items);
}

void WindowInputSurface::runUpdateCommand() {
    {
        ControlLockRelease release(instance_.controlLock);
        NimbraUpdateShield::EditorUpdateDialogs dialogs(window_);
        NimbraUpdateShield::runUpdateCommand(instance_.updateClient, dialogs, NimbraUpdateShield::makerIdentity());
    }
    // Stands outside the inner block, so the release has ended and the lock is held again before
    // the instance's window is repainted.
    window_.invalidate();
}

void RepaintRequestSurface::invalidate() { instance_.requestRepaint(); }

}  // namespace editor
