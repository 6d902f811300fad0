/*
 * Runs the updater's two GETs on libcurl: one gathers a small reply in memory, the other streams a
 * large one to the caller's sink. Each builds a handle with the common options, adds its own,
 * performs the transfer and then reads the reply's details from the handle, which is freed on
 * every way out. Setup and transfer errors become NetworkError, while an HTTP status is handed
 * back as data. The ended flag is looked at before a handle is made, during the transfer and after
 * it, so a call can't succeed once the flag is seen set.
 */
#include "services/update/CurlUpdateTransport.h"

#include "services/clients/CurlHttpClient.h"
#include "services/clients/NetworkError.h"
#include "services/clients/ReplyText.h"

#include <curl/curl.h>

#include <memory>

namespace qv {

namespace {

struct UpdateEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

void updateSetOrThrow(CURLcode code) {
    if (code != CURLE_OK) throw NetworkError(curl_easy_strerror(code));
}

// Returning anything but the number of bytes offered would make libcurl fail the transfer.
size_t updateAppendText(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// Borrows the sink, the progress callback and the handle for one download; it sits on that call's
// stack and must stay put until the transfer has returned.
struct DownloadContext {
    const UpdateTransport::Sink* sink;
    const UpdateTransport::Progress* progress;
    CURL* curl;
    std::int64_t received = 0;
};

// libcurl answers -1 when the reply named no length. A length of 0 counts as none too, so a caller
// dividing by the total never divides by zero.
std::optional<std::int64_t> announcedLength(CURL* curl) {
    curl_off_t length = -1;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 1)
        return std::nullopt;
    return std::int64_t(length);
}

size_t writeChunk(char* data, size_t size, size_t count, void* target) {
    auto* context = static_cast<DownloadContext*>(target);
    const size_t bytes = size * count;
    if (!(*context->sink)(data, bytes)) return 0;  // libcurl then stops with a write error
    // Counted only after the sink took the chunk, so refused bytes never show up in the total.
    context->received += std::int64_t(bytes);
    // The callback may be an empty function, hence the test.
    if (*context->progress) (*context->progress)(context->received, announcedLength(context->curl));
    return bytes;
}

// Called by libcurl while a transfer runs, data or not: a nonzero answer stops it.
int stopOnceEnded(void* ended, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(ended)->load() ? 1 : 0;
}

void throwIfEnded(const std::atomic<bool>& ended) {
    if (ended) throw NetworkError("The program is ending; the update was left unfinished");
}

// The handle keeps the addresses of `errorText` and `ended`, not copies. Both must outlive it,
// which is why callers declare the buffer before the handle.
std::unique_ptr<CURL, UpdateEasyDeleter> newHandle(const std::string& url, char* errorText,
                                                   const std::atomic<bool>& ended) {
    throwIfEnded(ended);
    std::unique_ptr<CURL, UpdateEasyDeleter> handle(curl_easy_init());
    if (!handle) throw NetworkError("Could not start an HTTP request");
    CURL* curl = handle.get();
    updateSetOrThrow(curl_easy_setopt(curl, CURLOPT_URL, url.c_str()));
    updateSetOrThrow(curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L));
    // Keeps libcurl from using signals for its timeouts, which would be unsound with several
    // threads running.
    updateSetOrThrow(curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L));
    updateSetOrThrow(curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText));
    // libcurl leaves progress calls off by default; without this line stopOnceEnded would never
    // run.
    updateSetOrThrow(curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L));
    updateSetOrThrow(curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, stopOnceEnded));
    updateSetOrThrow(curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &ended));
    return handle;
}

void performOrThrow(CURL* curl, const char* errorText, const std::atomic<bool>& ended) {
    const CURLcode result = curl_easy_perform(curl);
    // Comes before the result is looked at, so a transfer stopped by the flag reports the
    // program's end and not libcurl's general "aborted by callback" text.
    throwIfEnded(ended);
    if (result == CURLE_OK) return;
    // The buffer holds the more precise message but can stay empty; then the general text for the
    // code is used.
    const std::string message = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
    throw NetworkError(message, result == CURLE_OPERATION_TIMEDOUT);
}

}  // namespace

CurlUpdateTransport::CurlUpdateTransport() {
    CurlHttpClient initialisesLibcurl;
    (void)initialisesLibcurl;
}

HttpResponse CurlUpdateTransport::get(const std::string& url, std::chrono::milliseconds timeout) {
    char errorText[CURL_ERROR_SIZE] = {};
    auto handle = newHandle(url, errorText, ended_);
    CURL* curl = handle.get();
    std::string rawBody;
    updateSetOrThrow(curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, ""));
    updateSetOrThrow(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, updateAppendText));
    updateSetOrThrow(curl_easy_setopt(curl, CURLOPT_WRITEDATA, &rawBody));
    // Limits the whole request, connecting included. Redirects are not followed here, so a 3xx
    // reply comes back as its status.
    updateSetOrThrow(curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeout.count())));
    performOrThrow(curl, errorText, ended_);

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    char* contentType = nullptr;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &contentType);
    HttpResponse response;
    response.status = int(status);
    // The pointer belongs to the handle, so the text is copied while the handle lives; the
    // conversion of the body below needs it as well.
    response.contentType = contentType != nullptr ? contentType : "";
    response.body = ReplyText::toUtf8(rawBody, response.contentType);
    return response;
}

UpdateTransport::Download CurlUpdateTransport::download(const std::string& url, const Sink& sink,
                                                       const Progress& progress,
                                                       std::chrono::milliseconds connectTimeout,
                                                       std::chrono::milliseconds stallTimeout) {
    char errorText[CURL_ERROR_SIZE] = {};
    auto handle = newHandle(url, errorText, ended_);
    CURL* curl = handle.get();
    DownloadContext context{&sink, &progress, curl};
    updateSetOrThrow(curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https"));
    updateSetOrThrow(curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https"));
    updateSetOrThrow(curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L));
    // A sixth redirect ends the transfer with an error.
    updateSetOrThrow(curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L));
    updateSetOrThrow(curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeout.count())));
    // A download may take long; what it may not do is stall.
    updateSetOrThrow(curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L));
    // libcurl takes whole seconds and the cast rounds down: 60000 ms gives 60, 1500 ms gives 1,
    // and below 1000 ms gives 0, which turns the stall check off.
    updateSetOrThrow(curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                                      long(std::chrono::duration_cast<std::chrono::seconds>(stallTimeout).count())));
    updateSetOrThrow(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeChunk));
    updateSetOrThrow(curl_easy_setopt(curl, CURLOPT_WRITEDATA, &context));
    // The body of an error reply such as a 404 goes to the sink like any other, so the caller must
    // look at the status before using what was written.
    performOrThrow(curl, errorText, ended_);

    Download result;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    char* effective = nullptr;
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
    result.status = int(status);
    result.contentLength = announcedLength(curl);
    result.received = context.received;
    result.finalUrl = effective != nullptr ? effective : url;
    return result;
}

}  // namespace qv
