/*
 * Collects two facts about the machine: the first line of /etc/machine-id and the low 32 bits of
 * the root file system's id. They are read independently, so one failing does not affect the
 * other.
 */
#include "platform/machine.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::size_t kMachineIdCapacity = 127;  // the registry read's buffer on the original system

std::string readMachineId() {
    const int fd = open("/etc/machine-id", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buffer[kMachineIdCapacity];
    ssize_t got = 0;
    // Only a read interrupted by a signal is repeated; other errors give an empty id.
    do {
        got = read(fd, buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
    close(fd);
    if (got <= 0) return {};
    std::string id(buffer, static_cast<std::size_t>(got));
    const std::size_t lineEnd = id.find_first_of("\r\n");
    if (lineEnd != std::string::npos) id.resize(lineEnd);
    return id;
}

}  // namespace

MachineFacts readMachineFacts() {
    MachineFacts facts;
    facts.machineId = readMachineId();
    struct statvfs info{};
    if (statvfs("/", &info) == 0) facts.volumeSerial = static_cast<uint32_t>(info.f_fsid & 0xFFFFFFFFu);
    return facts;
}

}  // namespace platform
