/*
 * Presses the feedback button through a fixture and checks what comes out: the JSON report, the
 * screenshot, the log row, the clipboard text, the message box, the ping and the programs started.
 * A test sets the fake editor, the shield log or the relay first, because press() reads them as it
 * runs, and then inspects the outcome and the files. Expected file contents mostly come from the
 * same builder functions the product uses, so those checks cover delivery and not wording. The
 * editor's box count adds up over the presses of one test.
 */
#include "diagnostics/diagnostic_report.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "diagnostics/machine_identifier.h"
#include "diagnostics/ping_body.h"
#include "diagnostics/report_texts.h"
#include "diagnostics/text_cuts.h"
#include "platform/home.h"
#include "platform/local_time.h"
#include "tests/diagnostics/report_fixture.h"
#include "tests/support/http_test_server.h"

namespace {

using report_fixture::readWhole;
using report_fixture::ReportTest;
using report_fixture::writeWhole;
using testing_support::waitUntil;

// Gives each pixel its own value, so a flipped, shifted or swapped picture cannot match. y stays
// below 4096 and fits the low 12 bits, while x goes above them: pixel (600, 333) is 0x25814D. The
// largest x, 1179, needs 11 bits, so the value stays within the 24 bits that the bitmap stores.
platform::FramePixels gradientFrame() {
    platform::FramePixels frame{1180, 740, std::vector<uint32_t>(1180 * 740)};
    for (int y = 0; y < 740; ++y) {
        for (int x = 0; x < 1180; ++x)
            frame.pixels[static_cast<std::size_t>(y * 1180 + x)] = static_cast<uint32_t>(x << 12 | y);
    }
    return frame;
}

TEST_F(ReportTest, WritesReportScreenshotAndLogRowAndShowsWhereTheyAre) {
    editor_.frame = gradientFrame();
    const auto outcome = press();
    const std::string& id = outcome.facts.reportId;
    // Only the length of this sample counts: 11 characters for the name and underscore, then 15
    // for date and time.
    ASSERT_EQ(id.size(), std::string("NimbraVerb_20261218_141503").size());
    EXPECT_TRUE(id.starts_with("NimbraVerb_20"));
    // Rebuilds the compact stamp from the readable one by skipping its separators: 2026-12-18
    // 14:15:03 becomes 20261218_141503. Reading the clock separately for each stamp could make
    // them differ across a second boundary.
    EXPECT_EQ(outcome.facts.timestamp.substr(0, 4) + outcome.facts.timestamp.substr(5, 2) +
                  outcome.facts.timestamp.substr(8, 2) + "_" + outcome.facts.timestamp.substr(11, 2) +
                  outcome.facts.timestamp.substr(14, 2) + outcome.facts.timestamp.substr(17, 2),
              id.substr(11))
        << "both stamps show the same second";

    EXPECT_EQ(std::filesystem::path(outcome.feedbackFolder), feedback());
    EXPECT_EQ(readWhole(feedback() / "reports" / (id + ".json")), diagnostics::reportJson(outcome.facts));
    EXPECT_EQ(outcome.facts.screenshot, "screenshots/" + id + ".bmp");
    EXPECT_NE(readWhole(feedback() / "reports" / (id + ".json")).find("\"host_shield_log\": \"None (Zero Faults)\""),
              std::string::npos);
    EXPECT_EQ(readWhole(feedback() / "FEEDBACK_LOG.md"), diagnostics::logRow(outcome.facts));

    // The picture is the frame, bottom-up: its first stored pixel is the frame's bottom-left.
    const std::string bmp = readWhole(feedback() / "screenshots" / (id + ".bmp"));
    // 54 header bytes plus three bytes per pixel, 2619654 in all. A row takes 3540 bytes, already
    // a multiple of four, so the bitmap format adds no padding; another frame width could need
    // some in this sum.
    ASSERT_EQ(bmp.size(), 54u + 1180u * 740u * 3u);
    // The four corners reveal a mirrored or upside-down picture, and the inner point a wrong row
    // length.
    for (const auto& [x, y] : {std::pair{0, 0}, {1179, 0}, {0, 739}, {1179, 739}, {600, 333}}) {
        EXPECT_EQ(report_fixture::bmpPixel(bmp, x, y), editor_.frame->at(x, y)) << x << "," << y;
    }

    EXPECT_EQ(editor_.clipboard, outcome.summary);
    EXPECT_NE(
        outcome.summary.find("- **Local Report File**: `" + (feedback() / "reports" / (id + ".json")).string() + "`"),
        std::string::npos);
    EXPECT_EQ(editor_.boxTitle, "Nimbra Feedback Shield");
    EXPECT_EQ(editor_.boxText,
              diagnostics::messageText(diagnostics::ReportVariant::normal,
                                       "• Diagnostics saved locally & ready to paste anywhere with Ctrl+V.\n", id,
                                       diagnostics::displayedPath(outcome.facts.reportPath)));
    // The box names the file under the short name of the home (Linux) or application-data folder.
    const std::string shortName = platform::shortFolderForDisplay().name;
    EXPECT_TRUE(diagnostics::displayedPath(outcome.facts.reportPath).starts_with(shortName))
        << outcome.facts.reportPath;
    EXPECT_TRUE(outcome.reportSaved);
    EXPECT_FALSE(outcome.pingWorkerStarted) << "no relay: nothing to send";
    EXPECT_TRUE(starts().empty()) << "No opens nothing";
}

TEST_F(ReportTest, WithoutAFrameTheScreenshotIsNoneAndFailedFilesAreSkipped) {
    auto outcome = press();
    EXPECT_EQ(outcome.facts.screenshot, "None");
    EXPECT_NE(readWhole(feedback() / "reports" / (outcome.facts.reportId + ".json")).find("\"screenshot\": \"None\","),
              std::string::npos);
    EXPECT_NE(readWhole(feedback() / "FEEDBACK_LOG.md").find("| Diagnostics snapshot captured | None | [View JSON]"),
              std::string::npos);

    // The screenshots folder cannot be written: the report goes on without the picture.
    std::filesystem::remove_all(feedback() / "screenshots");
    // A plain file in the folder's place makes creating the folder fail for every user, whereas
    // removed write permission would not stop a test run as root.
    writeWhole(feedback() / "screenshots", "a file where the folder should be");
    editor_.frame = gradientFrame();
    outcome = press();
    EXPECT_EQ(outcome.facts.screenshot, "None");
    EXPECT_EQ(editor_.boxes, 2) << "the message box comes in every case";

    // Nor can the reports folder: the box does not claim a report that is not there.
    std::filesystem::remove_all(feedback() / "reports");
    // The screenshots folder is still blocked from the step before, so this press can save neither
    // the picture nor the report.
    writeWhole(feedback() / "reports", "a file where the folder should be");
    outcome = press();
    EXPECT_FALSE(outcome.reportSaved);
    EXPECT_NE(editor_.boxText.find("• Saved to:  nowhere (the report file could not be written)\n"), std::string::npos)
        << editor_.boxText;
    EXPECT_EQ(editor_.boxes, 3);
}

TEST_F(ReportTest, WithoutAnyFolderTheSummaryAndTheBoxStillCome) {
    testing_support::forgetAppData();
    const auto outcome = press();
    EXPECT_EQ(outcome.feedbackFolder, "");
    EXPECT_EQ(outcome.facts.shieldLog, "None");
    EXPECT_EQ(outcome.facts.screenshot, "None");
    EXPECT_EQ(editor_.clipboard, outcome.summary);
    EXPECT_EQ(editor_.boxes, 1);
    // With no folder there is no cooldown file to read, so the box shows the normal text even
    // though the report itself could not be saved.
    EXPECT_NE(editor_.boxText.find("• Diagnostics saved locally"), std::string::npos)
        << "no folder: allowed, nothing recorded";
    EXPECT_FALSE(outcome.reportSaved);
    EXPECT_NE(editor_.boxText.find(diagnostics::kReportNotSaved), std::string::npos) << editor_.boxText;
}

TEST_F(ReportTest, AClipboardThatRefusesTheSummaryIsNotReportedAsCopied) {
    editor_.clipboardWorks = false;
    const auto outcome = press();
    EXPECT_FALSE(outcome.clipboardSet);
    EXPECT_NE(editor_.boxText.find(diagnostics::kClipboardFailedLine), std::string::npos) << editor_.boxText;
    // The failure line alone is not enough: the usual claim of success must be gone from the box
    // too.
    EXPECT_EQ(editor_.boxText.find("COPIED TO CLIPBOARD"), std::string::npos);
    EXPECT_TRUE(outcome.reportSaved) << "the rest of the report still comes";
}

TEST_F(ReportTest, CarriesTheShieldLogsTailEscapedAndCut) {
    // 5000 bytes; the last 1200 hold every kind of byte the escaping treats.
    std::string tail = "quote \" backslash \\ tab\tCRLF\r\nUTF-8 caf\xC3\xA9 \xE2\x9C\x93 end\n";
    while (tail.size() < 1200) tail = "x" + tail;
    // The filler letters change exactly where the last 1200 bytes begin, so a cut one byte too
    // early would bring in an "a" and one too late would lose an "x".
    const std::string log = std::string(3800, 'a') + tail;
    ASSERT_EQ(log.size(), 5000u);
    writeWhole(shieldLog(), log);

    const auto outcome = press();
    // The facts hold the tail as it was read; escaping is applied only when the JSON is written.
    EXPECT_EQ(outcome.facts.shieldLog, tail);
    const std::string json = readWhole(feedback() / "reports" / (outcome.facts.reportId + ".json"));
    // Shows each rule at work: quote and backslash gain a backslash, the tab becomes two spaces,
    // the carriage return vanishes and the line feed becomes \n. Bytes outside ASCII are dropped,
    // so the two spaces around the check mark end up side by side.
    EXPECT_NE(json.find("quote \\\" backslash \\\\ tab  CRLF\\nUTF-8 caf  end\\n\",\n"), std::string::npos) << json;
    EXPECT_EQ(json.find('\r'), std::string::npos);
    const std::string last240(diagnostics::lastCharacters(tail, 240));
    const std::string logLine = "- **Host Shield Log**: `";
    const std::size_t logStart = outcome.summary.find(logLine);
    ASSERT_NE(logStart, std::string::npos);
    // The three extra characters are the closing backtick and two line feeds. They matter because
    // the excerpt begins inside the run of "x" filler, where a longer one would look the same;
    // only its end gives it away.
    EXPECT_EQ(outcome.summary.substr(logStart + logLine.size(), last240.size() + 3), last240 + "`\n\n")
        << "only the last 240 characters";
}

TEST_F(ReportTest, TwoPressesInOneSecondReplaceTheReportAndAppendTwoRows) {
    // Even with a fresh second to start in, a slow machine may need more than that for two
    // presses, so the attempt is repeated up to five times.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Clears the rows and reports of a failed attempt, which would otherwise spoil the counts
        // below.
        std::filesystem::remove_all(feedback());
        editor_.frame = gradientFrame();
        // Both presses start as a new second begins, so that a busy machine has all of it for them.
        const int64_t started = platform::unixTimeSeconds();
        waitUntil([&] { return platform::unixTimeSeconds() != started; });
        const auto first = press();
        const auto second = press();
        if (first.facts.reportId != second.facts.reportId) continue;  // a second boundary fell between them
        std::size_t reports = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(feedback() / "reports"))
            ++reports;
        // Equal report ids mean equal file names, so the second report overwrites the first, while
        // the log keeps a row for each press.
        EXPECT_EQ(reports, 1u);
        EXPECT_EQ(readWhole(feedback() / "FEEDBACK_LOG.md"),
                  diagnostics::logRow(first.facts) + diagnostics::logRow(second.facts));
        return;
    }
    FAIL() << "no two presses fell into one second";
}

