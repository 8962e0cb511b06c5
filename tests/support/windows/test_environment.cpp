/*
 * Windows side of the test environment helpers: variables go through the C runtime, process and
 * thread facts through the system.
 */
#include "tests/support/test_environment.h"

#include <windows.h>
#include <tlhelp32.h>

#include <stdlib.h>

namespace testing_support {

// _putenv_s changes the C runtime's copy and the process's own environment block alike.
void setVariable(const char* name, const std::string& value) { _putenv_s(name, value.c_str()); }

// Here an empty value removes the variable, so getenv gives null afterwards.
void unsetVariable(const char* name) { _putenv_s(name, ""); }

unsigned long processId() { return GetCurrentProcessId(); }

std::size_t threadCount() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    std::size_t count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    // A thread snapshot covers the whole system whatever process id it is given, so entries are
    // filtered by owner.
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    CloseHandle(snapshot);
    return count;
}

}  // namespace testing_support
