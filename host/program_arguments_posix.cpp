/*
 * Copies the arguments into strings, byte for byte.
 */
#include "host/program_arguments.h"

namespace host {

std::vector<std::string> programArguments(int argc, char** argv) { return {argv, argv + argc}; }

}  // namespace host
