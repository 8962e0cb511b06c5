/*
 * Runs the diagnostic report for an open editor by handing the report writer an adapter over the
 * plugin instance and its window. The adapter answers the writer's requests for frame pixels, the
 * clipboard and a yes/no question through the platform layer. It holds plain references and lives
 * on the stack for the length of one call.
 */
#include "editor/feedback_command.h"

#include "diagnostics/diagnostic_report.h"
#include "editor/control_lock_release.h"
#include "editor/input/input_surface.h"
#include "platform/clipboard.h"
#include "platform/message_box.h"
#include "plugin/plugin_instance.h"

namespace editor {

namespace {

/// The report's view of the open editor window.
class WindowReportEditor final : public diagnostics::ReportEditor {
public:
    WindowReportEditor(PluginInstance& instance, platform::EditorWindow& window)
        : instance_(instance), window_(window) {}

    std::optional<platform::FramePixels> framePixels() override { return platform::captureFramePixels(window_); }
    bool copyToClipboard(std::string_view utf8) override { return platform::copyTextToClipboard(window_, utf8); }
    bool askYesNo(std::string_view title, std::string_view text) override {
        // Needs its name: it lives until the return expression has been evaluated, so it spans the
        // whole time the box is open. An unnamed temporary would end before the box appeared.
        ControlLockRelease release(instance_.controlLock);
        return platform::showMessageBox(window_, title, text, platform::MessageBoxButtons::yesNo) ==
               platform::MessageBoxAnswer::yes;
    }

private:
    PluginInstance& instance_;
    platform::EditorWindow& window_;
};

}  // namespace

void runFeedbackReport(PluginInstance& instance, InputSurface& surface) {
    platform::EditorWindow* window = surface.window();
    if (window == nullptr) return;
    WindowReportEditor editor(instance, *window);
    diagnostics::writeDiagnosticReport(editor, instance.reportIdentity.productName,
                                       instance.reportIdentity.productVersion, kFeedbackStateText);
}

}  // namespace editor
