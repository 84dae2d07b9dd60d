#pragma once
// A small VAST ad server for the tests, on 127.0.0.1 and a port the system picks (parallel runs never
// meet): it serves the tag set's documents with their addresses pointed at itself, records every
// request in the order it came (the trackers' hits among them), and misbehaves on request:
//   /vast/<file>        a document of tests/data/vast
//   /media/ad*.mp4|webm a two-second clip made by ffmpeg; /media/broken.mp4 is not a video
//   /media/*.png|jpg|gif a picture made by ffmpeg, except /media/missing*
//   /track/...          a tracker: recorded, answered 204
//   /redirect/<file>    302 to /vast/<file>
//   /hang               accepts and never answers
//   /cut                promises 5000 bytes, sends 100 and closes
//   /big                a 2 MB body
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestAdServer {
public:
    explicit TestAdServer(std::string folder);
    ~TestAdServer();

    std::string Url(const std::string& path) const;  // "http://127.0.0.1:PORT" + path
    // Every request's target ("/track/start?x=1"), in arrival order.
    std::vector<std::string> Requests() const;
    // The trackers' hits only, without "/track/".
    std::vector<std::string> Hits() const;
    // Waits until at least `count` trackers have been hit (or `seconds` pass).
    bool WaitForHits(std::size_t count, double seconds = 5) const;
    void Route(const std::string& path, std::string body);  // an extra document

private:
    void Accept();
    void Handle(int fd);

    std::string _folder;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    mutable std::mutex _m;
    mutable std::condition_variable _cv;
    std::vector<std::string> _requests;
    std::map<std::string, std::string> _routes;
    std::vector<std::thread> _connections;
    std::thread _acceptor;
};
