#include "backends/sdl/Fonts.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>

#include "engine/Log.h"

namespace Engine::Sdl {

namespace {
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
}  // namespace

std::string Fonts::Find(const std::string& family, const std::string& style) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    std::string path = Find(config, family, style);
    FcConfigDestroy(config);
    return path;
}

std::string Fonts::Find(FcConfig* config, const std::string& family, const std::string& style) {
    std::string path;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!style.empty())
        FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* file = nullptr;
        FcChar8* found = nullptr;
        // fontconfig always answers with something; a substitute for the emoji face would draw
        // boxes, so only the family asked for counts.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
            Lower(reinterpret_cast<const char*>(found)) == Lower(family))
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

Fonts::Fonts() {
    // Reading fontconfig's configuration is the slow part: once for all three faces.
    if (FcConfig* config = FcInitLoadConfigAndFonts()) {
        _paths[0] = Find(config, "DejaVu Sans", "Book");
        _paths[1] = Find(config, "DejaVu Sans", "Bold");
        _paths[2] = Find(config, "Noto Color Emoji", "");
        FcConfigDestroy(config);
    }
    if (_paths[0].empty())
        Log::Error("DejaVu Sans is not installed (fonts-dejavu-core): texts are not drawn");
    if (_paths[1].empty()) _paths[1] = _paths[0];
    if (_paths[2].empty())
        Log::Error("Noto Color Emoji is not installed (fonts-noto-color-emoji): icons are not drawn");
}

Fonts::~Fonts() {
    for (auto& o : _open)
        if (o.font) TTF_CloseFont(o.font);
}

TTF_Font* Fonts::Get(Face face, int pixelSize) {
    pixelSize = std::clamp(pixelSize, face == Face::Emoji ? 0 : 1, 1000);
    for (auto& o : _open)
        if (o.face == face && o.size == pixelSize) return o.font;
    const std::string& path = _paths[static_cast<int>(face)];
    // A bitmap face takes the index of its size instead of a size: 0 is its one strike.
    TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
    if (font && face == Face::Emoji && TTF_FontHeight(font) <= 0) {
        TTF_CloseFont(font);
        font = TTF_OpenFont(path.c_str(), 109);
    }
    if (!path.empty() && !font) Log::Error("Cannot open " + path + ": " + TTF_GetError());
    _open.push_back({face, pixelSize, font});
    return font;
}

bool Fonts::Provides(Face face, int pixelSize, char32_t codepoint) {
    TTF_Font* f = face == Face::Emoji ? Emoji() : Get(face, pixelSize);
    return f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(codepoint));
}

TTF_Font* Fonts::Writing(Face face, int pixelSize) {
    if (face == Face::Emoji) return Emoji();
    TTF_Font* f = Get(face, pixelSize);
    return f || face == Face::Regular ? f : Get(Face::Regular, pixelSize);
}

bool Fonts::LineMetrics(int px, int& height, int& skip) {
    TTF_Font* regular = Get(Face::Regular, px);
    if (!regular) return false;
    height = TTF_FontHeight(regular);
    skip = TTF_FontLineSkip(regular);
    return true;
}

bool Fonts::HasGlyph(TextFace face, int px, char32_t cp) {
    TTF_Font* f = Writing(face, px);
    return f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp));
}

int Fonts::Width(TextFace face, int px, std::string_view text) {
    TTF_Font* f = Writing(face, px);
    if (!f) return 0;
    _scratch.assign(text);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, _scratch.c_str(), &w, &h) != 0) return 0;
    if (face != Face::Emoji) return w;
    // The emoji face has one bitmap size; its glyphs are drawn as high as a line of text.
    TTF_Font* regular = Get(Face::Regular, px);
    const int lineHeight = regular ? TTF_FontHeight(regular) : 0;
    return static_cast<int>(static_cast<long>(w) * lineHeight / std::max(1, TTF_FontHeight(f)));
}

}  // namespace Engine::Sdl
