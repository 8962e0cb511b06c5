/*
 * Assembles the ping's JSON by joining strings, with the members in a fixed order and no line
 * breaks added.
 */
#include "diagnostics/ping_body.h"

#include "diagnostics/text_cuts.h"

namespace diagnostics {

namespace {

// Inserts key and value unchanged, so the value must already be fit for a JSON string; `last`
// leaves out the comma.
void member(std::string& body, const char* key, std::string_view value, bool last = false) {
    body += '"';
    body += key;
    body += "\":\"";
    body += value;
    body += last ? "\"" : "\",";
}

}  // namespace

std::string pingBody(const PingRecord& r) {
    const std::string message = "In-Plugin Diagnostic Snapshot | Shield: " + r.shieldLogEscaped;
    std::string body = "{";
    member(body, "id", r.reportId);
    member(body, "machine_id", r.machineId);
    member(body, "plugin", r.productName);
    member(body, "version", r.productVersion);
    member(body, "category", "BUG REPORT");
    member(body, "host", r.hostText);
    // The cut comes after joining, so the introduction counts towards the 900 characters.
    member(body, "message", cutEscapedText(message, kPingMessageLimit), true);
    body += "}";
    return body;
}

}  // namespace diagnostics
