// The editor subcommand needs a window system and PNG output, which this build of the host tool
// does not have; render and info work as everywhere.
#include <cstdio>

#include "host/editor_command.h"

namespace host {

int runEditorCommand(int, char**) {
    std::fprintf(stderr, "nimbraverb: the editor command is not available in this build (render and info are)\n");
    return 2;
}

}  // namespace host
