#pragma once
// Keeping the plug-in's DLL loaded once it has work running on threads of its own or of the
// system (HTTP callbacks, watchers of started programs): a host may unload the plug-in right after
// effClose, and code still running in an unloaded DLL ends the host. This is what linking with
// -z nodelete does for the Linux build.

namespace platform {

/// Pins the module that holds this code until the process ends; later calls do nothing. Any
/// thread but the audio thread.
void pinOwnModule();

}  // namespace platform
