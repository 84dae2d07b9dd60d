// The page's requests and its media files: fetch and <video> in backends/web/library_vast.js.
// Each request waits in a table under a number until the page answers it.
#include <emscripten.h>

#include <map>
#include <mutex>

#include "sdk/vast/web/Page.h"

extern "C" {
void sc_vast_fetch(int id, const char* url, double timeoutMs, double maxBytes);
void sc_vast_ping(const char* url, double timeoutMs);
void sc_vast_media_open(int id, const char* url, double timeoutMs, int still);
void sc_vast_media_release(int id);
int sc_vast_media_types();
}

namespace Sdk::Vast::Page {
namespace {

std::mutex tableLock;
int nextId = 1;
std::map<int, std::function<void(Fetched)>> fetches;
std::map<int, std::pair<bool, std::function<void(MediaResult)>>> media;  // still, done

}  // namespace

void Get(const std::string& url, const HttpLimits& limits, std::function<void(Fetched)> done) {
    int id;
    {
        std::lock_guard lock(tableLock);
        id = nextId++;
        fetches[id] = std::move(done);
    }
    sc_vast_fetch(id, url.c_str(), limits.timeoutSeconds * 1000, static_cast<double>(limits.maxBytes));
}

void Ping(const std::string& url, const HttpLimits& limits) {
    sc_vast_ping(url.c_str(), limits.timeoutSeconds * 1000);
}

Media::~Media() { sc_vast_media_release(_handle); }

void OpenMedia(const std::string& url, double timeoutSeconds, bool still,
               std::function<void(MediaResult)> done) {
    int id;
    {
        std::lock_guard lock(tableLock);
        id = nextId++;
        media[id] = {still, std::move(done)};
    }
    sc_vast_media_open(id, url.c_str(), timeoutSeconds * 1000, still ? 1 : 0);
}

std::vector<std::string> PlayableTypes() {
    const int can = sc_vast_media_types();
    std::vector<std::string> out;
    if (can & 1) out.emplace_back("video/mp4");
    if (can & 2) out.emplace_back("video/webm");
    return out;
}

}  // namespace Sdk::Vast::Page

// The page's answers (library_vast.js).
extern "C" {

// `body` null: no body, and `error` says why.
EMSCRIPTEN_KEEPALIVE void sc_vast_fetched(int id, const char* body, int length, const char* error) {
    std::function<void(Sdk::Vast::Fetched)> done;
    {
        std::lock_guard lock(Sdk::Vast::Page::tableLock);
        auto it = Sdk::Vast::Page::fetches.find(id);
        if (it == Sdk::Vast::Page::fetches.end()) return;
        done = std::move(it->second);
        Sdk::Vast::Page::fetches.erase(it);
    }
    Sdk::Vast::Fetched f;
    if (body)
        f.body = std::string(body, static_cast<std::size_t>(length));
    else
        f.error = error ? error : "failed";
    if (done) done(std::move(f));
}

// `code`: 0 ready, else the VAST error code (401, 402, 405).
EMSCRIPTEN_KEEPALIVE void sc_vast_media_ready(int id, int code, const char* why) {
    std::function<void(Sdk::Vast::Page::MediaResult)> done;
    bool still = false;
    {
        std::lock_guard lock(Sdk::Vast::Page::tableLock);
        auto it = Sdk::Vast::Page::media.find(id);
        if (it == Sdk::Vast::Page::media.end()) return;
        still = it->second.first;
        done = std::move(it->second.second);
        Sdk::Vast::Page::media.erase(it);
    }
    Sdk::Vast::Page::MediaResult r;
    if (code == 0) {
        r.media = std::make_shared<Sdk::Vast::Page::Media>(id, still);
    } else {
        r.error = static_cast<Sdk::Vast::ErrorCode>(code);
        r.why = why ? why : "";
        sc_vast_media_release(id);
    }
    if (done) done(std::move(r));
}
}
