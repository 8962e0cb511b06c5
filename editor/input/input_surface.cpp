#include "editor/input/input_surface.h"

#include "editor/control_lock_release.h"
#include "plugin/plugin_instance.h"

namespace editor {

std::optional<int> WindowInputSurface::popupMenu(int x, int y, std::span<const platform::MenuItem> items) {
    ControlLockRelease release(instance_.controlLock);
    return window_.popupMenu(x, y, items);
}

void RepaintRequestSurface::invalidate() { instance_.requestRepaint(); }

}  // namespace editor
