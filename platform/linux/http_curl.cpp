/*
 * Runs HTTP GET, POST and download requests over libcurl, blocking the caller until the transfer
 * ends. Each public function goes through perform, which gives followRedirects a callback for a
 * single hop; a hop builds a fresh curl handle in performOnce and drives it in runTransfer. The
 * curl callbacks and that loop share one Transfer on performOnce's stack, whose flags later choose
 * the error text. A download goes to a temporary file that replaces the target only once the
 * result is ok and the file is closed.
 */
#include "platform/http.h"
#include "platform/http_redirects.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// How often the transfer loop looks at the cancel flag and the stall clock while nothing moves.
constexpr int kPollIntervalMs = 25;

// Requests that start at the same time on several threads wait here until the one global
// initialisation has finished.
void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where the body goes: memory or an open file.
struct Transfer {
    // Both pointers are borrowed and set by performOnce before the transfer starts; the callbacks
    // use them without a check.
    const HttpRequest* request = nullptr;
    HttpResult* result = nullptr;
    // Negative means that the body is collected in memory.
    int fileDescriptor = -1;
    // Starts at construction, so time spent connecting counts towards the stall limit too.
    Clock::time_point lastActivity = Clock::now();
    curl_off_t lastUploaded = 0;
    // These three flags record why the transfer was stopped from this side; curl's own code would
    // tell only of a write error or an abort.
    bool overCap = false;
    bool writeFailed = false;
    bool cancelled = false;
};

bool cancelRequested(const Transfer& transfer) {
    return transfer.request->cancel != nullptr &&
           transfer.request->cancel->load(std::memory_order_relaxed);
}

// Returning fewer bytes than were given makes curl end the transfer, so both failure paths set
// their flag and return 0.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    transfer.lastActivity = Clock::now();
    const std::size_t cap = transfer.request->maxBodyBytes;
    // Tested before anything is stored, so a piece that would cross the cap is dropped whole: with
    // a cap of 1000 and 900 bytes held, a piece of 200 is refused and bodyBytes stays 900. A cap
    // of 0 means no limit.
    if (cap != 0 && transfer.result->bodyBytes + bytes > cap) {
        transfer.overCap = true;
        return 0;
    }
    if (transfer.fileDescriptor >= 0) {
        // write may take fewer bytes than asked, so the rest is offered again until the piece is
        // done.
        size_t done = 0;
        while (done < bytes) {
            const ssize_t n = write(transfer.fileDescriptor, data + done, bytes - done);
            if (n < 0) {
                transfer.writeFailed = true;
                return 0;
            }
            done += static_cast<size_t>(n);
        }
    } else {
        transfer.result->body.append(data, bytes);
    }
    transfer.result->bodyBytes += bytes;
    return bytes;
}

// Header lines count only as activity; their full size must be returned or curl would abort.
size_t onHeader(char*, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->lastActivity = Clock::now();
    return size * count;
}

// curl also calls this while nothing moves, so only a changed upload count renews lastActivity.
// Without that, a long upload would look like a stall.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
    auto& transfer = *static_cast<Transfer*>(user);
    if (uploaded != transfer.lastUploaded) {
        transfer.lastUploaded = uploaded;
        transfer.lastActivity = Clock::now();
    }
    if (cancelRequested(transfer)) {
        transfer.cancelled = true;
        return 1;  // aborts with CURLE_ABORTED_BY_CALLBACK
    }
    return 0;
}

