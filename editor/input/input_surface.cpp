#include "editor/input/input_surface.h"

#include "plugin/plugin_instance.h"
#include "update/maker_key.h"
#include "update/update_command.h"

namespace editor {

namespace {

// Gives up this thread's hold on the control lock for a scope and takes it back afterwards.
// The message that opens a menu holds it exactly once (each message takes it once, and menus
// open only from a left press, which never arrives nested inside another message).
class ControlLockRelease {
public:
    explicit ControlLockRelease(std::recursive_mutex& lock) : lock_(lock) { lock_.unlock(); }
    ~ControlLockRelease() { lock_.lock(); }
    ControlLockRelease(const ControlLockRelease&) = delete;
    ControlLockRelease& operator=(const ControlLockRelease&) = delete;

private:
    std::recursive_mutex& lock_;
};

}  // namespace

std::optional<int> WindowInputSurface::popupMenu(int x, int y, std::span<const platform::MenuItem> items) {
    ControlLockRelease release(instance_.controlLock);
    return window_.popupMenu(x, y, items);
}

void WindowInputSurface::runUpdateCommand() {
    {
        ControlLockRelease release(instance_.controlLock);
        NimbraUpdateShield::EditorUpdateDialogs dialogs(window_);
        NimbraUpdateShield::runUpdateCommand(instance_.updateClient, dialogs, NimbraUpdateShield::makerPublicKey());
    }
    window_.invalidate();
}

void RepaintRequestSurface::invalidate() { instance_.requestRepaint(); }

}  // namespace editor
