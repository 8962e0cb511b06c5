#pragma once
// The FEEDBACK report: in one go it writes the report JSON, the screenshot and a log row, puts a
// summary on the clipboard, starts the relay ping and tells the user in a message box.

#include <optional>
#include <string>
#include <string_view>

#include "diagnostics/report_texts.h"
#include "platform/frame_capture.h"

namespace diagnostics {

inline constexpr std::string_view kMessageBoxTitle = "Nimbra Feedback Shield";

/// What the report needs of the editor it runs in. Editor thread.
class ReportEditor {
public:
    /// The frame as it is on screen, or nothing.
    virtual std::optional<platform::FramePixels> framePixels() = 0;
    /// Puts the text on the clipboard; true when it is there.
    virtual bool copyToClipboard(std::string_view utf8) = 0;
    /// Shows the modal Yes/No message box; true when the user answered Yes.
    virtual bool askYesNo(std::string_view title, std::string_view text) = 0;

protected:
    ~ReportEditor() = default;
};

/// What one report was made of and what became of it.
struct ReportOutcome {
    ReportVariant variant = ReportVariant::normal;
    std::string feedbackFolder;  ///< empty when there is no application-data folder
    ReportFacts facts;
    std::string summary;
    std::string message;
    bool reportSaved = false;  ///< the report JSON was written
    bool clipboardSet = false;
    bool pingWorkerStarted = false;
    bool answeredYes = false;
};

/// Runs the whole report for a product and a state text (JSON; the FEEDBACK button passes "{}").
/// Every step is best effort: a file, folder, clipboard or process that fails is skipped and the
/// next step still runs; the message box is shown in every case. Editor thread; blocks while the
/// message box is open.
ReportOutcome writeDiagnosticReport(ReportEditor& editor, std::string_view productName,
                                    std::string_view productVersion, std::string_view stateText);

/// `path` as the user reads it: `shortName` in place of `folder` when it lies under it ("~" for the
/// home folder, "%APPDATA%" for the application-data folder).
std::string pathForDisplay(const std::string& path, const std::string& folder, const std::string& shortName);

/// `path` as the report's message box shows it: with this system's short folder name
/// (platform::shortFolderForDisplay).
std::string displayedPath(const std::string& path);

}  // namespace diagnostics
