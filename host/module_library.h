#pragma once
// Loading a plug-in module the way a host does: dlopen on Linux, LoadLibrary on Windows.
#include <string>

namespace host {

/// The loaded module, or null with `error` set.
void* openModule(const std::string& path, std::string& error);
/// The address of an exported name, or null.
void* moduleSymbol(void* module, const char* name);
void closeModule(void* module);
/// The folder of the running program, empty when unknown.
std::string executableFolder();
/// The plug-in file's name on this system.
const char* pluginFileName();

}  // namespace host
