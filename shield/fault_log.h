#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/fault_trap.h"

// The host shield's fault log: host_shield_log.txt in <app data>/NimbraAudio/CrashReports, one
// record per caught fault, only ever appended to.

namespace shield {

inline constexpr const char* kPluginName = "NimbraVerb";

/// What one record says, already resolved to text.
struct FaultRecordFields {
    const char* timeStamp = "";      ///< local time, "%Y-%m-%d %H:%M:%S"
    const char* component = nullptr; ///< the guarded entry; null writes "Unknown"
    const char* exceptionText = "";  ///< from exceptionCodeText
    uintptr_t address = 0;
    unsigned long threadId = 0;
};

/// Formats the seven items of one record into `out` (zero terminated), ending with the empty line.
/// Returns the length, or 0 when it does not fit. Pure.
std::size_t formatFaultRecord(char* out, std::size_t capacity, const FaultRecordFields& fields) noexcept;

/// Writes one record for `fault` (null: nothing). Written by at most one thread at a time: a fault
/// that finds another record being written is not logged. Without an application-data folder, or
/// when the folders or the file cannot be made, nothing is written and nothing is reported. Not
/// for signal handlers: call it after the trapped call has returned. Any thread.
void logFault(const char* component, const platform::FaultInfo* fault) noexcept;

/// The log file's path for the current environment, empty when there is no application-data
/// folder. Allocates; for readers of the log (diagnostics, tests).
std::string faultLogPath();

namespace detail {
/// The process-wide logging-busy flag: true when this call took it.
bool tryTakeLoggingBusy() noexcept;
void releaseLoggingBusy() noexcept;
}  // namespace detail

}  // namespace shield
