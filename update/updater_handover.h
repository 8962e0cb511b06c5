#pragma once
// Handing over to the maker's updater: find it (or download it), verify it, start it with the
// plug-in's folder and the host program; or open a web page in the user's browser.

#include <atomic>
#include <string>

#include "platform/program_trust.h"
#include "update/release_locations.h"

namespace NimbraUpdateShield {

/// Everything the hand-over looks at, gathered once so that it can be checked in one place.
struct HandoverContext {
    std::string modulePath;
    std::string appDataFolder;     ///< empty when unknown
    std::string developerFolder;   ///< empty when unknown
    std::string currentDirectory;  ///< empty when unknown
    std::string hostProgram;       ///< the host's executable; empty when unknown
    std::string releaseOverride;   ///< the release base override; empty for none
    ReleaseLocations locations;
    platform::MakerIdentity maker;
    const std::atomic<bool>* quit = nullptr;  ///< ends a download early; may be null
};

/// The context of this process, for the module at `modulePath`, the updater verified as `maker`'s.
HandoverContext currentHandoverContext(const std::string& modulePath, const platform::MakerIdentity& maker,
                                       const std::atomic<bool>* quit);

enum class HandoverResult {
    updaterStarted,    ///< a verified updater was started (elevated, or plainly when that was declined)
    repositoryOpened,  ///< no verified updater: the repository page was opened instead
    abandoned,         ///< `quit` was set meanwhile: nothing was started or opened
};

/// The hand-over. The first existing candidate is verified and started; without one the updater
/// (with its detached signature, where the system has one) is downloaded to the application-data
/// folder first (from the release base override, else or after its failure from the updater URL).
/// A download that fails verification is deleted with its signature. The verified copy is started with elevation, or plainly when
/// elevation is declined or cannot be asked for (platform::startElevatedOrPlain).
HandoverResult handOverToUpdater(const HandoverContext& context);

/// GETs `url` into `target` with the updater's limits; true when more than 1024 bytes arrived.
/// Where the system has detached signatures, `url` + ".sig" goes to `target` + ".sig" too.
bool downloadUpdater(const std::string& url, const std::string& target, const std::atomic<bool>* quit);

/// Opens an http or https address in the user's browser; any other text is not opened. True when
/// the desktop took it; its own failure to show the page is not reported.
bool openWebPage(const std::string& url);

}  // namespace NimbraUpdateShield
