#pragma once
// The texts of one FEEDBACK report: the report JSON, the log row, the clipboard summary, the
// status line and the message. All pure; the values go in as they are, except the shield log,
// which the caller escapes for the JSON.

#include <string>
#include <string_view>

#include "diagnostics/cooldown.h"

namespace diagnostics {

inline constexpr std::string_view kHostText = "VST2 / VST3 Host DAW";
inline constexpr std::string_view kNoScreenshot = "None";
/// Where the message box says the report is when its file could not be written.
inline constexpr std::string_view kReportNotSaved = "nowhere (the report file could not be written)";

/// The facts a report is written from.
struct ReportFacts {
    std::string reportId;         ///< product name + "_" + "%Y%m%d_%H%M%S"
    std::string timestamp;        ///< "%Y-%m-%d %H:%M:%S", the same instant
    std::string productName;
    std::string productVersion;
    std::string screenshot;       ///< "screenshots/<id>.bmp", or "None"
    std::string shieldLog;        ///< the shield log's tail as read
    std::string shieldLogEscaped; ///< jsonEscape of it
    std::string stateText;        ///< JSON text; empty reads as {}
    std::string reportPath;       ///< the report JSON's full path, for the summary
};

/// Which wording the message uses.
enum class ReportVariant { normal, developer };

/// The report file, line by line.
std::string reportJson(const ReportFacts& facts);

/// One markdown table row for FEEDBACK_LOG.md.
std::string logRow(const ReportFacts& facts);

/// The markdown summary for the clipboard: the shield log's last 240 characters, the state text's
/// first 1400 with a pointer to the report when it is longer.
std::string clipboardSummary(const ReportFacts& facts);

/// What happened to the ping, decided before it runs.
std::string statusLine(const CooldownDecision& cooldown, bool relayConfigured);

/// The message box's text. `savedTo` is where the report is, as the user should read it; without
/// `clipboardSet` the clipboard line says that the summary is not there.
std::string messageText(ReportVariant variant, std::string_view status, std::string_view reportId,
                        std::string_view savedTo, bool clipboardSet = true);

inline constexpr std::string_view kClipboardFailedLine = "• The diagnostic summary could not be put on the Clipboard.\n";

}  // namespace diagnostics
