// The desktop's requests: libcurl, one easy handle per request (the worker makes one at a time).
#include <curl/curl.h>

#include <mutex>

#include "sdk/vast/Http.h"

namespace Sdk::Vast {
namespace {

struct Body {
    std::string data;
    std::size_t cap = 0;
    bool over = false;
};

std::size_t Write(char* ptr, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const std::size_t n = size * count;
    if (body->data.size() + n > body->cap) {
        body->over = true;
        return 0;  // stops the transfer
    }
    body->data.append(ptr, n);
    return n;
}

}  // namespace

Fetched HttpGet(const std::string& url, const HttpLimits& limits) {
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (!IsWebUrl(url)) return {std::nullopt, "not an http or https address"};
    CURL* curl = curl_easy_init();
    if (!curl) return {std::nullopt, "no request handle"};
    Body body;
    body.cap = limits.maxBytes;
    const long ms = static_cast<long>(limits.timeoutSeconds * 1000);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, ms);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // time-outs without signals: we are a worker thread
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "StreamerCareer-VAST/1");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    if (limits.maxBytes <= 0x7fffffff)
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE, static_cast<long>(limits.maxBytes));
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (body.over || rc == CURLE_FILESIZE_EXCEEDED)
        return {std::nullopt, "the answer is larger than " + std::to_string(limits.maxBytes) + " bytes"};
    if (rc == CURLE_OPERATION_TIMEDOUT) return {std::nullopt, "timed out"};
    if (rc != CURLE_OK) return {std::nullopt, curl_easy_strerror(rc)};
    if (status >= 400) return {std::nullopt, "HTTP " + std::to_string(status)};
    return {std::move(body.data), {}};
}

}  // namespace Sdk::Vast
