/*
 * Splits addresses for WinHTTP and builds the next address of a redirect. splitWebAddress() checks
 * scheme and characters itself, then lets WinHttpCrackUrl find the parts and copies them out.
 * resolveRedirect() is plain string work: it tests the location from the most complete form to the
 * least and takes what is missing from the current address. performOnce() calls the first for its
 * own URL and the second when the answer redirects.
 */
#include "platform/windows/winhttp_address.h"

#include <windows.h>
#include <winhttp.h>

#include "platform/http_redirects.h"
#include "platform/windows/utf8_wide.h"

namespace platform {

namespace {

constexpr std::size_t kMaxHostChars = 256;
constexpr std::size_t kMaxTargetChars = 8192;

std::string_view withoutFragment(std::string_view text) { return text.substr(0, text.find('#')); }

// "scheme://authority" of an absolute address, and where its path begins.
std::size_t authorityEnd(std::string_view url) {
    const std::size_t slashes = url.find("://");
    if (slashes == std::string_view::npos) return url.size();
    const std::size_t end = url.find_first_of("/?#", slashes + 3);
    return end == std::string_view::npos ? url.size() : end;
}

}  // namespace

std::optional<WebAddress> splitWebAddress(std::string_view url) {
    const bool secure = hasScheme(url, "https://");
    if (!secure && !hasScheme(url, "http://")) return std::nullopt;
    // Line breaks and blanks would end up in the request line.
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= ' ') return std::nullopt;
    const std::wstring wide = toWide(withoutFragment(url));
    if (wide.empty()) return std::nullopt;

    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    // A length of -1 with a null pointer asks for a pointer into the text instead of a copy, so
    // `wide` must outlive the assignments below.
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) return std::nullopt;
    if (parts.dwHostNameLength == 0 || parts.dwHostNameLength > kMaxHostChars) return std::nullopt;

    WebAddress address;
    address.secure = secure;
    address.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    if (address.host.size() > 2 && address.host.front() == L'[' && address.host.back() == L']')
        address.host = address.host.substr(1, address.host.size() - 2);
    address.port = parts.nPort;
    if (parts.dwUrlPathLength > 0) address.target.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    if (parts.dwExtraInfoLength > 0) address.target.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    // An address with a query but no path still needs the slash: "?x=1" becomes "/?x=1".
    if (address.target.empty() || address.target.front() != L'/') address.target.insert(0, L"/");
    if (address.target.size() > kMaxTargetChars) return std::nullopt;
    return address;
}

std::string resolveRedirect(std::string_view current, std::string_view location) {
    location = withoutFragment(location);
    if (hasScheme(location, "http://") || hasScheme(location, "https://")) return std::string(location);
    const std::string_view scheme = current.substr(0, current.find("://"));
    // Tested before the single slash, which "//host/a" would match too.
    if (location.starts_with("//")) return std::string(scheme) + ":" + std::string(location);
    const std::size_t pathStart = authorityEnd(current);
    const std::string origin(current.substr(0, pathStart));
    if (location.starts_with("/")) return origin + std::string(location);
    std::string_view path = withoutFragment(current.substr(pathStart));
    // The query goes before the last slash is sought: "/a/b?r=/x" has the folder "/a/", so "c"
    // leads to "/a/c".
    path = path.substr(0, path.find('?'));
    if (location.starts_with("?")) return origin + std::string(path.empty() ? "/" : path) + std::string(location);
    const std::size_t lastSlash = path.rfind('/');
    const std::string folder = lastSlash == std::string_view::npos ? "/" : std::string(path.substr(0, lastSlash + 1));
    return origin + folder + std::string(location);
}

}  // namespace platform
