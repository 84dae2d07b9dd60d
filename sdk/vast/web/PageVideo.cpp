// A linear creative in the page: its <video> (made ready with the ad) laid over the canvas where
// the overlay's picture goes, under no draw command of the game. The video keeps the clock: the
// network reads where it stands each frame.
#include "sdk/vast/web/Page.h"

extern "C" {
void sc_vast_video_show(int id);
void sc_vast_video_hide(int id);
void sc_vast_video_place(int id, float x, float y, float w, float h);
void sc_vast_video_pause(int id, int paused);
// [seconds played, ended, muted, failed]
void sc_vast_video_state(int id, double* out);
}

namespace Sdk::Vast::Page {
namespace {

class PageVideo final : public VideoDecoder {
public:
    explicit PageVideo(std::shared_ptr<Media> media) : _media(std::move(media)) {
        sc_vast_video_show(_media->Handle());
        Refresh();
        _muted = _state[2] != 0;
    }
    ~PageVideo() override { sc_vast_video_hide(_media->Handle()); }

    VideoFrame FrameAt(double) override { return {}; }  // the page draws it, not the canvas
    void SetPaused(bool paused) override { sc_vast_video_pause(_media->Handle(), paused ? 1 : 0); }
    std::optional<double> Clock() override {
        if (_media->Still()) return std::nullopt;  // a still image: the network times it
        Refresh();
        return _state[0];
    }
    bool Ended() override { return _state[1] != 0; }
    bool Failed() override { return _state[3] != 0; }
    std::optional<bool> TakeMuted() override {
        const bool muted = _state[2] != 0;
        if (muted == _muted) return std::nullopt;
        _muted = muted;
        return muted;
    }
    void Place(const Engine::Rect& rect) override {
        if (rect == _placed) return;
        _placed = rect;
        sc_vast_video_place(_media->Handle(), rect.x, rect.y, rect.w, rect.h);
    }

private:
    void Refresh() { sc_vast_video_state(_media->Handle(), _state); }

    std::shared_ptr<Media> _media;
    double _state[4] = {0, 0, 1, 0};
    bool _muted = true;
    Engine::Rect _placed{-1, -1, -1, -1};
};

}  // namespace

std::unique_ptr<VideoDecoder> Play(std::shared_ptr<Media> media) {
    if (!media) return nullptr;
    return std::make_unique<PageVideo>(std::move(media));
}

}  // namespace Sdk::Vast::Page
