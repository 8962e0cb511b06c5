#pragma once
// What a relay ping carries and the one-line JSON body made of it.

#include <string>

namespace diagnostics {

/// One press's ping, owned by the worker that sends it.
struct PingRecord {
    std::string productName;
    std::string productVersion;
    std::string hostText;
    std::string relayAddress;      ///< possibly empty
    std::string machineId;
    std::string reportId;
    std::string shieldLogEscaped;  ///< already escaped for JSON
    bool developer = false;
    bool pingAllowed = false;
};

/// Most characters of the body's "message" value.
inline constexpr std::size_t kPingMessageLimit = 900;

/// {"id":…,"machine_id":…,"plugin":…,"version":…,"category":"BUG REPORT","host":…,"message":…}
/// on one line; the message is "In-Plugin Diagnostic Snapshot | Shield: " and the escaped log,
/// cut to 900 characters without splitting an escape.
std::string pingBody(const PingRecord& record);

}  // namespace diagnostics
