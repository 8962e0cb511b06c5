// A program for the process and hand-over tests: writes the arguments it received, one a line in
// UTF-8, to the file %NIMBRA_ARGUMENT_RECORD% (renamed into place when complete), and exits with
// the status %NIMBRA_ARGUMENT_STATUS% (0 when unset).
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

std::string utf8(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(length > 0 ? static_cast<std::size_t>(length) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), length, nullptr, nullptr);
    bytes.pop_back();
    return bytes;
}

std::wstring variable(const wchar_t* name) {
    wchar_t value[4096];
    const DWORD length = GetEnvironmentVariableW(name, value, 4096);
    return length > 0 && length < 4096 ? std::wstring(value, length) : std::wstring();
}

}  // namespace

int main() {
    const std::wstring record = variable(L"NIMBRA_ARGUMENT_RECORD");
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (record.empty() || arguments == nullptr) return 100;
    std::string lines;
    for (int i = 1; i < count; ++i) lines += utf8(arguments[i]) + "\n";
    const std::wstring partial = record + L".part";
    const HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 101;
    DWORD written = 0;
    WriteFile(file, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr);
    CloseHandle(file);
    if (!MoveFileExW(partial.c_str(), record.c_str(), MOVEFILE_REPLACE_EXISTING)) return 102;
    return static_cast<int>(std::wcstol(variable(L"NIMBRA_ARGUMENT_STATUS").c_str(), nullptr, 10));
}
