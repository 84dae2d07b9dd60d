#include "backends/headless/HeadlessPlatform.h"

#include "engine/Log.h"

namespace Engine {

HeadlessPlatform::HeadlessPlatform(std::int64_t utcStartMs) : _utcStartMs(utcStartMs) {}

void HeadlessPlatform::OpenURL(const std::string& url) {
    _opened.push_back(url);
    Log::Info("Opening " + url + " (headless: not opened)");
}

}  // namespace Engine
