#include "backends/sdl/SoftwareFrame.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

namespace Engine::Sdl {

SoftwareFrame::SoftwareFrame() { _ttf = TTF_Init() == 0; }

SoftwareFrame::~SoftwareFrame() {
    _draw.reset();  // its textures belong to the renderer
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
    _fonts.reset();  // fonts close before SDL_ttf stops
    if (_ttf) TTF_Quit();
}

bool SoftwareFrame::RenderChanges(const DrawList& list, int width, int height, std::string& error) {
    return Draw(list, width, height, true, error);
}

bool SoftwareFrame::Draw(const DrawList& list, int width, int height, bool changesOnly, std::string& error) {
    if (!_ttf) {
        error = std::string("SDL_ttf does not start: ") + TTF_GetError();
        return false;
    }
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        error =
            "the screen size " + std::to_string(width) + " x " + std::to_string(height) + " cannot be drawn";
        return false;
    }
    if (!_surface || _surface->w != width || _surface->h != height) {
        // A new size needs a new target; textures go with the old renderer.
        _draw.reset();
        if (_renderer) SDL_DestroyRenderer(_renderer);
        if (_surface) SDL_FreeSurface(_surface);
        _renderer = nullptr;
        _damage.Forget();
        _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (_surface) _renderer = SDL_CreateSoftwareRenderer(_surface);
        if (!_renderer) {
            error = std::string("the software renderer does not start: ") + SDL_GetError();
            return false;
        }
    }
    if (!_fonts) _fonts = std::make_unique<Fonts>();
    if (!_draw) _draw = std::make_unique<DrawListRenderer>(_renderer, *_fonts);
    if (changesOnly) {
        _damage.Compare(list, width, height, *_draw);
        if (_damage.Changed()) _draw->Render(list, _damage);
        _damage.Shown();
    } else {
        _draw->Render(list);
        _damage.Forget();
    }
    SDL_RenderPresent(_renderer);
    return true;
}

bool SoftwareFrame::IsPlainPath(const std::string& path) {
    if (path.empty()) return false;
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

bool SoftwareFrame::SavePng(const std::string& path, std::string& error) const {
    if (!_surface) {
        error = "no frame has been drawn";
        return false;
    }
    if (!IsPlainPath(path)) {
        error = "the file name is empty or holds control characters";
        return false;
    }
    if (IMG_SavePNG(_surface, path.c_str()) != 0) {
        error = "cannot write " + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace Engine::Sdl
