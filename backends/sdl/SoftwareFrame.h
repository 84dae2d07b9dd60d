#pragma once
#include <memory>
#include <string>

#include "backends/sdl/DrawListRenderer.h"
#include "backends/sdl/Fonts.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace Engine::Sdl {

// Draws frames into memory with SDL's software renderer, without any display, and writes them
// as PNG files. Its caches stay warm from one frame to the next.
class SoftwareFrame {
public:
    SoftwareFrame();
    ~SoftwareFrame();
    SoftwareFrame(const SoftwareFrame&) = delete;
    SoftwareFrame& operator=(const SoftwareFrame&) = delete;

    // Draws the list on a frame of that size (pixels). False with the reason when SDL cannot.
    bool Render(const DrawList& list, int width, int height, std::string& error) {
        return Draw(list, width, height, false, error);
    }
    // The same, drawing only what changed since the frame before on the pixels it left, as the
    // window does.
    bool RenderChanges(const DrawList& list, int width, int height, std::string& error);
    const FrameDamage& Damage() const { return _damage; }
    // Writes the last frame drawn. False with the reason.
    bool SavePng(const std::string& path, std::string& error) const;
    // Both: the frame as a PNG file.
    bool Capture(const DrawList& list, int width, int height, const std::string& path, std::string& error) {
        return Render(list, width, height, error) && SavePng(path, error);
    }
    // Checks a file path that came from outside: a plain path, no control characters.
    static bool IsPlainPath(const std::string& path);

    SDL_Surface* Surface() const { return _surface; }
    const DrawListRenderer* Renderer() const { return _draw.get(); }

private:
    bool Draw(const DrawList& list, int width, int height, bool changesOnly, std::string& error);

    std::unique_ptr<Fonts> _fonts;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<DrawListRenderer> _draw;
    FrameDamage _damage;
    bool _ttf = false;
};

}  // namespace Engine::Sdl
