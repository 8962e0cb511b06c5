#include "platform/windows/winhttp_exchange.h"

#include <windows.h>
#include <winhttp.h>

#include "platform/windows/utf8_wide.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks at the cancel flag and the clocks while WinHTTP works.
constexpr DWORD kPollIntervalMs = 25;
constexpr std::size_t kReadPieceBytes = 64 * 1024;

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

std::string describe(DWORD error) {
    switch (error) {
        case ERROR_WINHTTP_TIMEOUT: return "timed out";
        case ERROR_WINHTTP_NAME_NOT_RESOLVED: return "cannot resolve the host";
        case ERROR_WINHTTP_CANNOT_CONNECT: return "cannot connect";
        case ERROR_WINHTTP_CONNECTION_ERROR: return "the connection was lost";
        case ERROR_WINHTTP_SECURE_FAILURE: return "the server's certificate or TLS failed";
        case ERROR_WINHTTP_INVALID_SERVER_RESPONSE: return "the server's answer is not HTTP";
        case ERROR_WINHTTP_OPERATION_CANCELLED: return "cancelled";
        default: return "WinHTTP error " + std::to_string(error);
    }
}

bool hasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// "Name:" with nothing but blanks after the colon.
bool removesHeader(const std::string& line) {
    const std::size_t colon = line.find(':');
    return colon != std::string::npos && line.find_first_not_of(" \t", colon + 1) == std::string::npos;
}

}  // namespace

// Written by WinHTTP's callback, read by the waiting thread after the step's event: the event is
// the hand-over. It lives until both sides are done with it: the exchange holds one share, the
// request handle's context the other, dropped when WinHTTP reports the handle closing.
struct WinHttpExchange::Shared {
    HANDLE stepDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::atomic<long long> lastActivityMs{nowMs()};
    bool stepFailed = false;
    DWORD stepError = 0;
    DWORD bytesAvailable = 0;
    DWORD bytesRead = 0;
    std::string body;  // the request body; WinHTTP reads it until the send completes
    std::vector<char> buffer = std::vector<char>(kReadPieceBytes);

    ~Shared() {
        if (stepDone != nullptr) CloseHandle(stepDone);
    }
    void touch() { lastActivityMs.store(nowMs(), std::memory_order_relaxed); }
    void complete(bool failed, DWORD error = 0) {
        stepFailed = failed;
        stepError = error;
        SetEvent(stepDone);
    }
};

namespace {

using SharedHolder = std::shared_ptr<WinHttpExchange::Shared>;

void CALLBACK onStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
    auto* holder = reinterpret_cast<SharedHolder*>(context);
    if (holder == nullptr) return;  // the session's and connection's own notices
    WinHttpExchange::Shared& shared = **holder;
    switch (status) {
        case WINHTTP_CALLBACK_STATUS_REQUEST_SENT:
        case WINHTTP_CALLBACK_STATUS_RESPONSE_RECEIVED:
            shared.touch();
            break;
        case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
            shared.touch();
            shared.bytesAvailable = info != nullptr ? *static_cast<DWORD*>(info) : 0;
            shared.complete(false);
            break;
        case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
        case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
            shared.touch();
            shared.complete(false);
            break;
        case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
            shared.touch();
            shared.bytesRead = length;
            shared.complete(false);
            break;
        case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
            shared.complete(true, info != nullptr ? static_cast<WINHTTP_ASYNC_RESULT*>(info)->dwError : 0);
            break;
        case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
            delete holder;
            break;
        default:
            break;
    }
}

}  // namespace

WinHttpExchange::WinHttpExchange() : shared_(std::make_shared<Shared>()) {}

WinHttpExchange::~WinHttpExchange() {
    // Pending work ends with the handle; what it still touches lives in the shared part. (Wine
    // reports the handle closed only when a pending receive ends, so nothing waits for that.)
    if (request_ != nullptr) WinHttpCloseHandle(request_);
    if (connection_ != nullptr) WinHttpCloseHandle(connection_);
    if (session_ != nullptr) WinHttpCloseHandle(session_);
}

