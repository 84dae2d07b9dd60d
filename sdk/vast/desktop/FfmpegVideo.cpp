// The desktop's video: libavformat reads the downloaded file from memory (never from the network
// or the disk), libavcodec decodes it, libswscale turns each picture into RGBA for the overlay and
// libswresample its sound into what the SDL audio device of the window plays.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}
#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "sdk/vast/Video.h"

namespace Sdk::Vast {
namespace {

struct Memory {
    std::shared_ptr<const std::string> bytes;
    std::int64_t at = 0;
};

int Read(void* opaque, std::uint8_t* buf, int size) {
    auto* m = static_cast<Memory*>(opaque);
    const std::int64_t left = static_cast<std::int64_t>(m->bytes->size()) - m->at;
    if (left <= 0) return AVERROR_EOF;
    const int n = static_cast<int>(std::min<std::int64_t>(left, size));
    std::memcpy(buf, m->bytes->data() + m->at, static_cast<std::size_t>(n));
    m->at += n;
    return n;
}

std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(opaque);
    const auto size = static_cast<std::int64_t>(m->bytes->size());
    if (whence == AVSEEK_SIZE) return size;
    std::int64_t to = (whence & ~AVSEEK_FORCE) == SEEK_CUR   ? m->at + offset
                      : (whence & ~AVSEEK_FORCE) == SEEK_END ? size + offset
                                                             : offset;
    if (to < 0 || to > size) return -1;
    m->at = to;
    return to;
}

// One open media file and its video decoder.
class Source {
public:
    explicit Source(std::shared_ptr<const std::string> bytes) { _memory.bytes = std::move(bytes); }
    ~Source() {
        if (const SDL_AudioDeviceID d = _audioDevice.load()) SDL_CloseAudioDevice(d);
        swr_free(&_swr);
        av_frame_free(&_audioFrame);
        avcodec_free_context(&_audio);
        sws_freeContext(_sws);
        av_frame_free(&_frame);
        av_packet_free(&_packet);
        avcodec_free_context(&_codec);
        if (_format) avformat_close_input(&_format);
        if (_io) {
            av_freep(&_io->buffer);
            avio_context_free(&_io);
        }
    }

