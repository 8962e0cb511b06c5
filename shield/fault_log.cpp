#include "shield/fault_log.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>

#include "platform/files.h"
#include "platform/local_time.h"
#include "shield/exception_codes.h"

namespace shield {

namespace {

using platform::kPathCapacity;

// The process-wide logging state: the busy flag, and the path buffers it guards (static so that
// writing a record needs no allocation and little stack, whatever state the fault left).
std::atomic<bool> g_loggingBusy{false};
char g_appDataFolder[kPathCapacity];
char g_logFolder[kPathCapacity];
char g_logFile[kPathCapacity];

constexpr std::size_t kRecordCapacity = 2048;

// Fills the three path buffers from the environment, creating the folders on the way when asked
// (a folder that exists already, or cannot be made, is passed over: opening the file decides).
bool formLogPaths(char* appData, char* folder, char* file, bool createFolders) {
    if (!platform::appDataFolder(appData, kPathCapacity)) return false;
    // A fresh account may not have its configuration folder yet.
    if (createFolders) platform::createFolder(appData);
    if (std::snprintf(folder, kPathCapacity, "%s/NimbraAudio", appData) >= int(kPathCapacity)) return false;
    if (createFolders) platform::createFolder(folder);
    if (std::snprintf(folder, kPathCapacity, "%s/NimbraAudio/CrashReports", appData) >= int(kPathCapacity)) return false;
    if (createFolders) platform::createFolder(folder);
    return std::snprintf(file, kPathCapacity, "%s/host_shield_log.txt", folder) < int(kPathCapacity);
}

void writeRecord(const char* component, const platform::FaultInfo& fault) {
    if (!formLogPaths(g_appDataFolder, g_logFolder, g_logFile, true)) return;
    char timeStamp[64];
    platform::formatLocalTimeNow(timeStamp, sizeof timeStamp, "%Y-%m-%d %H:%M:%S");
    FaultRecordFields fields;
    fields.timeStamp = timeStamp;
    fields.component = component;
    fields.exceptionText = exceptionCodeText(fault.code);
    fields.address = fault.address;
    fields.threadId = fault.threadId;
    char record[kRecordCapacity];
    const std::size_t length = formatFaultRecord(record, sizeof record, fields);
    if (length > 0) platform::appendTextToFile(g_logFile, record, length);
}

}  // namespace

std::size_t formatFaultRecord(char* out, std::size_t capacity, const FaultRecordFields& fields) noexcept {
    if (capacity == 0) return 0;
    std::size_t used = 0;
    bool fits = true;
    const auto add = [&](int written) {
        if (written < 0 || std::size_t(written) >= capacity - used) fits = false;
        if (fits) used += std::size_t(written);
    };
    // One formatted item at a time, in the record's order.
    add(std::snprintf(out + used, capacity - used, "[%s] [NIMBRA HOST SHIELD ACTIVE]\n", fields.timeStamp));
    add(std::snprintf(out + used, capacity - used, "  Plugin:    %s\n", kPluginName));
    add(std::snprintf(out + used, capacity - used, "  Component: %s\n",
                      fields.component != nullptr ? fields.component : "Unknown"));
    add(std::snprintf(out + used, capacity - used, "  Exception: %s\n", fields.exceptionText));
    // Sixteen upper-case hexadecimal digits, as the Windows C library prints "%p".
    add(std::snprintf(out + used, capacity - used, "  Address:   0x%016" PRIXPTR "\n", fields.address));
    add(std::snprintf(out + used, capacity - used, "  Thread ID: %lu (0x%lX)\n", fields.threadId, fields.threadId));
    add(std::snprintf(out + used, capacity - used,
                      "  Action:    DAW SHIELDED. Auto-bypassed cleanly without host crash.\n\n"));
    if (!fits) {
        out[0] = '\0';
        return 0;
    }
    return used;
}

void logFault(const char* component, const platform::FaultInfo* fault) noexcept {
    if (fault == nullptr) return;
    if (!detail::tryTakeLoggingBusy()) return;  // another thread is writing a record
    writeRecord(component, *fault);
    detail::releaseLoggingBusy();
}

std::string faultLogPath() {
    char appData[kPathCapacity];
    char folder[kPathCapacity];
    char file[kPathCapacity];
    return formLogPaths(appData, folder, file, false) ? std::string(file) : std::string();
}

namespace detail {

bool tryTakeLoggingBusy() noexcept { return !g_loggingBusy.exchange(true, std::memory_order_acquire); }

void releaseLoggingBusy() noexcept { g_loggingBusy.store(false, std::memory_order_release); }

}  // namespace detail

}  // namespace shield
