#include "diagnostics/report_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace diagnostics;

ReportFacts sampleFacts() {
    ReportFacts f;
    f.reportId = "NimbraVerb_20261218_141503";
    f.timestamp = "2026-12-18 14:15:03";
    f.productName = "NimbraVerb";
    f.productVersion = "3.6.0";
    f.screenshot = "screenshots/NimbraVerb_20261218_141503.bmp";
    f.shieldLog = "[x] \"fault\"\n";
    f.shieldLogEscaped = "[x] \\\"fault\\\"\\n";
    f.stateText = "{}";
    f.reportPath = "/home/u/.config/NimbraAudio/Feedback/reports/NimbraVerb_20261218_141503.json";
    return f;
}

TEST(ReportTexts, ReportJsonHasItsLinesInOrder) {
    EXPECT_EQ(reportJson(sampleFacts()),
              "{\n"
              "  \"id\": \"NimbraVerb_20261218_141503\",\n"
              "  \"timestamp\": \"2026-12-18 14:15:03\",\n"
              "  \"plugin\": \"NimbraVerb\",\n"
              "  \"version\": \"3.6.0\",\n"
              "  \"category\": \"BUG REPORT\",\n"
              "  \"host\": \"VST2 / VST3 Host DAW\",\n"
              "  \"message\": \"Diagnostics snapshot captured from in-plugin FEEDBACK button\",\n"
              "  \"screenshot\": \"screenshots/NimbraVerb_20261218_141503.bmp\",\n"
              "  \"host_shield_log\": \"[x] \\\"fault\\\"\\n\",\n"
              "  \"state\": {}\n"
              "}\n");
    ReportFacts empty = sampleFacts();
    empty.stateText.clear();
    EXPECT_NE(reportJson(empty).find("  \"state\": {}\n}\n"), std::string::npos) << "empty state reads {}";
}

TEST(ReportTexts, LogRowLinksTheScreenshotOrSaysNone) {
    ReportFacts f = sampleFacts();
    EXPECT_EQ(logRow(f),
              "| 2026-12-18 14:15:03 | **NimbraVerb** v3.6.0 | `BUG REPORT` | Diagnostics snapshot captured | "
              "[screenshots/NimbraVerb_20261218_141503.bmp](screenshots/NimbraVerb_20261218_141503.bmp) | "
              "[View JSON](reports/NimbraVerb_20261218_141503.json) |\n");
    f.screenshot = "None";
    EXPECT_NE(logRow(f).find("| Diagnostics snapshot captured | None | [View JSON]"), std::string::npos);
    EXPECT_NE(reportJson(f).find("\"screenshot\": \"None\","), std::string::npos);
}

TEST(ReportTexts, SummaryCarriesTheCutLogAndState) {
    ReportFacts f = sampleFacts();
    EXPECT_EQ(
        clipboardSummary(f),
        "### Nimbra Audio Diagnostic Report (`NimbraVerb_20261218_141503`)\n"
        "- **Plugin**: NimbraVerb v3.6.0\n"
        "- **Timestamp**: 2026-12-18 14:15:03\n"
        "- **Host**: VST2 / VST3 Host DAW\n"
        "- **Local Report File**: `/home/u/.config/NimbraAudio/Feedback/reports/NimbraVerb_20261218_141503.json`\n"
        "- **Host Shield Log**: `[x] \"fault\"\n`\n\n"
        "**Describe what happened:**\n(Write a brief note here)\n\n"
        "<details><summary>Telemetry State Snapshot</summary>\n\n```json\n{}\n```\n</details>\n");

    f.shieldLog = std::string(100, 'a') + std::string(240, 'b');
    f.stateText = "{" + std::string(1398, 'x') + "}";  // exactly 1400: no cut
    std::string summary = clipboardSummary(f);
    EXPECT_NE(summary.find("Log**: `" + std::string(240, 'b') + "`\n"), std::string::npos);
    EXPECT_NE(summary.find("```json\n" + f.stateText + "\n```"), std::string::npos);

    f.stateText += "}";
    summary = clipboardSummary(f);
    EXPECT_NE(summary.find("```json\n" + f.stateText.substr(0, 1400) +
                           "\n... [Full JSON saved in NimbraVerb_20261218_141503.json]\n```"),
              std::string::npos);
}

TEST(ReportTexts, StatusLineFollowsTheCooldownAndTheRelay) {
    EXPECT_EQ(statusLine({true, 0}, true),
              "✓ Diagnostic ping sent privately to Nimbra Audio Engineering (12h rate-limited).\n");
    EXPECT_EQ(statusLine({true, 0}, false), "• Diagnostics saved locally & ready to paste anywhere with Ctrl+V.\n");
    EXPECT_EQ(statusLine({false, 43199}, true),
              "• Remote Telemetry Cooldown: Active (1 ping / 12h per machine — next auto-send in 11h 59m)\n");
    EXPECT_EQ(statusLine({false, 59}, false),
              "• Remote Telemetry Cooldown: Active (1 ping / 12h per machine — next auto-send in 0h 0m)\n");
}

TEST(ReportTexts, MessageTextPerVariant) {
    const std::string status = "• Diagnostics saved locally & ready to paste anywhere with Ctrl+V.\n";
    EXPECT_EQ(messageText(ReportVariant::normal, status, "NimbraVerb_1",
                          "~/.config/NimbraAudio/Feedback/reports/NimbraVerb_1.json"),
              "NIMBRA AUDIO // DIAGNOSTICS & FEEDBACK SHIELD\n\n"
              "✓ Full plugin state, telemetry & UI screenshot captured!\n"
              "✓ Diagnostic summary COPIED TO CLIPBOARD (Ctrl+V ready)!\n" +
                  status +
                  "• Report ID: NimbraVerb_1\n"
                  "• Saved to:  ~/.config/NimbraAudio/Feedback/reports/NimbraVerb_1.json\n\n"
                  "Open your local Reports folder now?\n"
                  "• [YES] : Open Local Reports Folder\n"
                  "• [NO]  : Return to DAW");
    EXPECT_EQ(messageText(ReportVariant::developer, status, "NimbraVerb_1", "feedback_inbox/reports/NimbraVerb_1.json"),
              "NIMBRA AUDIO // DIAGNOSTICS & FEEDBACK SHIELD\n\n"
              "✓ Plugin state snapshot, telemetry & UI screenshot captured!\n"
              "✓ Diagnostic summary copied to your Clipboard (Ctrl+V ready)!\n" +
                  status +
                  "• Report ID: NimbraVerb_1\n"
                  "• Saved to:  feedback_inbox/reports/NimbraVerb_1.json\n\n"
                  "Open local Reports folder & Dashboard now?\n"
                  "• [YES] : Open Local Reports Folder\n"
                  "• [NO]  : Return to DAW");
}

}  // namespace