    std::string Open() {
        constexpr int bufferSize = 1 << 16;
        auto* buffer = static_cast<std::uint8_t*>(av_malloc(bufferSize));
        if (!buffer) return "out of memory";
        _io = avio_alloc_context(buffer, bufferSize, 0, &_memory, Read, nullptr, Seek);
        if (!_io) {
            av_free(buffer);
            return "out of memory";
        }
        _format = avformat_alloc_context();
        _format->pb = _io;
        _format->flags |= AVFMT_FLAG_CUSTOM_IO;
        if (avformat_open_input(&_format, nullptr, nullptr, nullptr) < 0) {
            _format = nullptr;  // freed by the failed open
            return "not a media file";
        }
        if (avformat_find_stream_info(_format, nullptr) < 0) return "no stream information";
        const AVCodec* codec = nullptr;
        _stream = av_find_best_stream(_format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (_stream < 0 || !codec) return "no video stream";
        _codec = avcodec_alloc_context3(codec);
        if (!_codec || avcodec_parameters_to_context(_codec, _format->streams[_stream]->codecpar) < 0)
            return "no decoder";
        _codec->thread_count = 1;
        if (avcodec_open2(_codec, codec, nullptr) < 0) return "the decoder would not open";
        _timeBase = av_q2d(_format->streams[_stream]->time_base);
        // The sound is a bonus: a file without it, or a player without an audio device, plays muted.
        const AVCodec* audioCodec = nullptr;
        _audioStream = av_find_best_stream(_format, AVMEDIA_TYPE_AUDIO, -1, -1, &audioCodec, 0);
        if (_audioStream >= 0 && audioCodec) {
            _audio = avcodec_alloc_context3(audioCodec);
            if (!_audio ||
                avcodec_parameters_to_context(_audio, _format->streams[_audioStream]->codecpar) < 0 ||
                avcodec_open2(_audio, audioCodec, nullptr) < 0)
                avcodec_free_context(&_audio);
            _audioFrame = av_frame_alloc();
        }
        _frame = av_frame_alloc();
        _packet = av_packet_alloc();
        if (!_frame || !_packet) return "out of memory";
        return {};
    }

    // The next picture, scaled into `out` (RGBA) fitted within maxW x maxH; false at the end or on
    // a broken stream.
    bool Next(std::vector<std::uint8_t>& out, int maxW, int maxH, int& w, int& h, double& seconds) {
        while (true) {
            const int got = avcodec_receive_frame(_codec, _frame);
            if (got == 0) break;
            if (got != AVERROR(EAGAIN)) return false;
            if (_ended) return false;
            const int read = av_read_frame(_format, _packet);
            if (read < 0) {
                _ended = true;
                avcodec_send_packet(_codec, nullptr);  // drain what the decoder holds
                continue;
            }
            if (_packet->stream_index == _stream)
                avcodec_send_packet(_codec, _packet);
            else if (_audio && _playSound && _packet->stream_index == _audioStream)
                Sound(_packet);
            av_packet_unref(_packet);
        }
        if (_frame->width <= 0 || _frame->height <= 0 || _frame->width > 8192 || _frame->height > 8192)
            return false;
        const double scale = std::min({1.0, double(maxW) / _frame->width, double(maxH) / _frame->height});
        w = std::max(2, static_cast<int>(_frame->width * scale) & ~1);
        h = std::max(2, static_cast<int>(_frame->height * scale) & ~1);
        _sws = sws_getCachedContext(_sws, _frame->width, _frame->height,
                                    static_cast<AVPixelFormat>(_frame->format), w, h, AV_PIX_FMT_RGBA,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!_sws) return false;
        out.resize(static_cast<std::size_t>(w) * h * 4);
        std::uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
        int stride[4] = {w * 4, 0, 0, 0};
        sws_scale(_sws, _frame->data, _frame->linesize, 0, _frame->height, dst, stride);
        const std::int64_t pts = _frame->best_effort_timestamp;
        seconds = pts == AV_NOPTS_VALUE ? _last + 1.0 / 30 : pts * _timeBase;
        _last = seconds;
        av_frame_unref(_frame);
        return true;
    }

    // From now on the file's sound goes to an audio device of our own (when the platform has
    // audio: the window's SDL audio is up).
    void PlaySound() { _playSound = _audio && _audioFrame && SDL_WasInit(SDL_INIT_AUDIO); }
    void PauseSound(bool paused) {
        _soundPaused = paused;
        if (const SDL_AudioDeviceID d = _audioDevice.load()) SDL_PauseAudioDevice(d, paused ? 1 : 0);
    }

private:
    void Sound(const AVPacket* packet) {
        if (avcodec_send_packet(_audio, packet) < 0) return;
        while (avcodec_receive_frame(_audio, _audioFrame) == 0) {
            if (!_audioDevice && !OpenDevice()) {
                _playSound = false;
                return;
            }
            const int out = swr_get_out_samples(_swr, _audioFrame->nb_samples);
            if (out > 0) {
                _pcm.resize(static_cast<std::size_t>(out) * 2);
                std::uint8_t* dst = reinterpret_cast<std::uint8_t*>(_pcm.data());
                const int got =
                    swr_convert(_swr, &dst, out, const_cast<const std::uint8_t**>(_audioFrame->extended_data),
                                _audioFrame->nb_samples);
                if (got > 0) SDL_QueueAudio(_audioDevice.load(), _pcm.data(), static_cast<Uint32>(got) * 4);
            }
            av_frame_unref(_audioFrame);
        }
    }

    bool OpenDevice() {
        SDL_AudioSpec want{};
        want.freq = 48000;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;  // no callback: the decoder queues what it has
        SDL_AudioSpec have{};
        const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!device) return false;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (swr_alloc_set_opts2(&_swr, &stereo, AV_SAMPLE_FMT_S16, 48000, &_audio->ch_layout,
                                _audio->sample_fmt, _audio->sample_rate, 0, nullptr) < 0 ||
            swr_init(_swr) < 0) {
            SDL_CloseAudioDevice(device);
            return false;
        }
        _audioDevice = device;
        SDL_PauseAudioDevice(device, _soundPaused.load() ? 1 : 0);
        return true;
    }

