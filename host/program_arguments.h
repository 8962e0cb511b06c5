#pragma once
// The program's command-line arguments as UTF-8, whatever the system hands to main.
#include <string>
#include <vector>

namespace host {

/// argv[0..argc) in UTF-8: argv itself where it is UTF-8 already (Linux); on Windows, where argv is
/// in the ANSI code page, the wide command line split by the system's rules and converted.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace host
