/*
 * Splits the wide command line and converts each argument to UTF-8.
 */
#include "host/program_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/windows/utf8_wide.h"

namespace host {

std::vector<std::string> programArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // If the split fails, argv is used as it came.
    if (!wide) return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(platform::toUtf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

}  // namespace host
