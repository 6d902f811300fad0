/*
 * Runs one HTTP call per libcurl handle and turns the outcome into a response or an exception.
 * `post` and `get` both go through `perform`, which builds the header list, points the callbacks
 * at a local `BodySink` and the response's headers, and blocks until the transfer is over. The
 * callbacks stop a transfer by their return value and leave the reason in the sink or in `ended_`,
 * which `perform` reads before libcurl's own result. The body is decoded last, once the content
 * type is known.
 */
#include "services/clients/CurlHttpClient.h"

#include "base/AppError.h"
#include "services/clients/NetworkError.h"
#include "services/clients/ReplyText.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <string_view>

namespace qv {

namespace {

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The reply body as it is inflated, up to its limit; past it the transfer stops, as it does once
// the client's calls are ended.
struct BodySink {
    std::string text;
    std::size_t maxBody = 0;
    curl_off_t maxReceived = 0;
    // Set by either size check, so that `perform` can tell a reply over a limit from a transfer
    // that broke.
    bool tooLarge = false;
    // Points at the client's own flag, so the client must outlive its calls.
    const std::atomic<bool>* ended = nullptr;
};

size_t appendBody(char* data, size_t size, size_t count, void* target) {
    auto* sink = static_cast<BodySink*>(target);
    // A body of exactly `maxBody` bytes still passes. Returning fewer bytes than were handed over
    // makes libcurl fail the transfer, and the chunk that would cross the limit is never added.
    if (sink->text.size() + size * count > sink->maxBody) {
        sink->tooLarge = true;
        return 0;
    }
    sink->text.append(data, size * count);
    return size * count;
}

// The bytes received so far, before any inflation; also called while nothing arrives.
int checkReceived(void* target, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
    auto* sink = static_cast<BodySink*>(target);
    // Any return other than 0 makes libcurl abort the transfer; this is how `endCalls`, made from
    // another thread, reaches a call in flight.
    if (sink->ended->load()) return 1;
    if (received <= sink->maxReceived) return 0;
    sink->tooLarge = true;
    return 1;
}

std::string_view trimmedValue(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Keeps the headers of the last response only: a redirect or a "100 Continue" starts a new set.
size_t collectHeader(char* data, size_t size, size_t count, void* target) {
    auto* headers = static_cast<HttpClient::Headers*>(target);
    const std::string_view line(data, size * count);
    // A status line opens each response, so the headers gathered before it belong to an earlier
    // one. The blank line that ends a set has no colon and is passed over.
    if (line.starts_with("HTTP/")) {
        headers->clear();
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        headers->emplace_back(std::string(line.substr(0, colon)), std::string(trimmedValue(line.substr(colon + 1))));
    }
    // The full size must be returned for skipped lines too, as anything less fails the transfer.
    return size * count;
}

NetworkError endedCall() { return NetworkError("The program is ending; the call was left unanswered"); }

// A refused option ends the call before anything is sent, so no request goes out with a limit
// missing.
void setOrThrow(CURLcode code) {
    if (code != CURLE_OK) throw NetworkError(curl_easy_strerror(code));
}

}  // namespace

CurlHttpClient::CurlHttpClient(Limits limits) : limits_(limits) {
    // Process-wide set-up that libcurl wants done once, before any thread makes a handle.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)initialised;
}

HttpResponse CurlHttpClient::post(const std::string& url, const Headers& headers, const std::string& body,
                                  std::optional<std::chrono::milliseconds> timeout) {
    return perform(url, headers, &body, timeout);
}

HttpResponse CurlHttpClient::get(const std::string& url, const Headers& headers,
                                 std::optional<std::chrono::milliseconds> timeout) {
    return perform(url, headers, nullptr, timeout);
}

HttpResponse CurlHttpClient::perform(const std::string& url, const Headers& headers, const std::string* postBody,
                                     std::optional<std::chrono::milliseconds> timeout) const {
    if (ended_) throw endedCall();
    std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
    if (!handle) throw NetworkError("Could not start an HTTP request");
    CURL* curl = handle.get();

    std::unique_ptr<curl_slist, ListDeleter> headerList;
    for (const auto& [name, value] : headers) {
        const std::string line = name + ": " + value;
        curl_slist* extended = curl_slist_append(headerList.get(), line.c_str());
        // On failure the old list is untouched and still owned by `headerList`, which frees it.
        if (extended == nullptr) throw NetworkError("Could not build the request headers");
        (void)headerList.release();
        // Appending to a list returns the same head, so the old pointer is released first; a plain
        // `reset` would free the list just extended.
        headerList.reset(extended);
    }

    BodySink sink;
    sink.maxBody = limits_.maxBodyBytes;
    sink.maxReceived = curl_off_t(limits_.maxReceivedBytes);
    sink.ended = &ended_;
    // The shorter limit wins: 30 s asked under a cap of 10 s gives 10 s. With no limit asked the
    // cap applies alone, and with no cap the caller's value stands.
    if (limits_.maxCallTime) timeout = timeout ? std::min(*timeout, *limits_.maxCallTime) : *limits_.maxCallTime;
    HttpResponse response;
    char errorText[CURL_ERROR_SIZE] = {};
    setOrThrow(curl_easy_setopt(curl, CURLOPT_URL, url.c_str()));
    if (postBody != nullptr) {
        setOrThrow(curl_easy_setopt(curl, CURLOPT_POST, 1L));
        // libcurl keeps this pointer without copying, so the caller's body must stay unchanged
        // until the transfer is over. The size is given separately, so a zero byte does not cut
        // the body short.
        setOrThrow(curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->data()));
        setOrThrow(curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postBody->size())));
    } else {
        setOrThrow(curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L));
    }
    setOrThrow(curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList.get()));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, ""));
    // Keeps libcurl from using signals for its timeouts, which would not be sound with calls on
    // several threads.
    setOrThrow(curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink));
    // Refuses a reply at once when its declared length is over the limit; `checkReceived` counts
    // the bytes of one that declares none.
    setOrThrow(curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits_.maxReceivedBytes)));
    // Progress reports are off by default, and without them `checkReceived` would not be called.
    setOrThrow(curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkReceived));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink));
    // Less than 1 byte a second for the whole of `stallTimeout` ends the call as timed out, even
    // when it has no overall time limit.
    setOrThrow(curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(limits_.stallTimeout.count())));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collectHeader));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response.headers));
    // To libcurl, 0 means no limit.
    setOrThrow(curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout ? long(timeout->count()) : 0L));

    const CURLcode result = curl_easy_perform(curl);
    // Comes before the other results so that an aborted transfer is reported as the program
    // ending; a reply that was completed meanwhile is dropped as well.
    if (ended_) throw endedCall();
    // A write or progress callback that stopped the transfer also leaves an error in `result`, so
    // the size must be looked at first to give the right message.
    if (sink.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        throw AppError("The server's reply is larger than this program accepts");
    }
    if (result != CURLE_OK) {
        // The buffer holds the details of this failure when libcurl wrote any; otherwise its
        // general text for the code is used. The flag marks a timeout, whether of the whole call
        // or of a stall.
        const std::string message = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
        throw NetworkError(message, result == CURLE_OPERATION_TIMEDOUT);
    }

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    char* contentType = nullptr;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &contentType);
    response.status = int(status);
    // The pointer belongs to the handle and is null when the reply names no type, so the text is
    // copied here.
    response.contentType = contentType != nullptr ? contentType : "";
    response.body = ReplyText::toUtf8(sink.text, response.contentType);
    return response;
}

}  // namespace qv
