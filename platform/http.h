#pragma once
// HTTP(S) requests for the update checker and the diagnostics: GET to memory, GET to a file, POST.
// Blocking; call from any thread but the audio thread.

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// One request. Certificates are always verified against the system store; at most 5 redirects
/// are followed, and never from https to http.
struct HttpRequest {
    std::string url;  ///< http:// or https:// only
    /// Extra header lines, "Name: value". "Name:" with nothing after the colon removes a header
    /// the client would otherwise send itself (see also `omitClientHeaders`).
    std::vector<std::string> headers;
    std::string userAgent;
    /// Leaves out the client's own "Expect:" and "Accept:" headers, for peers that want exactly
    /// the headers they are given.
    bool omitClientHeaders = false;
    long connectTimeoutMs = 4000;
    /// The transfer fails when no byte moves for this long (also before the response starts).
    long stallTimeoutMs = 10000;
    /// Cap on the whole request; 0 for none.
    long totalTimeoutMs = 0;
    /// A body larger than this fails the request; 0 for no cap.
    std::size_t maxBodyBytes = 0;
    /// When set, the request ends (failed, "cancelled") soon after this turns true.
    const std::atomic<bool>* cancel = nullptr;
};

struct HttpResult {
    /// The whole response arrived (any status). False on a network error, a time-out, a cap or a
    /// cancel; `error` then says which.
    bool completed = false;
    long status = 0;  ///< HTTP status of the last response; 0 when none arrived
    std::string body;  ///< the body (empty for httpDownload)
    std::size_t bodyBytes = 0;  ///< bytes of body received
    std::string error;  ///< empty on success

    /// Completed with status 200.
    bool ok() const { return completed && status == 200; }
};

/// GET `request.url` into memory.
HttpResult httpGet(const HttpRequest& request);

/// POST `body` to `request.url` (give the content type as a header).
HttpResult httpPost(const HttpRequest& request, std::string_view body);

/// GET `request.url` into the file `targetPath`. The body goes to a temporary file beside it,
/// which replaces the target only when the response completed with status 200; otherwise the
/// temporary file is removed and the target is left as it was.
HttpResult httpDownload(const HttpRequest& request, const std::string& targetPath);

}  // namespace platform