TEST_F(ReportTest, SendsOnePingPerTwelveHoursToTheRelaysFeedbackPath) {
    test_support::HttpTestServer relay;
    relay.respond("/v1/feedback", test_support::okResponse("{}"));
    // The relay address carries a path and query of its own, and the request must still arrive at
    // /v1/feedback without them.
    setRelay(relay.url("/its/own/path?key=1"));
    writeWhole(shieldLog(), "line \"one\"\n");
    // Counted after the test server is up and before the press, so that the ping worker is what
    // has to disappear again for the count to return.
    const std::size_t threads = report_fixture::threadCount();

    const auto first = press();
    EXPECT_TRUE(first.pingWorkerStarted);
    EXPECT_NE(editor_.boxText.find(
                  "✓ Diagnostic ping sent privately to Nimbra Audio Engineering (12h rate-limited).\n• Report ID: "),
              std::string::npos);
    // The ping leaves from a worker thread, so press() can return before the request has arrived.
    ASSERT_TRUE(relay.waitForRequests(1, testing_support::kPatience));
    const auto request = relay.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v1/feedback");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("X-Nimbra-Client"), "NimbraAudioSuite");
    EXPECT_EQ(request.header("User-Agent"), "NimbraAudioSuite/1.0");
    EXPECT_FALSE(request.hasHeader("Expect"));
    EXPECT_FALSE(request.hasHeader("Accept"));
    diagnostics::PingRecord expected;
    expected.productName = "NimbraVerb";
    expected.productVersion = "3.6.0";
    expected.hostText = "VST2 / VST3 Host DAW";
    expected.machineId = diagnostics::machineIdentifier();
    expected.reportId = first.facts.reportId;
    // The record takes text that is already escaped: the quotes and the line feed of the stored
    // log line appear here as backslash sequences.
    expected.shieldLogEscaped = "line \\\"one\\\"\\n";
    EXPECT_EQ(request.body, diagnostics::pingBody(expected));
    EXPECT_TRUE(report_fixture::waitForThreads(threads)) << "the worker ends after its ping";

    const auto second = press();
    EXPECT_FALSE(second.pingWorkerStarted) << "inside the cooldown";
    // Both endings are right: 43200 seconds left reads 12h 0m, and as soon as one second has
    // passed 43199 reads 11h 59m.
    const std::string cooldown = "• Remote Telemetry Cooldown: Active (1 ping / 12h per machine — next auto-send in ";
    EXPECT_TRUE(editor_.boxText.find(cooldown + "12h 0m)\n") != std::string::npos ||
                editor_.boxText.find(cooldown + "11h 59m)\n") != std::string::npos)
        << editor_.boxText;
    EXPECT_EQ(relay.requests().size(), 1u);
}