    Memory _memory;
    AVIOContext* _io = nullptr;
    AVFormatContext* _format = nullptr;
    AVCodecContext* _codec = nullptr;
    AVFrame* _frame = nullptr;
    AVPacket* _packet = nullptr;
    SwsContext* _sws = nullptr;
    int _stream = -1;
    double _timeBase = 0, _last = 0;
    bool _ended = false;
    // The sound (decoder thread; the device is SDL's, safe from any thread).
    int _audioStream = -1;
    AVCodecContext* _audio = nullptr;
    AVFrame* _audioFrame = nullptr;
    SwrContext* _swr = nullptr;
    std::atomic<SDL_AudioDeviceID> _audioDevice{0};  // set once by the decoder thread
    std::atomic<bool> _soundPaused{false};
    std::vector<std::int16_t> _pcm;
    bool _playSound = false;
};

class FfmpegDecoder final : public VideoDecoder {
public:
    FfmpegDecoder(std::unique_ptr<Source> source, int maxW, int maxH)
        : _source(std::move(source)), _maxW(maxW), _maxH(maxH) {
        _source->PlaySound();
        _thread = std::thread([this] { Run(); });
    }
    void SetPaused(bool paused) override { _source->PauseSound(paused); }
    ~FfmpegDecoder() override {
        {
            std::lock_guard lock(_m);
            _stop = true;
        }
        _cv.notify_all();
        _thread.join();
    }

    VideoFrame FrameAt(double seconds) override {
        {
            std::lock_guard lock(_m);
            bool moved = false;
            while (!_ready.empty() && _ready.front().seconds <= seconds + 1e-6) {
                if (!_current.pixels.empty()) _free.push_back(std::move(_current.pixels));
                _current = std::move(_ready.front());
                _ready.pop_front();
                moved = true;
            }
            if (moved) ++_version;
        }
        _cv.notify_all();
        if (_current.pixels.empty()) return {};
        return {_current.pixels.data(), _current.w, _current.h, _version};
    }

private:
    struct Picture {
        std::vector<std::uint8_t> pixels;
        int w = 0, h = 0;
        double seconds = 0;
    };

    void Run() {
        while (true) {
            Picture p;
            {
                std::unique_lock lock(_m);
                _cv.wait(lock, [&] { return _stop || _ready.size() < 4; });
                if (_stop) return;
                if (!_free.empty()) {
                    p.pixels = std::move(_free.back());
                    _free.pop_back();
                }
            }
            if (!_source->Next(p.pixels, _maxW, _maxH, p.w, p.h, p.seconds))
                return;  // the end: the last picture stays
            std::lock_guard lock(_m);
            _ready.push_back(std::move(p));
        }
    }

    std::unique_ptr<Source> _source;
    int _maxW, _maxH;
    std::mutex _m;
    std::condition_variable _cv;
    std::deque<Picture> _ready;
    std::vector<std::vector<std::uint8_t>> _free;
    Picture _current;  // main thread
    std::uint64_t _version = 0;
    bool _stop = false;
    std::thread _thread;
};

}  // namespace

std::string ProbeVideo(const std::string& bytes) {
    auto copy = std::make_shared<const std::string>(bytes);
    Source s(copy);
    if (std::string why = s.Open(); !why.empty()) return why;
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    double at = 0;
    if (!s.Next(pixels, 64, 64, w, h, at)) return "no picture decodes";
    return {};
}

std::unique_ptr<VideoDecoder> OpenVideo(std::shared_ptr<const std::string> bytes, int maxWidth,
                                        int maxHeight) {
    auto source = std::make_unique<Source>(std::move(bytes));
    if (!source->Open().empty()) return nullptr;
    return std::make_unique<FfmpegDecoder>(std::move(source), maxWidth, maxHeight);
}

}  // namespace Sdk::Vast
