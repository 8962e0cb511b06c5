#pragma once
// One HTTP request and its response over WinHTTP in asynchronous mode, so that the calling thread
// keeps watching the cancel flag, the stall clock and the total cap while WinHTTP works; no redirect
// is followed.

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows/winhttp_address.h"

namespace platform {

/// What ends a wait early.
struct ExchangeLimits {
    long connectTimeoutMs = 0;
    long stallTimeoutMs = 0;  ///< no progress for this long fails; 0 for none
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    const std::atomic<bool>* cancel = nullptr;
};

class WinHttpExchange {
public:
    WinHttpExchange();
    /// Closes the handles; WinHTTP finishes with them in the background.
    ~WinHttpExchange();
    WinHttpExchange(const WinHttpExchange&) = delete;
    WinHttpExchange& operator=(const WinHttpExchange&) = delete;

    /// Opens the session, connection and request for `verb` on `address`, with the user agent,
    /// the header lines (ones holding CR or LF are dropped; "Name:" alone removes that header) and,
    /// with `omitClientHeaders`, no Accept or Expect header of WinHTTP's own.
    bool open(const WebAddress& address, const wchar_t* verb, const std::string& userAgent,
              const std::vector<std::string>& headers, bool omitClientHeaders, const ExchangeLimits& limits);

    /// Sends the request with `body` and waits for the response's headers.
    bool send(std::string_view body);

    long status() const { return status_; }
    /// The response's Location header (UTF-8); empty when none.
    const std::string& location() const { return location_; }

    /// Reads the next piece of the body: its bytes (valid until the next call), empty at the end.
    /// False on a failure.
    bool read(std::string_view& piece);

    /// Why the last step failed ("cancelled", a time-out, a WinHTTP error); empty when none did.
    const std::string& error() const { return error_; }

    struct Shared;  // what WinHTTP's callback thread and this object share

private:
    bool wait();

    std::shared_ptr<Shared> shared_;
    void* contextHolder_ = nullptr;  // the share the request handle's context holds
    void* session_ = nullptr;
    void* connection_ = nullptr;
    void* request_ = nullptr;
    ExchangeLimits limits_;
    long status_ = 0;
    std::string location_;
    std::string error_;
};

}  // namespace platform
