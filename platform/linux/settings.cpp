/*
 * Looks up one value of an INI file at a time, parsing the file afresh on every call and keeping
 * nothing in between. The parser hands its entries to onEntry, which records the first match in a
 * Lookup. readIniString then returns that value, or the fallback, shortened to the capacity.
 */
#include "platform/settings.h"

#include <ini.h>
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "platform/files.h"

namespace platform {

namespace {

struct Lookup {
    std::string_view section;
    std::string_view key;
    // Kept apart from the value so that a key present with an empty value yields an empty string,
    // not the fallback.
    bool found = false;
    std::string value;
};

bool sameName(std::string_view a, const char* b) {
    return a.size() == strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

std::string trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
    // One matching pair of quotes goes after the trimming, so blanks inside it survive; a lone
    // quote fails the size test and stays.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    return std::string(text);
}

int onEntry(void* user, const char* section, const char* name, const char* value) {
    auto& lookup = *static_cast<Lookup*>(user);
    if (!lookup.found && sameName(lookup.section, section) && sameName(lookup.key, name)) {
        lookup.found = true;
        lookup.value = trimmed(value);
    }
    return 1;  // a malformed line elsewhere must not hide the key
}

// The capacity counts a terminating zero, as a char buffer would: 8 keeps at most 7 bytes. Zero
// returns early because capacity - 1 would wrap around.
std::string cut(std::string text, std::size_t capacity) {
    if (capacity == 0) return {};
    if (text.size() > capacity - 1) text.resize(capacity - 1);
    return text;
}

}  // namespace

std::string settingsFilePath() {
    const std::string folder = appDataFolder();
    return folder.empty() ? std::string() : folder + "/NimbraAudio/settings.ini";
}

std::string readIniString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view fallback, std::size_t capacity) {
    Lookup lookup{section, key, false, {}};
    if (!path.empty()) {
        if (FILE* file = fopen(path.c_str(), "re")) {
            ini_parse_file(file, onEntry, &lookup);
            fclose(file);
        }
    }
    return cut(lookup.found ? lookup.value : std::string(fallback), capacity);
}

std::string readSetting(std::string_view section, std::string_view key, std::string_view fallback,
                        std::size_t capacity) {
    return readIniString(settingsFilePath(), section, key, fallback, capacity);
}

}  // namespace platform
