/*
 * Gives the Linux answers for install paths: fixed system-wide plug-in folders, program names
 * unchanged, plug-in names with ".so", and "/" as separator.
 */
#include "platform/install_places.h"

namespace platform {

std::string sharedVst2Folder() { return "/usr/lib/vst"; }

std::string sharedVst3Folder() { return "/usr/lib/vst3"; }

std::string programFileName(std::string_view name) { return std::string(name); }

std::string pluginFileName(std::string_view name) { return std::string(name) + ".so"; }

std::string_view pathSeparators() { return "/"; }

char preferredSeparator() { return '/'; }

}  // namespace platform
