/*
 * Runs the whole update command with scripted answers in place of windows and recording programs
 * in place of pkexec, xdg-open and the updater. The command checks for an update, shows the panel
 * with the outcome and acts on the answer: Yes starts an updater or falls back to the repository
 * page, No opens the portal, and Cancel does nothing. Tests set the answers first, call run() and
 * then look at what was shown and started.
 */
#include "update/update_command.h"

#include <gtest/gtest.h>

#include "tests/support/http_test_server.h"
#include "tests/update/fake_programs.h"
#include "update/update_panel_model.h"

namespace {

namespace fs = std::filesystem;
using NimbraUpdateShield::UpdateCommandOutcome;
using NimbraUpdateShield::UpdateState;

// Answers as told and records what it was shown.
class ScriptedDialogs final : public NimbraUpdateShield::UpdateDialogs {
public:
    // With both answers at Cancel, a test that sets neither expects the command to open and start
    // nothing.
    int32_t panelAnswer = NimbraUpdateShield::kPanelCancel;
    int32_t boxAnswer = NimbraUpdateShield::kPanelCancel;
    int panels = 0;
    int boxes = 0;
    int32_t shownState = -1;
    NimbraUpdateShield::ClientSnapshot shown;
    std::string boxText;

    int32_t showPanel(const NimbraUpdateShield::ClientSnapshot& client, int32_t state) override {
        ++panels;
        shown = client;
        shownState = state;
        return panelAnswer;
    }
    int32_t showFallbackBox(std::string_view caption, std::string_view text) override {
        ++boxes;
        EXPECT_EQ(caption, "Nimbra Audio Suite - Auto-Updater");
        boxText = text;
        return boxAnswer;
    }
    // Runs the work on the calling thread, so the check is over before the command goes on to the
    // panel.
    void runWork(const std::function<void()>& work) override { work(); }
};

class UpdateCommand : public update_test::PrivateHome {
protected:
    void SetUp() override {
        update_test::PrivateHome::SetUp();
        // Built here and not as a plain member because root_ is empty until the base class has set
        // up.
        fakes_.emplace(root_);
        server_.respond("/tunnel/version_manifest.json",
                        test_support::okResponse(R"({"plugins": {"NimbraVerb": {"version": "3.7.0", "build": 20270101,
                            "url": "https://127.0.0.1/x", "notes": "New hall"}}})"));
        // No response is set up for /none, so an updater cannot be downloaded and has to lie
        // beside the module.
        writeSettings("ReleaseHost=127.0.0.1:" + std::to_string(server_.port()) + "\nTunnelUrl=" +
                      server_.url("/tunnel") + "\nPortalUrl=https://127.0.0.1/portal\n"
                      "RepositoryUrl=https://127.0.0.1/repository\nUpdaterUrl=" + server_.url("/none") + "\n");
    }
    // Passing signer_'s public key as the maker's makes an updater signed by signer_ count as
    // genuine.
    UpdateCommandOutcome run() { return NimbraUpdateShield::runUpdateCommand(client_, dialogs_, platform::MakerIdentity{signer_.publicKey, ""}); }

    test_support::HttpTestServer server_;
    std::optional<update_test::FakePrograms> fakes_;
    update_test::TestSigner signer_;
    ScriptedDialogs dialogs_;
    NimbraUpdateShield::NimbraUpdateClient client_;
};

TEST_F(UpdateCommand, ChecksThenShowsThePanelWithTheOutcome) {
    EXPECT_EQ(run(), UpdateCommandOutcome::nothing);  // Cancel
    EXPECT_EQ(dialogs_.panels, 1);
    EXPECT_EQ(dialogs_.shownState, static_cast<int32_t>(UpdateState::UpdateAvailable));
    EXPECT_EQ(dialogs_.shown.latestVersion, "3.7.0");
    EXPECT_EQ(dialogs_.shown.releaseNotes, "New hall");
    EXPECT_EQ(dialogs_.boxes, 0);
    EXPECT_FALSE(fakes_->ran("xdg-open"));
    EXPECT_FALSE(fakes_->ran("pkexec"));
}

TEST_F(UpdateCommand, NoOpensThePortalEvenWithAnUpdate) {
    dialogs_.panelAnswer = NimbraUpdateShield::kPanelNo;
    EXPECT_EQ(run(), UpdateCommandOutcome::portalOpened);
    EXPECT_EQ(fakes_->waitForArguments("xdg-open"), "https://127.0.0.1/portal\n");
}

TEST_F(UpdateCommand, TheMessageBoxStandsInForAPanelThatCannotOpen) {
    dialogs_.panelAnswer = NimbraUpdateShield::kPanelUnavailable;
    dialogs_.boxAnswer = NimbraUpdateShield::kPanelCancel;
    EXPECT_EQ(run(), UpdateCommandOutcome::nothing);
    EXPECT_EQ(dialogs_.boxes, 1);
    EXPECT_EQ(dialogs_.boxText,
              "NIMBRA AUDIO SUITE // UPDATE CONTROL\n\nNimbraVerb v3.6.0\n\n[YES] Launch NimbraUpdater (All 18 "
              "Plugins)\n[NO] Open Release Portal\n[CANCEL] Close");

    // Yes without any updater to be had: the repository page.
    dialogs_.boxAnswer = NimbraUpdateShield::kPanelYes;
    // This folder is not created, so no updater lies beside the module, and the download address
    // yields none either.
    client_.modulePath = (root_ / "plugins/NimbraVerb.so").string();
    EXPECT_EQ(run(), UpdateCommandOutcome::repositoryOpened);
    EXPECT_EQ(fakes_->waitForArguments("xdg-open"), "https://127.0.0.1/repository\n");
}

TEST_F(UpdateCommand, YesStartsAVerifiedUpdater) {
    fs::create_directories(root_ / "plugins");
    fakes_->installUpdater(root_ / "plugins/NimbraUpdater", &signer_);
    // The answer 127 is not success, yet the updater must still be started.
    fakes_->pkexecAnswers("127");
    dialogs_.panelAnswer = NimbraUpdateShield::kPanelYes;
    {
        // The inner braces release the mutex before run() works with the same client.
        std::lock_guard lock(client_.mutex);
        client_.modulePath = (root_ / "plugins/NimbraVerb.so").string();
    }
    EXPECT_EQ(run(), UpdateCommandOutcome::updaterStarted);
    const std::string arguments = fakes_->waitForArguments("updater");
    // The match stops after the slash: the program to relaunch must be an absolute path, but which
    // one depends on where the tests run.
    EXPECT_EQ(arguments.rfind("--seed-dir\n" + (root_ / "plugins").string() + "\n--relaunch\n/", 0), 0u) << arguments;
}

TEST_F(UpdateCommand, QuitStartsAndOpensNothing) {
    dialogs_.panelAnswer = NimbraUpdateShield::kPanelNo;
    client_.quit = true;
    EXPECT_EQ(run(), UpdateCommandOutcome::nothing);
    EXPECT_EQ(dialogs_.panels, 0);
    EXPECT_FALSE(fakes_->ran("xdg-open"));
}

}  // namespace
