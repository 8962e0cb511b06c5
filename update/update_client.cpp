/*
 * Sets up the client's identity, hands out copies of its fields under its mutex, and ends its
 * life. Teardown raises quit first so that running work winds down, then marks the guard dead,
 * which work still holding a share must test before storing results.
 */
#include "update/update_client.h"

#include "platform/install_places.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace NimbraUpdateShield {

namespace {

constexpr std::size_t kVstDirCapacity = 260;

}  // namespace

std::string resolveModulePath(const std::string& platformAnswer, const std::string& vstDirSetting) {
    if (!platformAnswer.empty()) return platformAnswer;
    std::string base = platform::sharedVst2Folder();
    if (!vstDirSetting.empty() && platform::pathExists(vstDirSetting)) base = vstDirSetting;
    return base + platform::preferredSeparator() + platform::pluginFileName(kPluginName);
}

NimbraUpdateClient::NimbraUpdateClient() {
    std::lock_guard lock(mutex);
    const std::string path = platform::ownModulePath();
    // The setting is read only when the platform gives no path, since resolveModulePath would
    // ignore it otherwise.
    const std::string vstDir = path.empty() ? platform::readSetting("Updates", "VstDir", "", kVstDirCapacity) : "";
    modulePath = resolveModulePath(path, vstDir);
}

NimbraUpdateClient::~NimbraUpdateClient() { tearDown(); }

ClientSnapshot NimbraUpdateClient::snapshot() {
    std::lock_guard lock(mutex);
    return {pluginName, installedVersion, installedBuild, latestVersion, latestBuild,
            downloadUrl, releaseNotes, modulePath};
}

BadgeView NimbraUpdateClient::badgeView() {
    std::lock_guard lock(mutex);
    return {state.load(std::memory_order_acquire), installedVersion, latestVersion, progress};
}

void NimbraUpdateClient::tearDown() {
    quit.store(true, std::memory_order_relaxed);
    if (!lifeGuard) return;
    {
        // Waits for a holder such as applyManifest to finish its stores.
        std::lock_guard lock(lifeGuard->mutex);
        lifeGuard->alive = false;
    }
    // Done after the lock's scope has closed, because dropping the last share destroys the mutex.
    lifeGuard.reset();
}

}  // namespace NimbraUpdateShield
