#include "tests/support/TestAdServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

void SendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

std::string Reply(int status, const std::string& reason, const std::string& body,
                  const std::string& extra = {}) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nContent-Type: application/xml\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Two seconds of FFmpeg's test picture and a tone, as MP4 (H.264/AAC) and WebM (VP8/Vorbis), and
// one picture of it as PNG, JPEG and GIF for the still image creatives.
// Made once per machine and kept in the temporary folder: parallel test processes each make them
// under a name of their own and rename them into place.
const std::string& MediaFolder() {
    static std::string folder;
    static std::once_flag once;
    std::call_once(once, [] {
        namespace fs = std::filesystem;
        const fs::path dir = fs::temp_directory_path() / "streamer-career-vast-media-1";
        fs::create_directories(dir);
        const std::string source =
            "-f lavfi -i testsrc=size=320x180:rate=10:duration=2 -f lavfi -i sine=frequency=440:duration=2 ";
        const std::string picture = "-f lavfi -i testsrc=size=300x250:rate=1:duration=1 -frames:v 1 ";
        const std::pair<const char*, std::string> files[] = {
            {"ad.mp4", source + "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest"},
            {"ad.webm", source + "-c:v libvpx -deadline realtime -c:a libvorbis -shortest"},
            {"still.png", picture},
            {"still.jpg", picture},
            {"still.gif", picture}};
        for (const auto& [name, recipe] : files) {
            if (fs::exists(dir / name)) continue;
            const fs::path part = dir / (std::to_string(::getpid()) + "-" + name);
            const std::string command = "ffmpeg -v error -y " + recipe + " '" + part.string() + "'";
            if (std::system(command.c_str()) == 0) fs::rename(part, dir / name);
        }
        folder = dir.string();
    });
    return folder;
}

}  // namespace

TestAdServer::TestAdServer(std::string folder) : _folder(std::move(folder)) {
    MediaFolder();
    _listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    ::listen(_listen, 64);
    _acceptor = std::thread([this] { Accept(); });
}

TestAdServer::~TestAdServer() {
    _stop = true;
    _acceptor.join();
    for (std::thread& t : _connections) t.join();
    ::close(_listen);
}

std::string TestAdServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

std::vector<std::string> TestAdServer::Requests() const {
    std::lock_guard lock(_m);
    return _requests;
}

std::vector<std::string> TestAdServer::Hits() const {
    std::vector<std::string> out;
    for (const std::string& r : Requests())
        if (r.rfind("/track/", 0) == 0) out.push_back(r.substr(7));
    return out;
}

bool TestAdServer::WaitForHits(std::size_t count, double seconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (Hits().size() < count) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void TestAdServer::Route(const std::string& path, std::string body) {
    std::lock_guard lock(_m);
    _routes[path] = std::move(body);
}

void TestAdServer::Accept() {
    while (!_stop) {
        pollfd p{_listen, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept(_listen, nullptr, nullptr);
        if (fd < 0) continue;
        _connections.emplace_back([this, fd] {
            Handle(fd);
            ::close(fd);
        });
    }
}

void TestAdServer::Handle(int fd) {
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) {
            if (_stop) return;
            continue;
        }
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        request.append(buf, static_cast<std::size_t>(n));
    }
    const auto sp1 = request.find(' ');
    const auto sp2 = request.find(' ', sp1 + 1);
    const std::string target = request.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string path = target.substr(0, target.find('?'));
    {
        std::lock_guard lock(_m);
        _requests.push_back(target);
    }
    _cv.notify_all();
    std::string extra;
    {
        std::lock_guard lock(_m);
        if (auto it = _routes.find(path); it != _routes.end()) extra = it->second;
    }
    if (!extra.empty()) {
        SendAll(fd, Reply(200, "OK", extra));
    } else if (path.rfind("/track/", 0) == 0) {
        SendAll(fd, "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    } else if (path.rfind("/vast/", 0) == 0) {
        std::ifstream in(_folder + "/" + path.substr(6), std::ios::binary);
        if (!in || path.find("..") != std::string::npos) {
            SendAll(fd, Reply(404, "Not Found", ""));
            return;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        std::string body = ss.str();
        const std::string from = "http://ads.invalid", to = Url("");
        for (std::size_t at = body.find(from); at != std::string::npos; at = body.find(from, at + to.size()))
            body.replace(at, from.size(), to);
        SendAll(fd, Reply(200, "OK", body));
    } else if (path.rfind("/media/", 0) == 0) {
        // Every MP4 and WebM the tag set names is the same small clip; broken.mp4 is not a video.
        const std::string name = path.substr(7);
        const auto ends = [&](const char* e) {
            return name.size() > std::strlen(e) &&
                   name.compare(name.size() - std::strlen(e), std::string::npos, e) == 0;
        };
        if (name == "broken.mp4")
            SendAll(fd, Reply(200, "OK", "this is not a video"));
        else if (name.rfind("ad", 0) == 0 && ends(".mp4"))
            SendAll(fd, Reply(200, "OK", ReadFile(MediaFolder() + "/ad.mp4")));
        else if (name.rfind("ad", 0) == 0 && ends(".webm"))
            SendAll(fd, Reply(200, "OK", ReadFile(MediaFolder() + "/ad.webm")));
        else if (name.rfind("missing", 0) != 0 && (ends(".png") || ends(".jpg") || ends(".gif")))
            SendAll(fd, Reply(200, "OK", ReadFile(MediaFolder() + "/still" + name.substr(name.size() - 4))));
        else
            SendAll(fd, Reply(404, "Not Found", ""));
    } else if (path.rfind("/redirect/", 0) == 0) {
        SendAll(fd, Reply(302, "Found", "", "Location: " + Url("/vast/" + path.substr(10)) + "\r\n"));
    } else if (path == "/hang") {
        while (!_stop) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } else if (path == "/cut") {
        SendAll(fd,
                "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n<VAST version=\"4.0\">" +
                    std::string(80, ' '));
    } else if (path == "/big") {
        SendAll(fd, Reply(200, "OK", "<VAST version=\"4.0\">" + std::string(2 << 20, ' ') + "</VAST>"));
    } else {
        SendAll(fd, Reply(404, "Not Found", ""));
    }
}