TEST_F(ReportTest, YesOpensTheReportsFolder) {
    editor_.answerYes = true;
    const auto outcome = press();
    EXPECT_TRUE(outcome.answeredYes);
    // The folder is opened by a detached program, so its start may be noted only after press() has
    // returned.
    ASSERT_TRUE(waitUntil([&] { return starts().size() >= 1; }));
    EXPECT_EQ(starts(), std::vector<std::string>{"xdg-open " + (feedback() / "reports").string()});
}

TEST_F(ReportTest, TheDeveloperVariantWritesToTheInboxAndYesStartsTheDashboard) {
    const auto scratch = home_ / "QuarryScratch";
    // This folder in the home directory is what selects the developer variant; the test sets
    // nothing else for it.
    std::filesystem::create_directories(scratch);
    editor_.answerYes = true;
    const std::size_t threads = report_fixture::threadCount();
    const auto outcome = press();
    EXPECT_EQ(outcome.variant, diagnostics::ReportVariant::developer);
    const std::string& id = outcome.facts.reportId;
    EXPECT_TRUE(std::filesystem::exists(scratch / "feedback_inbox" / "reports" / (id + ".json")));
    EXPECT_TRUE(std::filesystem::exists(scratch / "feedback_inbox" / "FEEDBACK_LOG.md"));
    // The inbox replaces the usual feedback folder, so nothing may appear in both places.
    EXPECT_FALSE(std::filesystem::exists(feedback()));
    EXPECT_NE(editor_.boxText.find("• Saved to:  feedback_inbox/reports/" + id +
                                   ".json\n\nOpen local Reports folder & Dashboard now?"),
              std::string::npos);
    EXPECT_TRUE(outcome.pingWorkerStarted) << "the dashboard ping goes regardless of the cooldown";
    // Three starts are expected: the dashboard script, the reports folder and the dashboard page.
    // Comparing sooner could see only some of them.
    ASSERT_TRUE(waitUntil([&] { return starts().size() >= 3; }));
    auto started = starts();
    std::sort(started.begin(), started.end());  // detached programs finish in any order
    EXPECT_EQ(started, (std::vector<std::string>{"python3 " + (scratch / "scripts" / "feedback_dashboard.py").string(),
                                                 "xdg-open " + (scratch / "feedback_inbox" / "reports").string(),
                                                 "xdg-open http://127.0.0.1:7865/"}));
    EXPECT_TRUE(report_fixture::waitForThreads(threads));
}

TEST(PathForDisplay, PutsATildeForTheHomeFolder) {
    EXPECT_EQ(diagnostics::pathForDisplay("/home/u/.config/x.json", "/home/u", "~"), "~/.config/x.json");
    // The home folder must match up to a path separator: /home/u is also the beginning of
    // /home/user2, which belongs to someone else.
    EXPECT_EQ(diagnostics::pathForDisplay("/home/user2/x.json", "/home/u", "~"), "/home/user2/x.json");
    // An empty home or a bare slash replaces nothing; taken as a prefix, either would match every
    // absolute path.
    EXPECT_EQ(diagnostics::pathForDisplay("/srv/x.json", "", "~"), "/srv/x.json");
    EXPECT_EQ(diagnostics::pathForDisplay("/srv/x.json", "/", "~"), "/srv/x.json");
}

}  // namespace
