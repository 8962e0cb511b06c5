#pragma once
// A window class of this module: registered on first need, unregistered when the module unloads
// unless a window of it may still exist (a class whose procedure is unloaded must not outlive it,
// and one with windows cannot be unregistered).

#include <windows.h>

#include <mutex>

namespace platform::windows_impl {

class WindowClass {
public:
    WindowClass(const wchar_t* name, UINT style, WNDPROC procedure) : name_(name), style_(style), procedure_(procedure) {}
    /// At module unload.
    ~WindowClass();
    WindowClass(const WindowClass&) = delete;
    WindowClass& operator=(const WindowClass&) = delete;

    /// Registers the class unless it is registered already; false when it cannot be.
    bool ensureRegistered();
    const wchar_t* name() const { return name_; }
    /// A window of the class was created, or went (WM_NCDESTROY).
    void windowCreated();
    void windowDestroyed();

private:
    const wchar_t* const name_;
    const UINT style_;
    const WNDPROC procedure_;
    std::mutex mutex_;
    bool registered_ = false;
    int windows_ = 0;
};

}  // namespace platform::windows_impl
