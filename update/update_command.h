#pragma once
// The update command behind the editor's update button: check the release manifest, show the
// panel, then hand over to the updater (Yes) or open the release portal (No).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/program_trust.h"
#include "update/update_client.h"

namespace platform {
class EditorWindow;
}

namespace NimbraUpdateShield {

/// The dialogs the command shows. Editor thread.
class UpdateDialogs {
public:
    /// The update panel; kPanelYes, kPanelNo, kPanelCancel, or kPanelUnavailable.
    virtual int32_t showPanel(const ClientSnapshot& client, int32_t state) = 0;
    /// The message box used when the panel cannot be made, with Yes, No and Cancel; the answer
    /// as the panel's codes.
    virtual int32_t showFallbackBox(std::string_view caption, std::string_view text) = 0;
    /// Runs network work (the check, a download) to its end while the editor stays responsive.
    virtual void runWork(const std::function<void()>& work) = 0;

protected:
    ~UpdateDialogs() = default;
};

/// The dialogs over an open editor window.
class EditorUpdateDialogs final : public UpdateDialogs {
public:
    explicit EditorUpdateDialogs(platform::EditorWindow& window) : window_(window) {}
    int32_t showPanel(const ClientSnapshot& client, int32_t state) override;
    int32_t showFallbackBox(std::string_view caption, std::string_view text) override;
    /// The work runs on a thread of its own while the editor's loop goes on (frames paint, the
    /// editor's own input waits); it is joined before this returns, also when the editor closes,
    /// whose quit flag ends it early.
    void runWork(const std::function<void()>& work) override;

private:
    platform::EditorWindow& window_;
};

inline constexpr const char* kFallbackCaption = "Nimbra Audio Suite - Auto-Updater";

/// The fallback message box's text for that product and version.
std::string fallbackBoxText(const std::string& pluginName, const std::string& installedVersion);

/// What the command ended with (for its callers' tests; the user sees only the dialogs).
enum class UpdateCommandOutcome { nothing, updaterStarted, repositoryOpened, portalOpened };

/// The command. Editor thread, without the control lock: it blocks for the check (and a
/// download), and the dialogs run the editor's loop. `client.quit` ends it early, starting and
/// opening nothing. The updater must come from `maker`.
UpdateCommandOutcome runUpdateCommand(NimbraUpdateClient& client, UpdateDialogs& dialogs,
                                      const platform::MakerIdentity& maker);

}  // namespace NimbraUpdateShield
