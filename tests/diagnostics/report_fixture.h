#pragma once
// A private home and application-data folder for a report, fake shell programs first on PATH
// that record how they were started, and an editor stand-in that records what the report asked.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "diagnostics/diagnostic_report.h"
#include "diagnostics/ping_body.h"
#include "tests/support/private_home.h"
#include "tests/support/saved_variable.h"
#include "tests/support/wait_until.h"
#include "tests/support/whole_file.h"

namespace report_fixture {

namespace fs = std::filesystem;

using testing_support::readWhole;
using testing_support::writeWhole;

/// Pixel (x, y) of a 1180 × 740 screenshot file's bytes, as 0xRRGGBB.
inline uint32_t bmpPixel(const std::string& bmp, int x, int y) {
    const std::size_t at = 54 + static_cast<std::size_t>(739 - y) * 1180 * 3 + static_cast<std::size_t>(x) * 3;
    return static_cast<uint32_t>(static_cast<unsigned char>(bmp[at]) | static_cast<unsigned char>(bmp[at + 1]) << 8 |
                                 static_cast<unsigned char>(bmp[at + 2]) << 16);
}

/// A ping of this product with no relay, not allowed, outside the developer variant.
inline diagnostics::PingRecord samplePingRecord() {
    diagnostics::PingRecord r;
    r.productName = "NimbraVerb";
    r.productVersion = "3.6.0";
    r.hostText = "VST2 / VST3 Host DAW";
    r.machineId = "0123456789abcdef01234567";
    r.reportId = "NimbraVerb_20261218_141503";
    r.shieldLogEscaped = "None (Zero Faults)";
    return r;
}

using testing_support::threadCount;

/// Waits until the process has no more threads than `count`: the ping workers a report started
/// have ended (a worker still running when the test ends is not a leak, but looks like one).
inline bool waitForThreads(std::size_t count) {
    return testing_support::waitUntil([&] { return threadCount() <= count; });
}

/// The editor's side of a report, without a window: a given frame, a recorded clipboard and
/// message box, a given answer.
class RecordingEditor final : public diagnostics::ReportEditor {
public:
    std::optional<platform::FramePixels> framePixels() override { return frame; }
    bool copyToClipboard(std::string_view utf8) override {
        if (!clipboardWorks) return false;
        clipboard = std::string(utf8);
        return true;
    }
    bool askYesNo(std::string_view title, std::string_view text) override {
        boxTitle = std::string(title);
        boxText = std::string(text);
        ++boxes;
        return answerYes;
    }

    std::optional<platform::FramePixels> frame;
    bool answerYes = false;
    bool clipboardWorks = true;
    std::string clipboard;
    std::string boxTitle;
    std::string boxText;
    int boxes = 0;
};

/// The environment of one report test: $HOME in a fresh folder (so the application data is its
/// .config), no $XDG_CONFIG_HOME, and fake xdg-open and python3 first on PATH. Everything is put
/// back and removed when it ends.
class ReportEnvironment {
public:
    ReportEnvironment() {
        const fs::path bin = root_ / "bin";
        for (const char* program : {"xdg-open", "python3"}) {
            // One write per start, so that programs started together never mix their lines.
            writeWhole(bin / program, "#!/bin/sh\nline=$(basename \"$0\")\nfor a in \"$@\"; do line=\"$line $a\"; done\n"
                                      "echo \"$line\" >> \"$NIMBRA_TEST_STARTS\"\n");
            fs::permissions(bin / program, fs::perms::owner_all);
        }
        testing_support::setVariable("NIMBRA_TEST_STARTS", (root_ / "starts.txt").string());
        testing_support::setVariable("PATH", bin.string() + ":" + savedPath_.saved().value_or("/usr/bin:/bin"));
    }
    ReportEnvironment(const ReportEnvironment&) = delete;
    ReportEnvironment& operator=(const ReportEnvironment&) = delete;

    fs::path appData() const { return home_ / ".config"; }
    fs::path feedback() const { return appData() / "NimbraAudio" / "Feedback"; }
    fs::path shieldLog() const { return appData() / "NimbraAudio" / "CrashReports" / "host_shield_log.txt"; }
    void setRelay(const std::string& url) const {
        writeWhole(appData() / "NimbraAudio" / "settings.ini", "[Feedback]\nRelayUrl=" + url + "\n");
    }

    /// The programs started so far, one line each: name and arguments.
    std::vector<std::string> starts() const {
        std::vector<std::string> lines;
        std::istringstream in(readWhole(root_ / "starts.txt"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

protected:
    testing_support::SavedVariable savedStarts_{"NIMBRA_TEST_STARTS"};
    testing_support::SavedVariable savedPath_{"PATH"};  // as it was before the private home
    testing_support::PrivateHome privateHome_{"nimbra-report"};
    const fs::path& root_ = privateHome_.root();
    const fs::path& home_ = privateHome_.home();
};

/// A report test with the editor stand-in.
class ReportTest : public testing::Test, protected ReportEnvironment {
protected:
    diagnostics::ReportOutcome press() { return diagnostics::writeDiagnosticReport(editor_, "NimbraVerb", "3.6.0", "{}"); }

    RecordingEditor editor_;
};

}  // namespace report_fixture
