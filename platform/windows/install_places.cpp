/*
 * Fixed Windows answers for shared plug-in folders, file suffixes and path separators.
 */
#include "platform/install_places.h"

namespace platform {

std::string sharedVst2Folder() { return "C:\\Program Files\\VstPlugins"; }

std::string sharedVst3Folder() { return "C:\\Program Files\\Common Files\\VST3"; }

std::string programFileName(std::string_view name) { return std::string(name) + ".exe"; }

std::string pluginFileName(std::string_view name) { return std::string(name) + ".dll"; }

// Windows takes both slashes in paths; preferredSeparator gives the backslash alone.
std::string_view pathSeparators() { return "\\/"; }

char preferredSeparator() { return '\\'; }

}  // namespace platform
