/*
 * Resolves argv[0] to a full file path first, then starts exactly that file with a command line
 * built from the whole argv. An empty path from the resolving step means not found, and
 * startProgram turns it into null.
 */
#include "platform/windows/process_start.h"

#include "platform/windows/command_line.h"
#include "platform/windows/utf8_wide.h"

namespace platform {

namespace {

// The colon catches drive-relative names such as C:tool.exe.
bool namesFolder(const std::wstring& program) { return program.find_first_of(L"\\/:") != std::wstring::npos; }

// A program named without a folder is looked for on %PATH% only: never in the host's current or
// own folder, where anything may lie.
std::wstring resolveProgram(const std::wstring& program) {
    // A name with a folder is taken as it stands: it must be an existing file, and no .exe is
    // added.
    if (namesFolder(program)) {
        const DWORD attributes = GetFileAttributesW(program.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ? program
                                                                                                      : std::wstring();
    }
    // The sizing call counts the terminator and the second call doesn't: a PATH of 10 characters
    // gives 11, then 10, and the resize drops the extra one.
    const DWORD pathChars = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (pathChars == 0) return {};
    std::wstring path(pathChars, L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), pathChars));
    wchar_t found[MAX_PATH * 4];
    const DWORD length = SearchPathW(path.c_str(), program.c_str(), L".exe", MAX_PATH * 4, found, nullptr);
    // When the buffer is too small, SearchPathW returns the size it needs, so a large length is a
    // failure too.
    if (length == 0 || length >= MAX_PATH * 4) return {};
    return std::wstring(found, length);
}

}  // namespace

HANDLE startProgram(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return nullptr;
    const std::wstring program = resolveProgram(toWide(argv[0]));
    if (program.empty()) return nullptr;
    std::wstring commandLine = commandLineOf(argv);  // CreateProcessW may write into it

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr,
                        &startup, &started))
        return nullptr;
    // Only the process handle passes to the caller.
    CloseHandle(started.hThread);
    return started.hProcess;
}

}  // namespace platform
