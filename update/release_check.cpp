/*
 * Finds out whether a newer release is published and records the answer in the update client.
 * checkForUpdates tries its manifest sources in turn, and the first one that applyManifest accepts
 * ends the search; CheckFailed is set only after the last source has failed too. Fetching and
 * parsing run with no mutex held, so a slow server does not block the editor's reads of the
 * client. Results are stored under the life guard's mutex first and the client's second.
 */
#include "update/release_check.h"

#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/http.h"
#include "platform/paths.h"
#include "platform/utf8_path.h"
#include "update/manifest.h"
#include "update/release_locations.h"

namespace NimbraUpdateShield {

namespace {

constexpr long kManifestConnectMs = 2000;
constexpr long kManifestStallMs = 2000;
constexpr long kManifestTotalMs = 10000;
constexpr std::size_t kManifestMaxBytes = 1 << 20;
constexpr std::streamoff kDeveloperManifestMaxBytes = 99999;

// The seconds count changes the URL from one second to the next, so a cache keyed by the whole URL
// has no older copy to offer. It starts the query, so the path in front must not carry one.
std::string cacheBuster() { return "?t=" + std::to_string(static_cast<long long>(std::time(nullptr))); }

// The developer's manifest file, when it holds 1..99999 bytes.
bool readDeveloperManifest(std::string& text) {
    const std::string folder = platform::developerFolder();
    if (folder.empty()) return false;
    // Opening at the end makes tellg() yield the file size; without the later seekg(0) the read
    // would start there and find nothing.
    std::ifstream in(platform::pathFromUtf8(folder + "/version_manifest.json"), std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    // A failed tellg() gives -1, which the lower bound turns away together with an empty file.
    if (size < 1 || size > kDeveloperManifestMaxBytes) return false;
    in.seekg(0);
    std::ostringstream whole;
    whole << in.rdbuf();
    text = whole.str();
    return !text.empty();
}

bool fetchAndApply(NimbraUpdateClient& client, const std::shared_ptr<LifeGuard>& guard, const std::string& url,
                   std::string_view productKey) {
    std::string body;
    return fetchText(url, &client.quit, body) && applyManifest(client, guard, body, productKey);
}

}  // namespace

bool fetchText(const std::string& url, const std::atomic<bool>* cancel, std::string& body) {
    platform::HttpRequest request;
    request.url = url;
    request.userAgent = kUserAgent;
    request.headers = {"Cache-Control: no-cache", "Pragma: no-cache"};
    request.connectTimeoutMs = kManifestConnectMs;
    request.stallTimeoutMs = kManifestStallMs;
    request.totalTimeoutMs = kManifestTotalMs;
    request.maxBodyBytes = kManifestMaxBytes;
    request.cancel = cancel;
    platform::HttpResult result = platform::httpGet(request);
    // On failure the caller's body stays as it was.
    if (!result.ok() || result.body.empty()) return false;
    body = std::move(result.body);
    return true;
}

bool applyManifest(NimbraUpdateClient& client, const std::shared_ptr<LifeGuard>& guard, std::string_view text,
                   std::string_view productKey) {
    const std::optional<ManifestEntry> entry = parseManifest(text, productKey);
    // tearDown() needs this same mutex to clear alive, so the client cannot be torn down halfway
    // through the stores below.
    std::lock_guard guardLock(guard->mutex);
    // Counts as handled, which keeps checkForUpdates from trying further sources for a client that
    // is gone.
    if (!guard->alive) return true;
    std::lock_guard clientLock(client.mutex);
    if (!entry) return false;
    client.latestVersion = entry->version;
    // A build above 2147483647 turns negative here: 3000000000 becomes -1294967296.
    client.latestBuild = static_cast<int32_t>(entry->build);  // builds compare as signed 32-bit numbers
    client.downloadUrl = entry->url;
    client.releaseNotes = entry->notes;
    const bool newer =
        isNewerRelease(client.installedBuild, client.installedVersion, client.latestBuild, client.latestVersion);
    const UpdateState result = newer ? UpdateState::UpdateAvailable : UpdateState::UpToDate;
    // Stored last, so a reader who sees the new state and then takes the client mutex finds the
    // matching version and build.
    client.state.store(static_cast<int32_t>(result), std::memory_order_release);
    return true;
}

void checkForUpdates(NimbraUpdateClient& client, std::shared_ptr<LifeGuard> guard, std::string_view productKey) {
    if (!guard) return;
    {
        std::lock_guard lock(guard->mutex);
        if (!guard->alive) return;
        const UpdateState state = client.currentState();
        // A check would overwrite these two states with its own outcome, so they are left
        // standing.
        if (state == UpdateState::Syncing || state == UpdateState::Staged) return;
    }
    std::string developerText;
    if (readDeveloperManifest(developerText) && applyManifest(client, guard, developerText, productKey)) return;

    const std::string base = resolveReleaseBaseOverride();
    if (!base.empty() && fetchAndApply(client, guard, base + "/version_manifest.json" + cacheBuster(), productKey))
        return;

    const ReleaseLocations locations = releaseLocations();
    const std::string url = "https://" + locations.releaseHost + locations.manifestPath + cacheBuster();
    if (fetchAndApply(client, guard, url, productKey)) return;
    // The client may have been torn down during the fetches, so alive is tested again before the
    // state is written.
    std::lock_guard lock(guard->mutex);
    if (guard->alive) client.state.store(static_cast<int32_t>(UpdateState::CheckFailed), std::memory_order_release);
}

}  // namespace NimbraUpdateShield
