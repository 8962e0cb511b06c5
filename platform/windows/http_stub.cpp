// HTTP requests of the Windows build are not there yet: every request fails at once with an
// error, which the update checker and the diagnostics ping treat as "offline".
#include "platform/http.h"

namespace platform {

namespace {

HttpResult notAvailable() {
    HttpResult result;
    result.error = "HTTP is not available in this build";
    return result;
}

}  // namespace

HttpResult httpGet(const HttpRequest&) { return notAvailable(); }

HttpResult httpPost(const HttpRequest&, std::string_view) { return notAvailable(); }

HttpResult httpDownload(const HttpRequest&, const std::string&) { return notAvailable(); }

}  // namespace platform
