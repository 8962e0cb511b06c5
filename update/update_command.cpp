/*
 * Carries the update button's command from the check through the dialog to the action chosen.
 * runUpdateCommand stays on the editor thread and passes slow work to runWork, which moves it to a
 * worker thread while the editor's loop keeps turning. The dialogs see a snapshot taken after the
 * check, so they need no lock. The quit flag is tested after each stage that can block for long,
 * because the editor may have begun to close meanwhile.
 */
#include "update/update_command.h"

#include <atomic>
#include <exception>
#include <thread>

#include "platform/clock.h"
#include "platform/editor_wait.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "update/release_check.h"
#include "update/release_locations.h"
#include "update/update_panel.h"
#include "update/update_panel_model.h"
#include "update/updater_handover.h"

namespace NimbraUpdateShield {

namespace {

constexpr int kCheckingPolls = 20;
constexpr uint32_t kCheckingPollMs = 50;

bool quitting(const NimbraUpdateClient& client) { return client.quit.load(std::memory_order_relaxed); }

// Another tool's check may be running: give it up to a second to finish.
void waitWhileChecking(const NimbraUpdateClient& client) {
    // 20 polls of 50 ms make the one second; a state still at Checking after that no longer holds
    // the command up.
    for (int i = 0; i < kCheckingPolls && client.currentState() == UpdateState::Checking && !quitting(client); ++i)
        platform::sleepMilliseconds(kCheckingPollMs);
}

void runCheck(NimbraUpdateClient& client) {
    // This share keeps the guard and its mutex in existence even if tearDown() drops the client's
    // own share during the check.
    const std::shared_ptr<LifeGuard> guard = client.lifeGuard;
    if (!guard) return;
    {
        std::lock_guard lock(guard->mutex);
        if (!guard->alive) return;
    }
    std::string productKey;
    {
        // The name is copied so that the mutex is free again during the fetches; checkForUpdates
        // takes only a view, and productKey outlives that call.
        std::lock_guard lock(client.mutex);
        productKey = client.pluginName;
    }
    checkForUpdates(client, guard, productKey);
}

}  // namespace

int32_t EditorUpdateDialogs::showPanel(const ClientSnapshot& client, int32_t state) {
    return showUpdatePanel(window_, client, state);
}

int32_t EditorUpdateDialogs::showFallbackBox(std::string_view caption, std::string_view text) {
    switch (platform::showMessageBox(window_, caption, text, platform::MessageBoxButtons::yesNoCancel)) {
        case platform::MessageBoxAnswer::yes: return kPanelYes;
        case platform::MessageBoxAnswer::no: return kPanelNo;
        case platform::MessageBoxAnswer::cancel: return kPanelCancel;
    }
    // Reached only by a value outside the enumeration, which counts as Cancel.
    return kPanelCancel;
}

void EditorUpdateDialogs::runWork(const std::function<void()>& work) {
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    std::thread worker;
    try {
        worker = std::thread([&] {
            // An exception leaving the thread would end the host's process: it is handed to the
            // editor thread instead, as if the work had run there.
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            // Set on success and failure alike, or the wait below would never end. The wake comes
            // after it, so that the woken loop finds the flag already true.
            finished.store(true, std::memory_order_release);
            window_.wake();
        });
    } catch (...) {
        // Only a failure to start the thread lands here, since the lambda catches what the work
        // throws. The work has not run yet, so it is not done twice.
        work();  // no thread to be had: the editor waits instead
        return;
    }
    platform::waitInEditorLoop(window_, [&] { return finished.load(std::memory_order_acquire); });
    // The worker uses finished, failure and work by reference, so it must have ended before this
    // function returns. The join also makes failure readable without a lock.
    worker.join();
    if (failure) std::rethrow_exception(failure);
}

std::string fallbackBoxText(const std::string& pluginName, const std::string& installedVersion) {
    return "NIMBRA AUDIO SUITE // UPDATE CONTROL\n\n" + pluginName + " v" + installedVersion +
           "\n\n[YES] Launch NimbraUpdater (All 18 Plugins)\n[NO] Open Release Portal\n[CANCEL] Close";
}

UpdateCommandOutcome runUpdateCommand(NimbraUpdateClient& client, UpdateDialogs& dialogs,
                                      const platform::MakerIdentity& maker) {
    waitWhileChecking(client);
    dialogs.runWork([&] { runCheck(client); });
    if (quitting(client)) return UpdateCommandOutcome::nothing;

    const ClientSnapshot snapshot = client.snapshot();
    int32_t answer = dialogs.showPanel(snapshot, client.state.load(std::memory_order_acquire));
    // A panel that was shown and cancelled gives kPanelCancel, so the user is not asked a second
    // time.
    if (answer == kPanelUnavailable && !quitting(client))
        answer = dialogs.showFallbackBox(kFallbackCaption, fallbackBoxText(snapshot.pluginName, snapshot.installedVersion));
    // An answer given while the editor was closing is dropped, so nothing is started or opened.
    if (quitting(client)) return UpdateCommandOutcome::nothing;

    if (answer == kPanelYes) {
        const HandoverContext context = currentHandoverContext(snapshot.modulePath, maker, &client.quit);
        // The lambda fills this in on the worker; runWork returns only after the work has ended,
        // so reading it afterwards needs no lock.
        HandoverResult handedOver = HandoverResult::abandoned;
        dialogs.runWork([&] { handedOver = handOverToUpdater(context); });
        switch (handedOver) {
            case HandoverResult::updaterStarted: return UpdateCommandOutcome::updaterStarted;
            case HandoverResult::repositoryOpened: return UpdateCommandOutcome::repositoryOpened;
            case HandoverResult::abandoned: return UpdateCommandOutcome::nothing;
        }
    }
    if (answer == kPanelNo) {
        // The settings are read again here, so a PortalUrl changed while the panel was open
        // already counts.
        openWebPage(releaseLocations().portalUrl);
        return UpdateCommandOutcome::portalOpened;
    }
    return UpdateCommandOutcome::nothing;
}

}  // namespace NimbraUpdateShield
