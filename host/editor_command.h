#pragma once

namespace host {

/// The editor subcommand; argv[1] is "editor". Both forms embed the plug-in's editor in a
/// top-level window on $DISPLAY as a DAW does.
/// - `editor [--in IN.wav] [--out OUT.wav] [--program N] [--plugin PATH]`: the editor for a person
///   to use, with IN.wav (or a generated demo signal) looped through the plug-in on a thread paced
///   in real time, the output dropped or written to OUT.wav, until the window is closed or Ctrl-C.
/// - `editor --screenshot FILE.png [--frames N] [--program N] [--theme N] [--advanced] [--plugin PATH]`:
///   runs N frames, saves the window as a PNG and closes the editor.
/// Exit code 0 on success.
int runEditorCommand(int argc, char** argv);

}  // namespace host
