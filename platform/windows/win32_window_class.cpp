/*
 * Guards the registered flag and the count of open windows with one mutex, so that the destructor
 * unregisters the class only when it had been registered and each counted window has gone.
 */
#include "platform/windows/win32_window_class.h"

#include "platform/windows/win32_editor_window.h"

namespace platform::windows_impl {

WindowClass::~WindowClass() {
    std::lock_guard lock(mutex_);
    if (registered_ && windows_ == 0) UnregisterClassW(name_, ownModule());
}

bool WindowClass::ensureRegistered() {
    std::lock_guard lock(mutex_);
    if (registered_) return true;
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.style = style_;
    description.lpfnWndProc = procedure_;
    description.hInstance = ownModule();
    description.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    description.lpszClassName = name_;
    // A class left registered by an earlier load of this module at the same address is ours too.
    registered_ = RegisterClassExW(&description) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return registered_;
}

void WindowClass::windowCreated() {
    std::lock_guard lock(mutex_);
    ++windows_;
}

// Must pair with one earlier windowCreated(): a count that does not return to zero keeps the
// destructor from unregistering the class.
void WindowClass::windowDestroyed() {
    std::lock_guard lock(mutex_);
    --windows_;
}

}  // namespace platform::windows_impl
