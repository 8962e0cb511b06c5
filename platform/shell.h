#pragma once
// What the desktop does for the plug-in: open a web page or a folder, and start a program with the
// user's elevation. Any thread but the audio thread.

#include <string>
#include <vector>

namespace platform {

/// Opens `target`, a web address or a folder, with the desktop's handler: xdg-open on Linux,
/// ShellExecuteW "open" on Windows. The caller decides what may be opened (a web address must be
/// checked to be one). True when the handler took it; its own failure to show it is not reported.
bool openWithDesktop(const std::string& target);

/// Starts `program` with `arguments` (each arrives as one argument), asking for elevation first:
/// through pkexec on Linux, ShellExecuteW "runas" on Windows. When elevation is refused or
/// dismissed (pkexec answers 126 or 127; the shell fails, ERROR_CANCELLED among others) or cannot
/// be asked for, the program is started again without it. Nobody waits for the program.
void startElevatedOrPlain(const std::string& program, const std::vector<std::string>& arguments);

/// The program that runs the developer's Python scripts: "python3" on Linux, "python" on Windows.
std::string pythonInterpreter();

}  // namespace platform
