#pragma once
// A private home and application-data folder for a report, fake shell programs first on PATH
// that record how they were started, and an editor stand-in that records what the report asked.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "diagnostics/diagnostic_report.h"
#include "tests/support/wait_until.h"

namespace report_fixture {

namespace fs = std::filesystem;

inline std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeAll(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

/// Threads of this process now.
inline std::size_t threadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++count;
    return count;
}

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
    std::string clipboard;
    std::string boxTitle;
    std::string boxText;
    int boxes = 0;
};

class SavedVariable {
public:
    explicit SavedVariable(const char* name) : name_(name) {
        if (const char* value = getenv(name)) value_ = value;
    }
    ~SavedVariable() {
        if (value_) setenv(name_, value_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> value_;
};

class ReportTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "nimbra-report-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        home_ = root_ / "home";
        fs::create_directories(home_);
        setenv("HOME", home_.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        // Fake xdg-open and python3 record their arguments, one line per start.
        const fs::path bin = root_ / "bin";
        for (const char* program : {"xdg-open", "python3"}) {
            // One write per start, so that programs started together never mix their lines.
            writeAll(bin / program, "#!/bin/sh\nline=$(basename \"$0\")\nfor a in \"$@\"; do line=\"$line $a\"; done\n"
                                    "echo \"$line\" >> \"$NIMBRA_TEST_STARTS\"\n");
            fs::permissions(bin / program, fs::perms::owner_all);
        }
        setenv("NIMBRA_TEST_STARTS", (root_ / "starts.txt").c_str(), 1);
        setenv("PATH", (bin.string() + ":" + (path_ ? *path_ : "/usr/bin:/bin")).c_str(), 1);
    }

    void TearDown() override { fs::remove_all(root_); }

    fs::path appData() const { return home_ / ".config"; }
    fs::path feedback() const { return appData() / "NimbraAudio" / "Feedback"; }
    fs::path shieldLog() const { return appData() / "NimbraAudio" / "CrashReports" / "host_shield_log.txt"; }
    void setRelay(const std::string& url) const {
        writeAll(appData() / "NimbraAudio" / "settings.ini", "[Feedback]\nRelayUrl=" + url + "\n");
    }

    /// The programs started so far, one line each: name and arguments.
    std::vector<std::string> starts() const {
        std::vector<std::string> lines;
        std::istringstream in(readAll(root_ / "starts.txt"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    diagnostics::ReportOutcome press() { return diagnostics::writeDiagnosticReport(editor_, "NimbraVerb", "3.6.0", "{}"); }

    SavedVariable savedHome_{"HOME"};
    SavedVariable savedConfigHome_{"XDG_CONFIG_HOME"};
    SavedVariable savedPath_{"PATH"};
    SavedVariable savedStarts_{"NIMBRA_TEST_STARTS"};
    std::optional<std::string> path_ = getenv("PATH") ? std::optional<std::string>(getenv("PATH")) : std::nullopt;
    fs::path root_;
    fs::path home_;
    RecordingEditor editor_;
};

}  // namespace report_fixture
