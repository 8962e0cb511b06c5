/*
 * Finds an updater program, has it verified and starts it, or opens the repository page when that
 * fails. currentHandoverContext gathers the inputs once; handOverToUpdater then looks on disk,
 * downloads only if nothing was found, and passes the one candidate to stageVerifiedUpdater. What
 * gets started is the staged copy, not the candidate itself. The quit flag is shared with the
 * caller and can cut the download short.
 */
#include "update/updater_handover.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "platform/http.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/utf8_path.h"
#include "update/release_check.h"
#include "update/updater_location.h"
#include "update/updater_staging.h"

namespace NimbraUpdateShield {

namespace {

namespace fs = std::filesystem;

// Each request gets these limits afresh. obtainUpdater may make four of them (program and
// signature, from two sources), so the total limit alone allows up to 4 × 120 s unless quit is
// set.
constexpr long kDownloadConnectMs = 4000;
constexpr long kDownloadStallMs = 10000;
constexpr long kDownloadTotalMs = 120000;
constexpr std::size_t kSmallestUpdaterBytes = 1025;  // a shorter body is an error page, not a program

// Relaxed order is enough because the flag stands alone: no other data is read on the strength of
// it. A null pointer counts as not quitting.
bool quitting(const HandoverContext& context) {
    return context.quit != nullptr && context.quit->load(std::memory_order_relaxed);
}

platform::HttpResult fetchToFile(const std::string& url, const std::string& target, std::size_t cap,
                                 const std::atomic<bool>* quit) {
    platform::HttpRequest request;
    request.url = url;
    request.userAgent = kUserAgent;
    request.connectTimeoutMs = kDownloadConnectMs;
    request.stallTimeoutMs = kDownloadStallMs;
    request.totalTimeoutMs = kDownloadTotalMs;
    request.maxBodyBytes = cap;
    request.cancel = quit;
    return platform::httpDownload(request, target);
}

void removeWithSignature(const std::string& path) {
    std::error_code error;
    fs::remove(platform::pathFromUtf8(path), error);
    const std::string signatureSuffix = platform::detachedSignatureSuffix();
    if (!signatureSuffix.empty()) fs::remove(platform::pathFromUtf8(path + signatureSuffix), error);
}

// Candidate 6: downloaded anew into the application-data folder. Empty when none was obtained.
std::string obtainUpdater(const HandoverContext& context) {
    // An empty folder would turn the target into "/NimbraAudio/..." at the file system's root.
    if (context.appDataFolder.empty()) return {};
    const std::string target = downloadedUpdaterPath(context.appDataFolder);
    std::error_code error;
    fs::create_directories(platform::pathFromUtf8(target).parent_path(), error);
    bool obtained = false;
    if (!context.releaseOverride.empty())
        obtained = downloadUpdater(context.releaseOverride + "/precompiled/" + updaterFileName(), target, context.quit);
    if (!obtained && !quitting(context)) obtained = downloadUpdater(context.locations.updaterUrl, target, context.quit);
    // A file already at the target counts even when both downloads failed. This only says that
    // there is something to check; stageVerifiedUpdater decides whether it may run.
    return obtained || platform::pathExists(target) ? target : std::string();
}

}  // namespace

// The quit pointer is stored, not the flag's value, so the flag must outlive the context.
HandoverContext currentHandoverContext(const std::string& modulePath, const platform::MakerIdentity& maker,
                                       const std::atomic<bool>* quit) {
    HandoverContext context;
    context.modulePath = modulePath;
    context.appDataFolder = platform::appDataFolder();
    context.developerFolder = platform::developerFolder();
    std::error_code error;
    const fs::path current = fs::current_path(error);
    // On failure the field stays empty, and updaterCandidates then leaves that place out.
    if (!error) context.currentDirectory = platform::utf8FromPath(current);
    context.hostProgram = platform::hostExecutablePath();
    context.releaseOverride = resolveReleaseBaseOverride();
    context.locations = releaseLocations();
    context.maker = maker;
    context.quit = quit;
    return context;
}

bool downloadUpdater(const std::string& url, const std::string& target, const std::atomic<bool>* quit) {
    const platform::HttpResult program = fetchToFile(url, target, kMaxUpdaterBytes, quit);
    // The size test comes before the signature request, so a short body costs no second download:
    // 1024 bytes fail, 1025 pass.
    if (!program.ok() || program.bodyBytes < kSmallestUpdaterBytes) return false;
    const std::string signatureSuffix = platform::detachedSignatureSuffix();
    return signatureSuffix.empty() ||
           fetchToFile(url + signatureSuffix, target + signatureSuffix, platform::kMaxDetachedSignatureBytes, quit).ok();
}

HandoverResult handOverToUpdater(const HandoverContext& context) {
    // This goes to the updater as its seed folder even when it is a "dev" folder, which
    // updaterCandidates leaves out of the search.
    const std::string folder = pluginFolder(context.modulePath);
    std::string candidate;
    // Existence alone picks the candidate. If it later fails verification, neither the next place
    // nor a download is tried, and the repository page opens.
    for (const std::string& path :
         updaterCandidates({context.modulePath, context.developerFolder, context.currentDirectory})) {
        if (platform::pathExists(path)) {
            candidate = path;
            break;
        }
    }
    // Remembers where the candidate came from, because only a downloaded file may be deleted after
    // a failed check; one found on disk is left alone.
    const bool downloaded = candidate.empty();
    if (downloaded) candidate = obtainUpdater(context);
    // Checked before the failure path, so that a download cut short by quit does not open a
    // browser page.
    if (quitting(context)) return HandoverResult::abandoned;

    std::string staged;
    if (!candidate.empty() && !context.appDataFolder.empty())
        staged = stageVerifiedUpdater(candidate, stagingFolder(context.appDataFolder), context.maker);
    if (staged.empty()) {
        // Left in place, the rejected file would be picked up again by obtainUpdater's existence
        // test.
        if (downloaded && !candidate.empty()) removeWithSignature(candidate);
        openWebPage(context.locations.repositoryUrl);
        return HandoverResult::repositoryOpened;
    }
    platform::startElevatedOrPlain(staged, updaterArguments(folder, context.hostProgram));
    return HandoverResult::updaterStarted;
}

bool openWebPage(const std::string& url) {
    // Only a web address: anything else could be a file, a program, or an option for the opener.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    return platform::openWithDesktop(url);
}

}  // namespace NimbraUpdateShield
