#pragma once
// The editor's report command: what the FEEDBACK button of the vector frame and the report
// button of the raster frame run.

#include <string_view>

struct PluginInstance;

namespace editor {

class InputSurface;

/// The state text the report buttons pass.
inline constexpr std::string_view kFeedbackStateText = "{}";

/// Runs the diagnostic report for the instance with the state text "{}": the screenshot of the
/// frame on screen, the files, the clipboard summary, the relay ping and the message box, which
/// is shown with the control lock released. Editor thread, inside a left-press message that
/// holds the control lock; does nothing without a window at hand (a key the host forwards).
void runFeedbackReport(PluginInstance& instance, InputSurface& surface);

}  // namespace editor
