/*
 * Reads the update manifest, a JSON text, without building a tree, and decides whether a release
 * is newer than the installed one. findMemberValue walks the members of one object and returns the
 * text of one value; a nested object is reached by searching that returned text again.
 * parseManifest goes this way from "plugins" to the product's entry and its fields. A missing or
 * malformed piece shows up as an empty string or an empty optional, so callers test the result
 * instead of catching errors.
 */
#include "update/manifest.h"

namespace NimbraUpdateShield {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Gives text.size() when only blanks are left, so a caller must check the index before it reads
// there.
std::size_t skipSpace(std::string_view text, std::size_t at) {
    while (at < text.size() && isSpace(text[at])) ++at;
    return at;
}

// End of the value that starts at `at`: the index of the "," or "}" that closes it at depth 0.
std::optional<std::size_t> valueEnd(std::string_view text, std::size_t at) {
    // Commas and brackets inside a string do not count. For "[1,2]," from index 0 the comma at 2
    // is passed at depth 1, "]" brings the depth back to 0, and the comma at 5 is the end.
    bool inString = false;
    int depth = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Steps over the escaped character, so \" does not close the string. A backslash at
            // the very end runs the loop out, and the value counts as unfinished.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (depth == 0 && (c == ',' || c == '}')) {
            // Tested before the nesting cases: at depth 0 a "}" closes the object around the
            // value, not something inside it.
            return i;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            // Only a "]" with nothing open gets here at depth 0, and such text is refused.
            if (--depth < 0) return std::nullopt;
        }
    }
    return std::nullopt;
}

// A value of another kind than asked for gives an empty string, the same as a missing one. String
// contents are returned as written, with escapes not decoded. The size check keeps a lone quote
// from serving as both ends.
std::string valueOfKind(std::string_view value, MemberKind kind) {
    while (!value.empty() && isSpace(value.back())) value.remove_suffix(1);
    switch (kind) {
        case MemberKind::string:
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                return std::string(value.substr(1, value.size() - 2));
            return {};
        case MemberKind::object:
            if (value.size() >= 2 && value.front() == '{' && value.back() == '}') return std::string(value);
            return {};
        case MemberKind::raw: return std::string(value);
    }
    return {};
}

// Ten digits fit easily in 64 bits, so the sum cannot overflow before the range check: 4294967295
// is accepted, 4294967296 and 0 are not. A build in quotes fails on the quote.
std::optional<uint32_t> parseBuild(std::string_view text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value < 1 || value > 4294967295ull) return std::nullopt;
    return static_cast<uint32_t>(value);
}

}  // namespace

// Looks only at the members of the outermost object, since nested values are skipped whole. The
// first member with the key wins, and text after it is not examined.
std::string findMemberValue(std::string_view text, std::string_view key, MemberKind kind) {
    std::size_t at = skipSpace(text, 0);
    if (at >= text.size() || text[at] != '{') return {};
    ++at;
    for (;;) {
        at = skipSpace(text, at);
        if (at >= text.size() || text[at] != '"') return {};
        const std::size_t nameEnd = text.find('"', at + 1);
        if (nameEnd == std::string_view::npos) return {};
        const std::string_view name = text.substr(at + 1, nameEnd - at - 1);
        at = skipSpace(text, nameEnd + 1);
        if (at >= text.size() || text[at] != ':') return {};
        const std::size_t valueStart = skipSpace(text, at + 1);
        const std::optional<std::size_t> end = valueEnd(text, valueStart);
        // Also refuses a member with nothing after its colon, as in {"a":,"b":1}.
        if (!end || *end == valueStart) return {};
        if (name == key) return valueOfKind(text.substr(valueStart, *end - valueStart), kind);
        if (text[*end] == '}') return {};
        // A name must follow the comma, so a trailing one as in {"a":1,} ends the search
        // empty-handed at the next quote check.
        at = *end + 1;
    }
}

// The lookups need no checks in between: a missing "plugins" gives empty text, each search in
// empty text gives empty again, and the one test below catches it. Notes may be absent.
std::optional<ManifestEntry> parseManifest(std::string_view text, std::string_view productKey) {
    const std::string plugins = findMemberValue(text, "plugins", MemberKind::object);
    const std::string entry = findMemberValue(plugins, productKey, MemberKind::object);
    ManifestEntry parsed;
    parsed.version = findMemberValue(entry, "version", MemberKind::string);
    parsed.url = findMemberValue(entry, "url", MemberKind::string);
    const std::optional<uint32_t> build = parseBuild(findMemberValue(entry, "build", MemberKind::raw));
    if (parsed.version.empty() || parsed.url.empty() || !build) return std::nullopt;
    parsed.build = *build;
    parsed.notes = findMemberValue(entry, "notes", MemberKind::string);
    return parsed;
}

// Missing parts count as 0 and the reading stops at the first odd character: "v1.2.3-beta" gives
// 1, 2, 3, "2" gives 2, 0, 0, and empty text gives all zeros.
VersionNumber readVersion(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == 'v' || text[at] == 'V' || text[at] == ' ')) ++at;
    uint32_t parts[3] = {0, 0, 0};
    int index = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            // A component too long for 32 bits reads as the largest one rather than wrapping.
            const uint64_t value = uint64_t{parts[index]} * 10 + static_cast<uint64_t>(c - '0');
            parts[index] = value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
        } else if (c == '.' && index < 2) {
            ++index;
        } else {
            break;  // any other character, or a fourth component, ends the reading
        }
    }
    return {parts[0], parts[1], parts[2]};
}

// A higher build is enough by itself. Otherwise the version decides, even if the latest build is
// the lower one. Parts compare as numbers, not text, so 1.10.0 is newer than 1.9.0.
bool isNewerRelease(int32_t installedBuild, std::string_view installedVersion, int32_t latestBuild,
                    std::string_view latestVersion) {
    if (installedBuild < latestBuild) return true;
    return readVersion(latestVersion) > readVersion(installedVersion);
}

}  // namespace NimbraUpdateShield
