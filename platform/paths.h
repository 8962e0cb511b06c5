#pragma once
// Where this module, the host program and the developer's scratch folder lie.

#include <string>

namespace platform {

/// Full path of the module file that holds the plug-in's code, found by the address of one of
/// its own functions (no reference is taken on the module); empty when it cannot be found.
std::string ownModulePath();

/// Full path of the host program's executable; empty when it cannot be read.
std::string hostExecutablePath();

/// The developer's scratch folder, $HOME/QuarryScratch (whether or not it exists); empty without
/// $HOME.
std::string developerFolder();

/// True when `path` names an existing file-system object of any kind.
bool pathExists(const std::string& path);

}  // namespace platform
