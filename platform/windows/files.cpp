/*
 * Reads, appends to and replaces files, with paths given in UTF-8 and widened before a file is
 * touched. Both append functions share one way of opening and one write loop; replacing writes a
 * temporary file first and then moves it over the target. Failures come back as false, an empty
 * string or an empty optional.
 */
#include "platform/files.h"

#include <windows.h>

#include <cstring>

#include "platform/bounded_join.h"
#include "platform/windows/utf8_wide.h"
#include "platform/windows/wide_path.h"

namespace platform {

namespace {

bool writeAll(HANDLE file, const char* bytes, std::size_t size) {
    while (size > 0) {
        // WriteFile takes a 32-bit count, so larger data goes out in pieces of at most 1 GiB: 2.5
        // GiB takes at least three writes.
        const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        // A write that succeeds with zero bytes counts as failure, or the loop would never end.
        if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) return false;
        bytes += written;
        size -= written;
    }
    return true;
}

// The file at the UTF-8 `path`, opened for appending (made when missing).
HANDLE openForAppending(const char* path) noexcept {
    const WidePath wide(path);
    if (!wide.ok()) return INVALID_HANDLE_VALUE;
    // With append access alone, each write lands at the file's current end, even while another
    // process that shares the file is appending too.
    return CreateFileW(wide.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

// The "APPDATA" variable, in UTF-8 into the caller's buffer, so the fault path allocates nothing.
bool appDataFolder(char* out, std::size_t capacity) noexcept {
    if (capacity == 0) return false;
    out[0] = '\0';
    wchar_t wide[kPathCapacity];
    const DWORD length = GetEnvironmentVariableW(L"APPDATA", wide, kPathCapacity);
    // When the buffer is too small the call returns the size it needs, so a length at or above the
    // capacity means nothing usable was written.
    if (length == 0 || length >= kPathCapacity) return false;
    return toUtf8Into(wide, length, out, capacity);
}

std::string appDataFolder() {
    char buffer[kPathCapacity];
    return appDataFolder(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool createFolder(const char* path) noexcept {
    const WidePath wide(path);
    if (!wide.ok()) return false;
    if (CreateDirectoryW(wide.c_str(), nullptr)) return true;
    // A plain file of the same name gives this error too, so the attributes decide whether a
    // folder is really there. Other errors, such as a missing parent folder, fail at once.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool replaceFile(const char* path, const void* data, std::size_t size) noexcept {
    char temporary[kPathCapacity];
    char suffix[32];
    // Process id and tick count together make a name that is unlikely to be taken: id 0x10 at tick
    // 0x1234 gives ".00001224".
    wsprintfA(suffix, ".%08lx", GetCurrentProcessId() ^ GetTickCount());
    if (!joinInto(temporary, sizeof temporary, path, suffix)) return false;
    const WidePath target(path);
    const WidePath wideTemporary(temporary);
    if (!target.ok() || !wideTemporary.ok()) return false;
    // CREATE_NEW fails if the name is taken, so a file left by someone else is never overwritten.
    const HANDLE file =
        CreateFileW(wideTemporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // Flushed before the move, so that the target's name does not come to stand for data still
    // waiting in the cache.
    const bool written = writeAll(file, static_cast<const char*>(data), size) && FlushFileBuffers(file);
    // The file was opened without sharing, so it must be closed before it can be moved or deleted.
    CloseHandle(file);
    if (!written || !MoveFileExW(wideTemporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(wideTemporary.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> readFileTail(const char* path, std::size_t maxBytes) {
    const WidePath wide(path);
    if (!wide.ok()) return std::nullopt;
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<std::string> tail;
    LARGE_INTEGER size{};
    // Pipes and devices have no tail to seek to and give an empty optional.
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size)) {
        const auto total = static_cast<std::size_t>(size.QuadPart);
        const std::size_t length = total < maxBytes ? total : maxBytes;
        LARGE_INTEGER start{};
        // For a file of 1000 bytes and a limit of 300, reading starts at 700; a file shorter than
        // the limit is read from 0.
        start.QuadPart = static_cast<LONGLONG>(total - length);
        std::string bytes(length, '\0');
        std::size_t got = 0;
        // If the seek fails, `got` stays 0 and the caller receives an empty string, not an empty
        // optional.
        if (SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) {
            while (got < length) {
                const std::size_t want = length - got;
                DWORD n = 0;
                if (!ReadFile(file, bytes.data() + got, want > 0x40000000u ? 0x40000000u : static_cast<DWORD>(want), &n,
                              nullptr) ||
                    n == 0)
                    break;
                got += n;
            }
        }
        bytes.resize(got);  // a file that shrank meanwhile gives what was there
        tail = std::move(bytes);
    }
    CloseHandle(file);
    return tail;
}

bool appendToFile(const char* path, const void* data, std::size_t size) noexcept {
    const HANDLE file = openForAppending(path);
    if (file == INVALID_HANDLE_VALUE) return false;
    // With size 0 nothing is written, but the file has been made and the call succeeds.
    const bool ok = writeAll(file, static_cast<const char*>(data), size);
    CloseHandle(file);
    return ok;
}

namespace {

// Copies text from `next` on into `out` with every LF as CR LF, as far as it fits; returns the
// bytes written and advances `next`.
std::size_t withCrLf(const char* text, std::size_t size, std::size_t& next, char* out, std::size_t capacity) {
    std::size_t used = 0;
    // Room for two bytes is asked for before every character, so a CR LF pair is never split
    // between buffers; the last byte may stay unused.
    for (; next < size && used + 2 <= capacity; ++next) {
        if (text[next] == '\n') out[used++] = '\r';
        out[used++] = text[next];
    }
    return used;
}

}  // namespace

bool appendTextToFile(const char* path, const char* text, std::size_t size) noexcept {
    // A fault record fits the buffer and so still goes out in one write.
    char translated[8192];
    std::size_t next = 0;
    std::size_t used = withCrLf(text, size, next, translated, sizeof translated);
    if (next == size) return appendToFile(path, translated, used);
    // Longer text keeps one handle open for all its pieces. They are separate writes, so another
    // process's appended data can fall between them.
    const HANDLE file = openForAppending(path);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = writeAll(file, translated, used);
    // `next` carries the position from one piece to the next, and an emptied buffer takes at least
    // one character, so the loop ends.
    while (ok && next < size) {
        used = withCrLf(text, size, next, translated, sizeof translated);
        ok = writeAll(file, translated, used);
    }
    CloseHandle(file);
    return ok;
}

}  // namespace platform
