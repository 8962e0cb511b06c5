/*
 * Collects facts that identify the machine: the registry's MachineGuid and the serial number of
 * volume C:. Each is read independently, so one failing leaves the other intact.
 */
#include "platform/machine.h"

#include <windows.h>

#include "platform/windows/utf8_wide.h"

namespace platform {

namespace {

constexpr DWORD kMachineIdCapacity = 127;  // the registry read's buffer

std::string readMachineGuid() {
    HKEY key = nullptr;
    // KEY_WOW64_64KEY makes a 32-bit build read the 64-bit registry view too, not the redirected
    // one.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", 0, KEY_READ | KEY_WOW64_64KEY,
                      &key) != ERROR_SUCCESS)
        return {};
    wchar_t buffer[kMachineIdCapacity] = {};
    DWORD size = sizeof buffer;  // in bytes
    DWORD type = 0;
    const LSTATUS status =
        RegQueryValueExW(key, L"MachineGuid", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    // A value larger than the buffer's 254 bytes fails with ERROR_MORE_DATA and so gives an empty
    // id.
    if (status != ERROR_SUCCESS || type != REG_SZ || size == 0) return {};
    // The stored value may or may not carry its terminator.
    std::size_t length = size / sizeof(wchar_t);
    while (length > 0 && buffer[length - 1] == L'\0') --length;
    return toUtf8(std::wstring_view(buffer, length));
}

}  // namespace

MachineFacts readMachineFacts() {
    MachineFacts facts;
    facts.machineId = readMachineGuid();
    DWORD serial = 0;
    // On failure volumeSerial keeps its default.
    if (GetVolumeInformationW(L"C:\\", nullptr, 0, &serial, nullptr, nullptr, nullptr, 0))
        facts.volumeSerial = static_cast<uint32_t>(serial);
    return facts;
}

}  // namespace platform
