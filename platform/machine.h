#pragma once
// What identifies this machine: the system's machine id and the root file system's id.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct MachineFacts {
    std::string machineId;                ///< /etc/machine-id without its line end, at most 127 bytes; empty when unreadable
    std::optional<uint32_t> volumeSerial;  ///< low 32 bits of statvfs("/").f_fsid; nothing when unavailable
};

/// Reads both. Any thread.
MachineFacts readMachineFacts();

}  // namespace platform
