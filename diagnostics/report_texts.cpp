/*
 * Renders one set of report facts as JSON, a markdown table row and a clipboard summary, and words
 * the ping status and the message for the user. The functions work on their arguments alone, so
 * outcomes such as the cooldown decision or a failed clipboard copy must be passed in. The report
 * ID ties the outputs together: the row links to the JSON file named after it and a shortened
 * summary points there too. messageText takes the line that statusLine makes and relies on its
 * closing line feed.
 */
#include "diagnostics/report_texts.h"

#include <cstdio>

#include "diagnostics/text_cuts.h"

namespace diagnostics {

namespace {

constexpr std::size_t kSummaryLogCharacters = 240;
constexpr std::size_t kSummaryStateCharacters = 1400;

// An empty text would leave the "state" key without a value and make the whole report invalid
// JSON.
std::string stateOrEmptyObject(const std::string& state) { return state.empty() ? "{}" : state; }

}  // namespace

std::string reportJson(const ReportFacts& f) {
    std::string json = "{\n";
    json += "  \"id\": \"" + f.reportId + "\",\n";
    json += "  \"timestamp\": \"" + f.timestamp + "\",\n";
    json += "  \"plugin\": \"" + f.productName + "\",\n";
    json += "  \"version\": \"" + f.productVersion + "\",\n";
    json += "  \"category\": \"BUG REPORT\",\n";
    json += "  \"host\": \"" + std::string(kHostText) + "\",\n";
    json += "  \"message\": \"Diagnostics snapshot captured from in-plugin FEEDBACK button\",\n";
    json += "  \"screenshot\": \"" + f.screenshot + "\",\n";
    json += "  \"host_shield_log\": \"" + f.shieldLogEscaped + "\",\n";
    // No quotes here: the state is itself JSON and becomes a nested value, so it has to be well
    // formed for the report to parse.
    json += "  \"state\": " + stateOrEmptyObject(f.stateText) + "\n";
    json += "}\n";
    return json;
}

std::string logRow(const ReportFacts& f) {
    // A path serves as both link text and target, while "None" stays plain text so the row holds
    // no dead link.
    const std::string screenshotCell =
        f.screenshot == kNoScreenshot ? std::string(kNoScreenshot) : "[" + f.screenshot + "](" + f.screenshot + ")";
    return "| " + f.timestamp + " | **" + f.productName + "** v" + f.productVersion +
           " | `BUG REPORT` | Diagnostics snapshot captured | " + screenshotCell + " | [View JSON](reports/" +
           f.reportId + ".json) |\n";
}

std::string clipboardSummary(const ReportFacts& f) {
    std::string text = "### Nimbra Audio Diagnostic Report (`" + f.reportId + "`)\n";
    text += "- **Plugin**: " + f.productName + " v" + f.productVersion + "\n";
    text += "- **Timestamp**: " + f.timestamp + "\n";
    text += "- **Host**: " + std::string(kHostText) + "\n";
    text += "- **Local Report File**: `" + f.reportPath + "`\n";
    // Takes the raw log, not the escaped copy, because this text is markdown and not a JSON
    // string.
    text += "- **Host Shield Log**: `" + std::string(lastCharacters(f.shieldLog, kSummaryLogCharacters)) + "`\n\n";
    text += "**Describe what happened:**\n(Write a brief note here)\n\n";
    text += "<details><summary>Telemetry State Snapshot</summary>\n\n```json\n";
    const std::string_view state = firstCharacters(f.stateText, kSummaryStateCharacters);
    text += state;
    // The cut is a prefix of the state text, so a smaller byte size means that something was left
    // out. A state of exactly 1400 characters gets no pointer.
    if (state.size() < f.stateText.size()) text += "\n... [Full JSON saved in " + f.reportId + ".json]";
    text += "\n```\n</details>\n";
    return text;
}

std::string statusLine(const CooldownDecision& cooldown, bool relayConfigured) {
    if (cooldown.allowed) {
        return relayConfigured
                   ? "✓ Diagnostic ping sent privately to Nimbra Audio Engineering (12h rate-limited).\n"
                   : "• Diagnostics saved locally & ready to paste anywhere with Ctrl+V.\n";
    }
    char line[200];
    // Whole hours, then the whole minutes of the rest: 5000 s gives 1h, and the remaining 1400 s
    // give 23m. Seconds are dropped, so 59 s reads 0h 0m.
    std::snprintf(line, sizeof line,
                  "• Remote Telemetry Cooldown: Active (1 ping / 12h per machine — next auto-send in %dh %dm)\n",
                  static_cast<int>(cooldown.remainingSeconds / 3600),
                  static_cast<int>(cooldown.remainingSeconds % 3600 / 60));
    return line;
}

std::string messageText(ReportVariant variant, std::string_view status, std::string_view reportId,
                        std::string_view savedTo, bool clipboardSet) {
    std::string text = "NIMBRA AUDIO // DIAGNOSTICS & FEEDBACK SHIELD\n\n";
    const bool developer = variant == ReportVariant::developer;
    text += developer ? "✓ Plugin state snapshot, telemetry & UI screenshot captured!\n"
                      : "✓ Full plugin state, telemetry & UI screenshot captured!\n";
    // The failure line comes before the choice of variant, so neither wording can claim a copy
    // that was not made.
    if (!clipboardSet) text += kClipboardFailedLine;
    else if (developer) text += "✓ Diagnostic summary copied to your Clipboard (Ctrl+V ready)!\n";
    else text += "✓ Diagnostic summary COPIED TO CLIPBOARD (Ctrl+V ready)!\n";
    // Nothing is added between the status and the next bullet, so the status must bring its own
    // line feed.
    text += status;
    text += "• Report ID: ";
    text += reportId;
    text += "\n• Saved to:  ";
    text += savedTo;
    text += variant == ReportVariant::developer ? "\n\nOpen local Reports folder & Dashboard now?\n"
                                                : "\n\nOpen your local Reports folder now?\n";
    text += "• [YES] : Open Local Reports Folder\n• [NO]  : Return to DAW";
    return text;
}

}  // namespace diagnostics
