#include "platform/shell.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <algorithm>

#include "platform/windows/command_line.h"
#include "platform/windows/utf8_wide.h"

namespace platform {

namespace {

// The shell's verbs want COM on the calling thread; it is put back as it was afterwards.
class ComForShell {
public:
    ComForShell() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~ComForShell() {
        if (initialised_) CoUninitialize();
    }
    ComForShell(const ComForShell&) = delete;
    ComForShell& operator=(const ComForShell&) = delete;

private:
    bool initialised_;
};

// ShellExecuteW's answer: above 32 for success.
bool execute(const wchar_t* verb, const std::wstring& file, const std::wstring& parameters) {
    const auto answer = reinterpret_cast<INT_PTR>(ShellExecuteW(
        nullptr, verb, file.c_str(), parameters.empty() ? nullptr : parameters.c_str(), nullptr, SW_SHOWNORMAL));
    return answer > 32;
}

bool isWebAddress(const std::string& target) {
    return target.rfind("https://", 0) == 0 || target.rfind("http://", 0) == 0;
}

}  // namespace

bool openWithDesktop(const std::string& target) {
    if (target.empty()) return false;
    std::wstring wide = toWide(target);
    // Folders are joined with '/' by the shared code; Explorer wants backslashes.
    if (!isWebAddress(target)) std::replace(wide.begin(), wide.end(), L'/', L'\\');
    const ComForShell com;
    return execute(L"open", wide, L"");
}

void startElevatedOrPlain(const std::string& program, const std::vector<std::string>& arguments) {
    std::wstring file = toWide(program);
    std::replace(file.begin(), file.end(), L'/', L'\\');
    const std::wstring parameters = commandLineOf(arguments);
    const ComForShell com;
    // Declined elevation (ERROR_CANCELLED) and every other failure of "runas" start it plainly.
    if (!execute(L"runas", file, parameters)) execute(L"open", file, parameters);
}

std::string pythonInterpreter() { return "python"; }

}  // namespace platform
