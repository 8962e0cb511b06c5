#pragma once
// The redirect rules of platform/http.h, shared by its implementations: every hop is http or
// https, at most five redirects are followed, never from https to anything else, and 301, 302 and
// 303 go on with GET while 307 and 308 repeat the request (as browsers do).

#include <cctype>
#include <string>
#include <string_view>
#include <utility>

#include "platform/http.h"

namespace platform {

inline constexpr int kMaxRedirects = 5;

/// True when `url` begins with `scheme` ("https://", "http://") in any case.
inline bool hasScheme(std::string_view url, std::string_view scheme) {
    if (url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

inline bool isRedirectStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

/// Runs `hop(url, postBody, redirect)` (one request and its response, not followed; `redirect`
/// receives the absolute address a redirect names) for `url` and for each redirect by the rules
/// above. `rewind()` empties what a redirect's body left behind; its failure fails the request.
template <class Hop, class Rewind>
HttpResult followRedirects(std::string url, const std::string_view* postBody, Hop&& hop, Rewind&& rewind) {
    for (int hops = 0;; ++hops) {
        if (!hasScheme(url, "https://") && !hasScheme(url, "http://")) {
            HttpResult refused;
            refused.error = "not an http or https address";
            return refused;
        }
        std::string next;
        HttpResult result = hop(url, postBody, next);
        if (!result.completed || !isRedirectStatus(result.status) || next.empty()) return result;
        result.completed = false;
        if (hops == kMaxRedirects) {
            result.error = "more than " + std::to_string(kMaxRedirects) + " redirects";
            return result;
        }
        if (hasScheme(url, "https://") && !hasScheme(next, "https://")) {
            result.error = "redirect from https to " + next + " refused";
            return result;
        }
        if (!rewind()) {
            result.error = "cannot write the file";
            return result;
        }
        if (result.status != 307 && result.status != 308) postBody = nullptr;
        url = std::move(next);
    }
}

}  // namespace platform
