#pragma once
// The release check: the developer's manifest file, then the release base override, then the
// default release host; the outcome goes into the update client.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "update/update_client.h"

namespace NimbraUpdateShield {

/// The HTTP identity of every request the update checker makes.
inline constexpr const char* kUserAgent = "NimbraAudioSuite/1.0";

/// GETs `url` with the manifest's limits (2 s to connect, 2 s without a byte, 10 s in all,
/// 1 MiB), asking past any cache. The body when the status is 200 and the body is non-empty.
/// `cancel` (may be null) ends it early.
bool fetchText(const std::string& url, const std::atomic<bool>* cancel, std::string& body);

/// Parses `text` for the client's product and stores the outcome. True when the manifest was
/// usable or the client is gone; false when it does not parse (the client is then unchanged).
bool applyManifest(NimbraUpdateClient& client, const std::shared_ptr<LifeGuard>& guard, std::string_view text,
                   std::string_view productKey);

/// The check. Leaves `state` at UpToDate, UpdateAvailable or CheckFailed; does nothing while the
/// client is gone, Syncing or Staged. Blocks its caller for up to three fetches; `client.quit`
/// ends them early. The caller passes the product key it copied under the client mutex.
void checkForUpdates(NimbraUpdateClient& client, std::shared_ptr<LifeGuard> guard, std::string_view productKey);

}  // namespace NimbraUpdateShield
