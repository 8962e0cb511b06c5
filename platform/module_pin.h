#pragma once
// Keeping the plug-in's module loaded once it has work running on threads of its own or of the
// system (the relay ping, HTTP callbacks, watchers of started programs): a host may unload the
// plug-in right after effClose, and code still running in an unloaded module ends the host.

namespace platform {

/// Pins the module that holds this code until the process ends; later calls do nothing. Windows:
/// GetModuleHandleExW with GET_MODULE_HANDLE_EX_FLAG_PIN. Linux: nothing to do, the module is
/// linked with -z nodelete. Any thread but the audio thread.
void pinOwnModule();

}  // namespace platform
