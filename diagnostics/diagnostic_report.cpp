/*
 * Runs one feedback report from start to finish on the calling thread. It first fills a single set
 * of facts (stamps, state text, screenshot name, shield log, report path), then makes the JSON,
 * the log row and the clipboard summary from them. After that it settles the cooldown, hands the
 * ping to a worker and asks the user whether to open the reports. An empty feedback folder is the
 * signal that nothing can be saved; the steps that need no folder run all the same.
 */
#include "diagnostics/diagnostic_report.h"

#include <filesystem>

#include "diagnostics/cooldown.h"
#include "diagnostics/machine_identifier.h"
#include "diagnostics/relay_address.h"
#include "diagnostics/relay_ping.h"
#include "diagnostics/screenshot_bmp.h"
#include "diagnostics/shield_log_tail.h"
#include "diagnostics/text_cuts.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/install_places.h"
#include "platform/local_time.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "platform/utf8_path.h"

namespace diagnostics {

namespace {

constexpr std::string_view kDashboardPage = "http://127.0.0.1:7865/";

// Gives an empty string when formatting fails; the report id is then just the product name and an
// underscore.
std::string localTime(int64_t now, const char* format) {
    char text[64];
    return platform::formatLocalTime(now, text, sizeof text, format) > 0 ? std::string(text) : std::string();
}

// The folders of one report; existing ones and failures alike are passed over.
void createReportFolders(const std::string& appData, const std::string& feedbackFolder) {
    // Parents are made before the folders inside them. The application-data folder is made for the
    // developer variant too, although its feedback folder lies elsewhere.
    if (!appData.empty()) {
        platform::createFolder(appData.c_str());
        platform::createFolder((appData + "/NimbraAudio").c_str());
    }
    if (feedbackFolder.empty()) return;
    platform::createFolder(feedbackFolder.c_str());
    platform::createFolder((feedbackFolder + "/reports").c_str());
    platform::createFolder((feedbackFolder + "/screenshots").c_str());
}

bool writeText(const std::string& path, const std::string& text) {
    return platform::replaceFile(path.c_str(), text.data(), text.size());
}

// The ping runs on its own; only the decision is the report's.
bool startPing(const ReportFacts& facts, bool developer, const CooldownDecision& cooldown, const std::string& relay) {
    PingRecord record;
    record.productName = facts.productName;
    record.productVersion = facts.productVersion;
    record.hostText = std::string(kHostText);
    record.relayAddress = relay;
    record.reportId = facts.reportId;
    record.shieldLogEscaped = facts.shieldLogEscaped;
    record.developer = developer;
    record.pingAllowed = cooldown.allowed;
    // A developer's press starts the worker even when the cooldown refuses or no relay is set; the
    // record carries both facts along so that the worker can tell.
    if (!(record.pingAllowed && !record.relayAddress.empty()) && !record.developer) return false;  // nothing to send
    // Read only once a worker is certain to be needed, so a press that sends nothing does not
    // query the machine.
    record.machineId = machineIdentifier();
    return startPingWorker(std::move(record));
}

// Opens the reports folder for both variants; the developer variant also starts the dashboard
// script and opens its page. Nothing waits for the script, and failures are not reported.
void openReportsFolder(const ReportOutcome& outcome, const std::string& developerFolder) {
    if (!outcome.feedbackFolder.empty())
        platform::openWithDesktop(outcome.feedbackFolder + "/reports");
    if (outcome.variant != ReportVariant::developer) return;
    platform::startDetachedProcess({platform::pythonInterpreter(), developerFolder + "/scripts/feedback_dashboard.py"});
    platform::openWithDesktop(std::string(kDashboardPage));
}

}  // namespace

std::string displayedPath(const std::string& path) {
    const platform::ShortFolder shortFolder = platform::shortFolderForDisplay();
    return pathForDisplay(path, shortFolder.folder, shortFolder.name);
}

// Shortens only at a whole folder name: with folder "/home/me" and short name "~",
// "/home/me/a.json" becomes "~/a.json", but "/home/media/a.json" stays because the character after
// the prefix is no separator. A folder made only of separators is refused, as "/" would otherwise
// count as a prefix of absolute paths. A path equal to the folder also stays as it is.
std::string pathForDisplay(const std::string& path, const std::string& folder, const std::string& shortName) {
    const std::string_view separators = platform::pathSeparators();
    if (folder.empty() || folder.find_first_not_of(separators) == std::string::npos || !path.starts_with(folder) ||
        path.size() <= folder.size() || separators.find(path[folder.size()]) == std::string_view::npos) {
        return path;
    }
    return shortName + path.substr(folder.size());
}

ReportOutcome writeDiagnosticReport(ReportEditor& editor, std::string_view productName,
                                    std::string_view productVersion, std::string_view stateText) {
    ReportOutcome outcome;
    ReportFacts& facts = outcome.facts;
    // One reading of the clock for both stamps, so that they always show the same second.
    const int64_t now = platform::unixTimeSeconds();
    facts.productName = std::string(productName);
    facts.productVersion = std::string(productVersion);
    facts.reportId = facts.productName + "_" + localTime(now, "%Y%m%d_%H%M%S");
    facts.timestamp = localTime(now, "%Y-%m-%d %H:%M:%S");
    facts.stateText = std::string(stateText);

    const std::string developerFolder = platform::developerFolder();
    // A configured developer folder that does not exist falls back to the normal variant.
    const bool developer = !developerFolder.empty() && platform::pathExists(developerFolder);
    outcome.variant = developer ? ReportVariant::developer : ReportVariant::normal;
    const std::string appData = platform::appDataFolder();
    // Without either folder this stays empty, and the screenshot, the JSON and the log row are
    // skipped.
    if (developer) outcome.feedbackFolder = developerFolder + "/feedback_inbox";
    else if (!appData.empty()) outcome.feedbackFolder = appData + "/NimbraAudio/Feedback";
    createReportFolders(appData, outcome.feedbackFolder);
    const std::string& folder = outcome.feedbackFolder;

    // Replaced only when a frame was available and its file was written, so the report never names
    // a picture that is missing. The name kept is relative to the feedback folder, while the file
    // is written under the full path.
    facts.screenshot = std::string(kNoScreenshot);
    if (!folder.empty()) {
        const std::string screenshot = "screenshots/" + facts.reportId + ".bmp";
        const std::optional<platform::FramePixels> frame = editor.framePixels();
        if (frame && captureScreenshot(*frame, folder + "/" + screenshot)) facts.screenshot = screenshot;
    }

    facts.shieldLog = readShieldLogTail();
    // Escaped here because the ping body inserts this text between quotes as it stands.
    facts.shieldLogEscaped = jsonEscape(facts.shieldLog);
    const std::string reportName = "reports/" + facts.reportId + ".json";
    // Written the system's way, as the user copies it from the summary.
    facts.reportPath = platform::utf8FromPath(platform::pathFromUtf8(folder.empty() ? reportName : folder + "/" + reportName).make_preferred());
    if (!folder.empty()) {
        // The facts must be complete by now, as the JSON, the row and the summary are all made
        // from them. The log row is added whether or not the JSON could be written.
        outcome.reportSaved = writeText(facts.reportPath, reportJson(facts));
        const std::string row = logRow(facts);
        platform::appendToFile((folder + "/FEEDBACK_LOG.md").c_str(), row.data(), row.size());
    }

    outcome.summary = clipboardSummary(facts);
    outcome.clipboardSet = editor.copyToClipboard(outcome.summary);

    // Called once and the decision kept for both the ping and the status line: an allowed call
    // records the present time, so a second call would be refused.
    const CooldownDecision cooldown = cooldownAllows();
    const std::string relay = relayAddress();
    outcome.pingWorkerStarted = startPing(facts, developer, cooldown, relay);

    const std::string status = statusLine(cooldown, !relay.empty());
    // The box never points at a report that is not there.
    const std::string savedTo = !outcome.reportSaved ? std::string(kReportNotSaved)
                                : developer          ? platform::utf8FromPath(platform::pathFromUtf8("feedback_inbox/" + reportName).make_preferred())
                                                     : displayedPath(facts.reportPath);
    outcome.message = messageText(outcome.variant, status, facts.reportId, savedTo, outcome.clipboardSet);
    // Blocks until the user answers; the files, the clipboard and the ping worker have been dealt
    // with before, so the answer only decides what is opened.
    outcome.answeredYes = editor.askYesNo(kMessageBoxTitle, outcome.message);
    if (outcome.answeredYes) openReportsFolder(outcome, developerFolder);
    return outcome;
}

}  // namespace diagnostics
