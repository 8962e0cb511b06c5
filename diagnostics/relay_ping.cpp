#include "diagnostics/relay_ping.h"

#include <optional>
#include <string>
#include <thread>

#include "diagnostics/relay_address.h"
#include "platform/http.h"
#include "platform/module_pin.h"

namespace diagnostics {

namespace {

// Name resolution and connecting: 3 s; sending and receiving: 4 s each. Nothing else holds the
// worker, so the whole attempt ends within about 11 s.
constexpr long kConnectTimeoutMs = 3000 + 3000;
constexpr long kStallTimeoutMs = 4000;
constexpr long kTotalTimeoutMs = 3000 + 3000 + 4000 + 4000;

}  // namespace

void sendFeedbackPing(const PingRecord& record, std::string_view address, std::string_view path) {
    if (address.empty()) return;
    const std::optional<std::string> url = relayPostUrl(address, path);
    if (!url) return;
    platform::HttpRequest request;
    request.url = *url;
    request.headers = {"Content-Type: application/json", "X-Nimbra-Client: NimbraAudioSuite"};
    request.userAgent = std::string(kPingUserAgent);
    request.omitClientHeaders = true;  // exactly the ping's headers, and what HTTP itself needs
    request.connectTimeoutMs = kConnectTimeoutMs;
    request.stallTimeoutMs = kStallTimeoutMs;
    request.totalTimeoutMs = kTotalTimeoutMs;
    request.maxBodyBytes = 64 * 1024;  // nobody reads the answer
    platform::httpPost(request, pingBody(record));
}

void runPingWorker(const PingRecord& record) {
    if (record.pingAllowed && !record.relayAddress.empty()) sendFeedbackPing(record, record.relayAddress, kRelayPath);
    if (record.developer) sendFeedbackPing(record, kDashboardAddress, kDashboardPath);
}

bool startPingWorker(PingRecord record) {
    // The worker may outlive the instance and the host's hold on the plug-in: the module stays
    // loaded until the process ends, so the worker never loses its code.
    platform::pinOwnModule();
    try {
        std::thread([record = std::move(record)] {
            try {
                runPingWorker(record);
            } catch (...) {
                // Best effort: a ping that cannot be made is not worth the host's process.
            }
        }).detach();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace diagnostics
