/*
 * Finds the user's configuration folder and creates folders, and replaces, appends to and reads
 * the end of files through POSIX calls. Failures come back as false, an empty string or nullopt.
 * Both writing paths share one loop that copes with short writes.
 */
#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/bounded_join.h"

namespace platform {

bool appDataFolder(char* out, std::size_t capacity) noexcept {
    if (capacity == 0) return false;
    out[0] = '\0';
    // The XDG rule: an empty or relative XDG_CONFIG_HOME is ignored.
    const char* configHome = getenv("XDG_CONFIG_HOME");
    // An absolute XDG_CONFIG_HOME settles the result: if it does not fit the buffer the call fails
    // and does not fall back to HOME.
    if (configHome != nullptr && configHome[0] == '/') {
        if (joinInto(out, capacity, configHome, "")) return true;
        out[0] = '\0';
        return false;
    }
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0') return false;
    if (joinInto(out, capacity, home, "/.config")) return true;
    out[0] = '\0';
    return false;
}

std::string appDataFolder() {
    char buffer[kPathCapacity];
    return appDataFolder(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool createFolder(const char* path) noexcept {
    if (mkdir(path, 0755) == 0) return true;
    // An existing path counts as success only if it is a folder; stat follows links, so a link to
    // a folder passes.
    if (errno != EEXIST) return false;
    struct stat info{};
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

bool writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take only part of the bytes, so the loop goes on from the first one not yet
        // written.
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

// Writes a temporary file beside the target and renames it over the target, so a reader opening
// the path finds the old content or the new, not a half-written file. Being in the same folder
// keeps the rename within one file system.
bool replaceFile(const char* path, const void* data, std::size_t size) noexcept {
    char temporary[kPathCapacity];
    if (!joinInto(temporary, sizeof temporary, path, ".XXXXXX")) return false;
    const int fd = mkostemp(temporary, O_CLOEXEC);
    if (fd < 0) return false;
    // mkostemp makes the file private; the files we replace are ordinary user files.
    const bool ok = fchmod(fd, 0644) == 0 && writeAll(fd, static_cast<const char*>(data), size);
    // close comes first in the condition so that the descriptor is released even when writing
    // failed; the rename is reached only if everything before it succeeded.
    if (close(fd) != 0 || !ok || rename(temporary, path) != 0) {
        unlink(temporary);
        return false;
    }
    return true;
}

std::optional<std::string> readFileTail(const char* path, std::size_t maxBytes) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info{};
    std::optional<std::string> tail;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const auto size = static_cast<std::size_t>(info.st_size);
        const std::size_t length = size < maxBytes ? size : maxBytes;
        std::string bytes(length, '\0');
        std::size_t got = 0;
        while (got < length) {
            // Reads at an explicit offset from the size seen at the start: with 1000 bytes and a
            // limit of 300, reading begins at 700, and after 100 bytes it continues at 800.
            const ssize_t n = pread(fd, bytes.data() + got, length - got, static_cast<off_t>(size - length + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);  // a file that shrank meanwhile gives what was there
        tail = std::move(bytes);
    }
    close(fd);
    return tail;
}

bool appendToFile(const char* path, const void* data, std::size_t size) noexcept {
    // O_APPEND moves each write to the current end of the file, so no seek is needed.
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = writeAll(fd, static_cast<const char*>(data), size);
    close(fd);
    return ok;
}

bool appendTextToFile(const char* path, const char* text, std::size_t size) noexcept {
    return appendToFile(path, text, size);
}

}  // namespace platform