// Runs the configured handle through a multi handle so that the cancel flag and the stall clock
// are looked at every few milliseconds, not only when curl calls back.
CURLcode runTransfer(CURL* easy, Transfer& transfer, std::string& error) {
    CURLM* multi = curl_multi_init();
    if (multi == nullptr) return CURLE_OUT_OF_MEMORY;
    curl_multi_add_handle(multi, easy);
    CURLcode code = CURLE_OK;
    const long stallMs = transfer.request->stallTimeoutMs;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        // Looked at before the cancel flag and the stall clock, so a transfer that has already
        // ended keeps its own result.
        if (running == 0) {
            int left = 0;
            CURLMsg* message = curl_multi_info_read(multi, &left);
            code = message != nullptr && message->msg == CURLMSG_DONE ? message->data.result
                                                                     : CURLE_RECV_ERROR;
            break;
        }
        if (cancelRequested(transfer)) {
            transfer.cancelled = true;
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // A limit of 0 or less turns this off. Only this branch fills error, which is how
        // performOnce tells a stall from curl's own timeouts.
        if (stallMs > 0 && Clock::now() - transfer.lastActivity > std::chrono::milliseconds(stallMs)) {
            error = "no data for " + std::to_string(stallMs) + " ms";
            code = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        // Returns early when a socket is ready, so the interval bounds only the idle wait.
        curl_multi_poll(multi, nullptr, 0, kPollIntervalMs, nullptr);
    }
    // Detached but not cleaned up: the caller still reads the status from the easy handle.
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
    return code;
}

// One request and its response, without following a redirect; `redirect` receives the address a
// redirect names.
HttpResult performOnce(const HttpRequest& request, const std::string& url, const std::string_view* postBody,
                       int fileDescriptor, long totalTimeoutMs, std::string& redirect) {
    HttpResult result;
    initialiseCurlOnce();
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        result.error = "cannot create a transfer";
        return result;
    }
    Transfer transfer;
    transfer.request = &request;
    transfer.result = &result;
    transfer.fileDescriptor = fileDescriptor;

    // curl writes into this buffer through the stored pointer, so it has to live as long as the
    // handle.
    char curlError[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, curlError);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);  // followed by the caller, hop by hop
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    if (totalTimeoutMs > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, totalTimeoutMs);
    if (!request.userAgent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, request.userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    // Progress calls are off by default; without this onProgress would not run.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    if (postBody != nullptr) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // curl does not copy the body, so it must stay alive until the transfer is over. The
        // explicit size allows zero bytes in it and needs no terminator.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, postBody->data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
    }

    curl_slist* headers = nullptr;
    if (request.omitClientHeaders) {
        // A name with nothing after the colon makes curl leave out the header it would add itself.
        headers = curl_slist_append(headers, "Expect:");
        headers = curl_slist_append(headers, "Accept:");
    }
    for (const std::string& line : request.headers) {
        // A line break in a header would start a header (or a request) of its own.
        if (line.find_first_of("\r\n") != std::string::npos) continue;
        headers = curl_slist_append(headers, line.c_str());
    }
    if (headers != nullptr) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

    std::string ownError;
    const CURLcode code = runTransfer(easy, transfer, ownError);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    result.status = status;
    // The address belongs to the handle, so it is copied before curl_easy_cleanup frees it.
    char* location = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location != nullptr) redirect = location;
    if (code == CURLE_OK) {
        result.completed = true;
    } else if (transfer.cancelled) {
        result.error = "cancelled";
    } else if (transfer.overCap) {
        result.error = "body larger than " + std::to_string(request.maxBodyBytes) + " bytes";
    } else if (transfer.writeFailed) {
        result.error = "cannot write the file";
    } else if (!ownError.empty()) {
        result.error = ownError;
    } else {
        result.error = curlError[0] != '\0' ? curlError : curl_easy_strerror(code);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    return result;
}

// Empties what the body of a redirect response left in the file.
bool rewind(int fileDescriptor) {
    // Truncating does not move the write position; without the seek the next body would start
    // after a gap of zeros.
    return fileDescriptor < 0 || (ftruncate(fileDescriptor, 0) == 0 && lseek(fileDescriptor, 0, SEEK_SET) == 0);
}

HttpResult perform(const HttpRequest& request, const std::string_view* postBody, int fileDescriptor) {
    const auto started = Clock::now();
    auto hop = [&](const std::string& url, const std::string_view* body, std::string& redirect) {
        long totalMs = 0;
        // The limit covers the whole chain of hops: of 5000 ms with 3200 spent, the next hop gets
        // 1800. At least 1 is passed, because performOnce takes 0 as no limit.
        if (request.totalTimeoutMs > 0) {
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
            totalMs = std::max<long>(1, request.totalTimeoutMs - static_cast<long>(spent));
        }
        return performOnce(request, url, body, fileDescriptor, totalMs, redirect);
    };
    return followRedirects(request.url, postBody, hop, [&] { return rewind(fileDescriptor); });
}

}  // namespace

HttpResult httpGet(const HttpRequest& request) {
    return perform(request, nullptr, -1);
}

HttpResult httpPost(const HttpRequest& request, std::string_view body) {
    return perform(request, &body, -1);
}

HttpResult httpDownload(const HttpRequest& request, const std::string& targetPath) {
    // In the target's own folder, so that rename stays on one file system and replaces the target
    // in one step.
    std::string temporary = targetPath + ".part-XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        HttpResult failed;
        failed.error = "cannot create " + temporary;
        return failed;
    }
    HttpResult result = perform(request, nullptr, fd);
    // close can report a late write error, so its result decides too.
    const bool closed = close(fd) == 0;
    if (result.ok() && closed && rename(temporary.c_str(), targetPath.c_str()) == 0) return result;
    unlink(temporary.c_str());
    // The response was fine but the file was not, so completed is taken back.
    if (result.ok()) {
        result.completed = false;
        result.error = "cannot write " + targetPath;
    }
    return result;
}

}  // namespace platform
