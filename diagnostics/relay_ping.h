#pragma once
// The relay ping: one POST per allowed press, sent from a worker thread nobody waits for.

#include <string_view>

#include "diagnostics/ping_body.h"

namespace diagnostics {

inline constexpr std::string_view kPingUserAgent = "NimbraAudioSuite/1.0";

/// POSTs the record's body to the scheme, host and port of `address` with `path` (not the
/// address's own path): the two headers of the ping, its user agent, 3 s to connect and 4 s
/// without progress, TLS with verified certificates for https. An empty or unparsable address
/// does nothing; the answer is not read and a failure is silent. Blocks; any thread but the
/// audio thread.
void sendFeedbackPing(const PingRecord& record, std::string_view address, std::string_view path);

/// The worker's whole job: the relay ping when allowed and configured, then, in the developer
/// variant, the dashboard ping on the loopback address (always).
void runPingWorker(const PingRecord& record);

/// Starts runPingWorker on a detached thread that owns the record. False (the record dropped)
/// when no thread could be started.
bool startPingWorker(PingRecord record);

}  // namespace diagnostics
