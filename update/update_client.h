#pragma once
// The update client every instance carries: which product, version and build this module is,
// where its file lies, and the outcome of the last release check.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace NimbraUpdateShield {

/// The shared vocabulary of the maker's update tools. This plug-in sets 2, 3 and 6 and only
/// displays the others.
enum class UpdateState : int32_t {
    Idle = 0,
    Checking = 1,
    UpToDate = 2,
    UpdateAvailable = 3,
    Syncing = 4,
    Staged = 5,
    CheckFailed = 6,
};

/// Shared by the client and by any work that may outlive it: such work takes `mutex` and touches
/// the client only while `alive` is true.
struct LifeGuard {
    std::mutex mutex;
    bool alive = true;
};

/// A copy of the client's identity and manifest members, for the update panel.
struct ClientSnapshot {
    std::string pluginName;
    std::string installedVersion;
    int32_t installedBuild = 0;
    std::string latestVersion;
    int32_t latestBuild = 0;
    std::string downloadUrl;
    std::string releaseNotes;
    std::string modulePath;
};

inline constexpr const char* kPluginName = "NimbraVerb";
inline constexpr const char* kInstalledVersion = "3.6.0";
inline constexpr int32_t kInstalledBuild = 20261219;

/// What the editor's update badge and banner show, read once per frame.
struct BadgeView {
    int32_t state = 0;
    std::string installedVersion;
    std::string latestVersion;
    float progress = 0.0f;
};

/// One per instance. `state` is read by painting without the mutex; `mutex` guards the strings
/// and numbers; lock order is always `lifeGuard->mutex`, then `mutex`.
struct NimbraUpdateClient {
    std::atomic<int32_t> state{0};  // UpdateState; any thread
    float progress = 0.0f;
    std::string pluginName = kPluginName;
    std::string installedVersion = kInstalledVersion;
    int32_t installedBuild = kInstalledBuild;
    std::string latestVersion;
    int32_t latestBuild = 0;
    std::string downloadUrl;
    std::string releaseNotes;  // UTF-8
    std::string modulePath;
    std::mutex mutex;
    std::shared_ptr<LifeGuard> lifeGuard = std::make_shared<LifeGuard>();
    /// Set while the editor closes (and at teardown): a running check, download or panel ends soon
    /// after. Any thread.
    std::atomic<bool> quit{false};

    /// Fills the identity: the product constants and the module path.
    NimbraUpdateClient();
    /// Tears down (see tearDown()).
    ~NimbraUpdateClient();
    NimbraUpdateClient(const NimbraUpdateClient&) = delete;
    NimbraUpdateClient& operator=(const NimbraUpdateClient&) = delete;

    UpdateState currentState() const { return static_cast<UpdateState>(state.load(std::memory_order_acquire)); }

    /// Members 3 to 10 under the client mutex. Editor thread.
    ClientSnapshot snapshot();

    /// The badge's fields under the client mutex. Editor thread.
    BadgeView badgeView();

    /// Marks the guard dead under its mutex and drops the client's share of it; later calls do
    /// nothing. Whoever still holds the guard finds `alive` false and leaves the client alone.
    void tearDown();
};

/// The module path rules: the platform's answer when there is one; otherwise "VstDir" from the
/// settings (when it names an existing folder) or the shared VST 2 folder, followed by the
/// plug-in's file name ("/NimbraVerb.so", "\NimbraVerb.dll").
std::string resolveModulePath(const std::string& platformAnswer, const std::string& vstDirSetting);

}  // namespace NimbraUpdateShield
