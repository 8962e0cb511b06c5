#pragma once
#include <mutex>

namespace editor {

/// Gives up this thread's hold on the control lock for a scope and takes it back afterwards,
/// around the modal loops of menus and message boxes: those loops deliver messages (which take
/// the lock again on this thread) and the host's threads must not wait for a person. The message
/// that opens a modal holds the lock exactly once (each message takes it once, and modals open
/// only from a left press, which never arrives nested inside another message).
class ControlLockRelease {
public:
    explicit ControlLockRelease(std::recursive_mutex& lock) : lock_(lock) { lock_.unlock(); }
    ~ControlLockRelease() { lock_.lock(); }
    ControlLockRelease(const ControlLockRelease&) = delete;
    ControlLockRelease& operator=(const ControlLockRelease&) = delete;

private:
    std::recursive_mutex& lock_;
};

}  // namespace editor
