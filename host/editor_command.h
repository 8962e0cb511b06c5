#pragma once

namespace host {

/// `editor --screenshot FILE.png [--frames N] [--program N] [--theme N] [--advanced] [--plugin PATH]`:
/// embeds the plug-in's editor in a top-level window on $DISPLAY as a DAW does, runs N frames,
/// saves the window as a PNG and closes the editor. argv[1] is "editor". Exit code 0 on success.
int runEditorCommand(int argc, char** argv);

}  // namespace host
