// platform/http.h on WinHTTP: each hop is one WinHttpExchange; redirects, caps and the download's
// temporary file are handled here.
#include "platform/http.h"
#include "platform/http_redirects.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/module_pin.h"
#include "platform/windows/utf8_wide.h"
#include "platform/windows/winhttp_address.h"
#include "platform/windows/winhttp_exchange.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Where the body goes: memory or an open file.
struct BodySink {
    HttpResult* result = nullptr;
    HANDLE file = INVALID_HANDLE_VALUE;
    std::size_t cap = 0;

    // False when the cap is passed or the file cannot be written; `error` says which.
    bool take(std::string_view piece, std::string& error) {
        if (cap != 0 && result->bodyBytes + piece.size() > cap) {
            error = "body larger than " + std::to_string(cap) + " bytes";
            return false;
        }
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            if (!WriteFile(file, piece.data(), static_cast<DWORD>(piece.size()), &written, nullptr) ||
                written != piece.size()) {
                error = "cannot write the file";
                return false;
            }
        } else {
            result->body.append(piece);
        }
        result->bodyBytes += piece.size();
        return true;
    }
    // Empties what an earlier hop left in the file.
    bool rewind() {
        LARGE_INTEGER start{};
        return file == INVALID_HANDLE_VALUE || (SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    }
};

// One request and its response, without following a redirect; `redirect` receives the absolute
// address a redirect names (its body is not read).
HttpResult performOnce(const HttpRequest& request, const std::string& url, const std::string_view* postBody,
                       BodySink sink, Clock::time_point deadline, std::string& redirect) {
    HttpResult result;
    sink.result = &result;
    const std::optional<WebAddress> address = splitWebAddress(url);
    if (!address) {
        result.error = "not a usable http or https address";
        return result;
    }
    ExchangeLimits limits;
    limits.connectTimeoutMs = request.connectTimeoutMs;
    limits.stallTimeoutMs = request.stallTimeoutMs;
    limits.deadline = deadline;
    limits.cancel = request.cancel;
    WinHttpExchange exchange;
    if (!exchange.open(*address, postBody != nullptr ? L"POST" : L"GET", request.userAgent, request.headers,
                       request.omitClientHeaders, limits) ||
        !exchange.send(postBody != nullptr ? *postBody : std::string_view())) {
        result.error = exchange.error();
        return result;
    }
    result.status = exchange.status();
    if (isRedirectStatus(result.status) && !exchange.location().empty()) {
        redirect = resolveRedirect(url, exchange.location());
        result.completed = true;
        return result;
    }
    for (;;) {
        std::string_view piece;
        if (!exchange.read(piece)) {
            result.error = exchange.error();
            return result;
        }
        if (piece.empty()) break;
        if (!sink.take(piece, result.error)) return result;
    }
    result.completed = true;
    return result;
}

HttpResult perform(const HttpRequest& request, const std::string_view* postBody, BodySink sink) {
    pinOwnModule();  // WinHTTP may still call back into this code after the request has returned
    const Clock::time_point deadline = request.totalTimeoutMs > 0
                                           ? Clock::now() + std::chrono::milliseconds(request.totalTimeoutMs)
                                           : Clock::time_point::max();
    auto hop = [&](const std::string& url, const std::string_view* body, std::string& redirect) {
        return performOnce(request, url, body, sink, deadline, redirect);
    };
    return followRedirects(request.url, postBody, hop, [&] { return sink.rewind(); });
}

// A name beside the target that no other download of this process or another one uses.
std::wstring temporaryNameBeside(const std::wstring& target) {
    static std::atomic<unsigned> counter{0};
    wchar_t suffix[64];
    swprintf(suffix, sizeof suffix / sizeof suffix[0], L".part-%08lx-%u", GetCurrentProcessId(), ++counter);
    return target + suffix;
}

}  // namespace

HttpResult httpGet(const HttpRequest& request) {
    BodySink sink;
    sink.cap = request.maxBodyBytes;
    return perform(request, nullptr, sink);
}

HttpResult httpPost(const HttpRequest& request, std::string_view body) {
    BodySink sink;
    sink.cap = request.maxBodyBytes;
    return perform(request, &body, sink);
}

HttpResult httpDownload(const HttpRequest& request, const std::string& targetPath) {
    const std::wstring target = toWide(targetPath);
    const std::wstring temporary = temporaryNameBeside(target);
    BodySink sink;
    sink.cap = request.maxBodyBytes;
    sink.file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (target.empty() || sink.file == INVALID_HANDLE_VALUE) {
        HttpResult failed;
        failed.error = "cannot create a file beside " + targetPath;
        return failed;
    }
    HttpResult result = perform(request, nullptr, sink);
    const bool closed = CloseHandle(sink.file) != 0;
    if (result.ok() && closed && MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return result;
    DeleteFileW(temporary.c_str());
    if (result.ok()) {
        result.completed = false;
        result.error = "cannot write " + targetPath;
    }
    return result;
}

}  // namespace platform
