/*
 * Turns an updater candidate into a verified private copy. The candidate and its signature are
 * read into memory, the staging folder is locked and emptied, the bytes are written under a fresh
 * name, and the copy is read back and checked. An empty string means that there is nothing to
 * start.
 */
#include "update/updater_staging.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/utf8_path.h"
#include "update/updater_location.h"

namespace NimbraUpdateShield {

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<unsigned char>;

// Opening at the end makes tellg give the size, so an oversized file is refused before memory is
// taken. The limit is inclusive: 64 << 20 allows 67108864 bytes. An empty file gives an empty
// vector, not nullopt.
std::optional<Bytes> readAtMost(const fs::path& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::uintmax_t>(size) > limit) return std::nullopt;
    Bytes bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

// The folder exists, is a real folder (no link) and only the user may enter it.
bool preparePrivateFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder.parent_path(), error);
    fs::create_directory(folder, error);
    // Both tests are needed: is_directory follows links, so a link to a folder would pass it
    // alone.
    if (fs::is_symlink(fs::symlink_status(folder, error)) || !fs::is_directory(folder, error)) return false;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    if (error) return false;
    // Emptied only after access is restricted, so other users cannot add files in between. A
    // leftover that cannot be removed does not stop the staging.
    for (const fs::directory_entry& old : fs::directory_iterator(folder, error)) fs::remove_all(old.path(), error);
    return true;
}

}  // namespace

std::string stagingFolder(const std::string& appDataFolder) { return appDataFolder + "/NimbraAudio/staging"; }

std::string stageVerifiedUpdater(const std::string& candidate, const std::string& staging,
                                 const platform::MakerIdentity& maker) {
    const std::optional<Bytes> program = readAtMost(platform::pathFromUtf8(candidate), kMaxUpdaterBytes);
    const std::string signatureSuffix = platform::detachedSignatureSuffix();
    // An empty value means that no detached signature is used here; nullopt means one is needed
    // but could not be read, and only that ends the attempt below.
    const std::optional<Bytes> signature = signatureSuffix.empty()
                                               ? Bytes()
                                               : readAtMost(platform::pathFromUtf8(candidate + signatureSuffix), platform::kMaxDetachedSignatureBytes);
    if (!program || !signature) return {};
    // Done after the reads, so a missing candidate leaves earlier copies untouched.
    if (!preparePrivateFolder(platform::pathFromUtf8(staging))) return {};

    // The copy keeps the updater's extension, which decides on Windows how it is started.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path name = updaterFileName();
    // With a stamp of 812 this gives "NimbraUpdater-812.exe" on Windows, which avoids the name of
    // a leftover.
    const fs::path copy = platform::pathFromUtf8(staging) / (name.stem().string() + "-" + std::to_string(stamp) + name.extension().string());
    {
        // The inner scope closes the stream, so the bytes are flushed before the copy is read
        // back.
        std::ofstream out(copy, std::ios::binary | std::ios::trunc);
        if (!out.write(reinterpret_cast<const char*>(program->data()), static_cast<std::streamsize>(program->size())))
            return {};
    }
    std::error_code error;
    fs::permissions(copy, fs::perms::owner_all, fs::perm_options::replace, error);
    // What is checked is what runs: the copy, read back.
    const std::optional<Bytes> staged = readAtMost(copy, kMaxUpdaterBytes);
    // The error tested here is still the one from setting the permissions.
    if (error || !staged || !platform::isFromMaker(platform::utf8FromPath(copy), *staged, *signature, maker)) {
        fs::remove(copy, error);
        return {};
    }
    return platform::utf8FromPath(copy);
}

}  // namespace NimbraUpdateShield