bool WinHttpExchange::open(const WebAddress& address, const wchar_t* verb, const std::string& userAgent,
                           const std::vector<std::string>& headers, bool omitClientHeaders,
                           const ExchangeLimits& limits) {
    limits_ = limits;
    shared_->touch();
    if (shared_->stepDone == nullptr) {
        error_ = "cannot make an event";
        return false;
    }
    const std::wstring agent = toWide(userAgent);
    const wchar_t* agentText = agent.empty() ? nullptr : agent.c_str();
    // The system's proxy settings; the automatic kind needs Windows 8.1, the default kind is older.
    session_ = WinHttpOpen(agentText, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                           WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
    if (session_ == nullptr)
        session_ = WinHttpOpen(agentText, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
    if (session_ == nullptr) {
        error_ = describe(GetLastError());
        return false;
    }
    // -1: no time-out of WinHTTP's own (0 would not mean that for every one of them).
    const int connectMs = limits.connectTimeoutMs > 0 ? static_cast<int>(limits.connectTimeoutMs) : -1;
    const int stallMs = limits.stallTimeoutMs > 0 ? static_cast<int>(limits.stallTimeoutMs) : -1;
    WinHttpSetTimeouts(session_, connectMs, connectMs, stallMs, stallMs);
    if (WinHttpSetStatusCallback(session_, onStatus,
                                 WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES |
                                     WINHTTP_CALLBACK_FLAG_SEND_REQUEST | WINHTTP_CALLBACK_FLAG_RECEIVE_RESPONSE,
                                 0) == WINHTTP_INVALID_STATUS_CALLBACK) {
        error_ = describe(GetLastError());
        return false;
    }
    connection_ = WinHttpConnect(session_, address.host.c_str(), address.port, 0);
    if (connection_ == nullptr) {
        error_ = describe(GetLastError());
        return false;
    }
    request_ = WinHttpOpenRequest(connection_, verb, address.target.c_str(), nullptr, WINHTTP_NO_REFERER,
                                  WINHTTP_DEFAULT_ACCEPT_TYPES, address.secure ? WINHTTP_FLAG_SECURE : 0);
    if (request_ == nullptr) {
        error_ = describe(GetLastError());
        return false;
    }
    auto* holder = new SharedHolder(shared_);
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(holder);
    if (!WinHttpSetOption(request_, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
        delete holder;
        error_ = describe(GetLastError());
        return false;
    }
    contextHolder_ = holder;
    // Redirects are followed by the caller, hop by hop, with its own rules; no cookies are kept.
    DWORD disabled = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES;
    WinHttpSetOption(request_, WINHTTP_OPTION_DISABLE_FEATURE, &disabled, sizeof disabled);
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    WinHttpSetOption(request_, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);

    auto addHeader = [&](const std::string& line) {
        const std::wstring wide = toWide(line);
        WinHttpAddRequestHeaders(request_, wide.c_str(), static_cast<DWORD>(wide.size()),
                                 removesHeader(line) ? WINHTTP_ADDREQ_FLAG_REPLACE : WINHTTP_ADDREQ_FLAG_ADD);
    };
    if (omitClientHeaders) {
        addHeader("Accept:");
        addHeader("Expect:");
    }
    // A line break in a header would start a header (or a request) of its own.
    for (const std::string& line : headers)
        if (!hasLineBreak(line) && line.find(':') != std::string::npos) addHeader(line);
    return true;
}

bool WinHttpExchange::wait() {
    for (;;) {
        // Looked at before every wait, not only when one times out: a body that trickles in keeps
        // each step short, and must still end at the cap.
        if (limits_.cancel != nullptr && limits_.cancel->load(std::memory_order_relaxed)) {
            error_ = "cancelled";
            return false;
        }
        if (Clock::now() >= limits_.deadline) {
            error_ = "took longer than allowed";
            return false;
        }
        if (WaitForSingleObject(shared_->stepDone, kPollIntervalMs) == WAIT_OBJECT_0) {
            if (!shared_->stepFailed) return true;
            error_ = describe(shared_->stepError);
            return false;
        }
        const long long quietMs = nowMs() - shared_->lastActivityMs.load(std::memory_order_relaxed);
        if (limits_.stallTimeoutMs > 0 && quietMs > limits_.stallTimeoutMs) {
            error_ = "no data for " + std::to_string(limits_.stallTimeoutMs) + " ms";
            return false;
        }
    }
}

bool WinHttpExchange::send(std::string_view body) {
    shared_->body.assign(body);
    const DWORD size = static_cast<DWORD>(shared_->body.size());
    void* data = size == 0 ? WINHTTP_NO_REQUEST_DATA : shared_->body.data();
    const auto context = reinterpret_cast<DWORD_PTR>(contextHolder_);
    if (!WinHttpSendRequest(request_, WINHTTP_NO_ADDITIONAL_HEADERS, 0, data, size, size, context)) {
        error_ = describe(GetLastError());
        return false;
    }
    if (!wait()) return false;
    if (!WinHttpReceiveResponse(request_, nullptr)) {
        error_ = describe(GetLastError());
        return false;
    }
    if (!wait()) return false;

    DWORD code = 0;
    DWORD codeSize = sizeof code;
    if (!WinHttpQueryHeaders(request_, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &code, &codeSize, WINHTTP_NO_HEADER_INDEX)) {
        error_ = describe(GetLastError());
        return false;
    }
    status_ = static_cast<long>(code);
    DWORD bytes = 0;
    WinHttpQueryHeaders(request_, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                        &bytes, WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() == ERROR_INSUFFICIENT_BUFFER && bytes > 0) {
        std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
        if (WinHttpQueryHeaders(request_, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &bytes,
                                WINHTTP_NO_HEADER_INDEX)) {
            value.resize(bytes / sizeof(wchar_t));
            location_ = toUtf8(value);
        }
    }
    return true;
}

bool WinHttpExchange::read(std::string_view& piece) {
    piece = {};
    // Asked for what has arrived, no more: Wine's WinHttpReadData given a larger buffer may block
    // the caller until the buffer is full, which a slow body makes take minutes.
    if (!WinHttpQueryDataAvailable(request_, nullptr)) {
        error_ = describe(GetLastError());
        return false;
    }
    if (!wait()) return false;
    const DWORD available = shared_->bytesAvailable;
    if (available == 0) return true;  // the end of the body
    const DWORD wanted = available < shared_->buffer.size() ? available : static_cast<DWORD>(shared_->buffer.size());
    if (!WinHttpReadData(request_, shared_->buffer.data(), wanted, nullptr)) {
        error_ = describe(GetLastError());
        return false;
    }
    if (!wait()) return false;
    piece = std::string_view(shared_->buffer.data(), shared_->bytesRead);
    return true;
}

}  // namespace platform
