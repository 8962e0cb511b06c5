#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace platform {

/// Longest path the fixed path buffers of this folder hold, terminating zero included.
inline constexpr std::size_t kPathCapacity = 4096;

/// The user's application-data folder: $XDG_CONFIG_HOME when it is an absolute path, else
/// $HOME/.config; empty when neither is set. Any thread.
std::string appDataFolder();

/// The same, into a caller's buffer without allocating. Returns false (and leaves `out` empty)
/// when there is no such folder or it does not fit.
bool appDataFolder(char* out, std::size_t capacity) noexcept;

/// Creates one folder (its parent must exist). Returns true when it exists afterwards, whether
/// it was made now or was there already.
bool createFolder(const char* path) noexcept;

/// Appends `size` bytes to the file at `path`, creating it when missing; never truncates. The bytes
/// go out in one write, so records appended by other processes do not interleave with them.
/// Returns false when the file cannot be opened or the write fails.
bool appendToFile(const char* path, const void* data, std::size_t size) noexcept;

/// appendToFile for a text file: where the system's text files end lines with CR LF (Windows),
/// every line feed is stored as CR LF; elsewhere the bytes are written as they are. No allocation.
bool appendTextToFile(const char* path, const char* text, std::size_t size) noexcept;

/// Writes `size` bytes as the whole new content of the file at `path`: into a temporary file
/// beside it first, then renamed over it, so that a reader never sees a partial file. Returns
/// false (leaving any old file as it was) when the folder cannot be written.
bool replaceFile(const char* path, const void* data, std::size_t size) noexcept;

/// The last min(size, maxBytes) bytes of the file at `path` as stored; nothing when it cannot be
/// opened or read.
std::optional<std::string> readFileTail(const char* path, std::size_t maxBytes);

}  // namespace platform
