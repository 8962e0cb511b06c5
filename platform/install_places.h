#pragma once
// Where plug-ins and their programs are installed on this system, and how its file names and
// paths are formed. Any thread.

#include <string>
#include <string_view>

namespace platform {

/// The system's shared VST 2 folder: /usr/lib/vst on Linux, C:\Program Files\VstPlugins on Windows.
std::string sharedVst2Folder();

/// The system's shared VST 3 folder: /usr/lib/vst3 on Linux, C:\Program Files\Common Files\VST3 on
/// Windows.
std::string sharedVst3Folder();

/// The file name of the program called `name`: the name itself on Linux, `name` + ".exe" on Windows.
std::string programFileName(std::string_view name);

/// The file name of the plug-in module called `name`: `name` + ".so" on Linux, + ".dll" on Windows.
std::string pluginFileName(std::string_view name);

/// The characters that separate the folders of a path: "/" on Linux, "\" and "/" on Windows.
std::string_view pathSeparators();

/// The separator this system writes between folders: '/' on Linux, '\' on Windows.
char preferredSeparator();

}  // namespace platform
