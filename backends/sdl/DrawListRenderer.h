#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backends/sdl/Fonts.h"
#include "engine/Math.h"
#include "engine/ui/Damage.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/TextLayout.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace Engine::Sdl {

// Draws the UI's draw list with one SDL renderer: a window's, or the software renderer of a
// screenshot. Labels are rendered once into a texture and kept while their version, box, size
// and colour stay the same, so an unchanged label costs one texture copy; emoji and corner
// shapes are cached the same way.
class DrawListRenderer : public TextBounds {
public:
    DrawListRenderer(SDL_Renderer* renderer, Fonts& fonts);
    ~DrawListRenderer();
    DrawListRenderer(const DrawListRenderer&) = delete;
    DrawListRenderer& operator=(const DrawListRenderer&) = delete;

    // Clears the whole output to the backdrop and draws the list on it, without presenting.
    void Render(const DrawList& list);
    // Draws only the damaged region of `list` (compared by `damage` with this renderer as its
    // text bounds) on the pixels the output kept from the frame before, without presenting.
    void Render(const DrawList& list, FrameDamage& damage);
    // Where a label lands: its laid-out text placed in its box (rendering it when it changed).
    PixelRect BoundsOf(const DrawCmd& c, int height) override;

    std::uint64_t LabelRenders() const { return _labelRenders; }  // cache misses of labels
    std::uint64_t GlyphRenders() const { return _glyphRenders; }
    std::size_t CachedLabels() const { return _labels.size(); }

    // What shows where nothing is drawn: the game's night colour.
    static constexpr std::uint8_t BackdropR = 0x12, BackdropG = 0x0E, BackdropB = 0x1C;

private:
    struct Label {
        std::uint64_t version = 0;
        int boxW = 0, boxH = 0, px = 0, caret = -1;
        std::uint32_t rgb = 0;
        bool wrap = false, caretShown = true;
        TextAlign align = TextAlign::MiddleCenter;
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::int64_t lastUsed = 0;
    };
    struct Glyph {
        std::string text;
        int height = 0;
        bool color = true;  // an emoji keeps its own colours; a plain glyph takes the icon's
        SDL_Surface* surface = nullptr;
        SDL_Texture* texture = nullptr;
        std::int64_t lastUsed = 0;
    };
    void SetDrawColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    void FillRect(const DrawCmd& c);
    void FillRoundedRect(const DrawCmd& c);
    void DrawText(const DrawCmd& c);
    void DrawIcon(const DrawCmd& c);
    void Begin();
    void DrawRegion(const DrawList& list, const PixelRect& region, const std::vector<std::uint8_t>* shows,
                    std::size_t from = 0, std::size_t to = SIZE_MAX, SDL_Texture* under = nullptr,
                    const PixelRect* underRect = nullptr);
    // The kept picture of what lies under a region's changes, drawn anew when `fresh`.
    SDL_Texture* LayerPicture(const DrawList& list, FrameDamage& damage, const FrameDamage::LayerUse& use);
    void DrawPixels(const DrawCmd& c);
    void PushClip(const Rect& r);
    void PopClip();
    void ApplyClip();
    // Screen rect (origin bottom left) to whole output pixels (origin top left).
    void ToPixels(const Rect& r, int& x0, int& y0, int& x1, int& y1) const;

    Label& LabelFor(const DrawCmd& c);
    // Where the label's picture goes on the output: placed in its box, scaled by its zoom.
    SDL_Rect LabelRect(const DrawCmd& c, const Label& l) const;
    void RenderLabel(const DrawCmd& c, Label& into);
    Glyph& GlyphFor(std::string_view text, int height, bool forText);
    struct Corners {
        SDL_Texture* quarter[4] = {};  // top left, top right, bottom left, bottom right
        bool ok = false;
    };
    struct IconSize {
        std::string text;
        int w = 0, h = 0;
    };
    const Corners* CornersOf(int radius);
    const IconSize& IconSizeOf(std::string_view glyph);
    void Sweep();

    struct Picture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t cacheId = 0, version = 0;
    };
    Picture _picture;
    struct LayerTexture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    LayerTexture _layers[FrameDamage::MaxLayers];
    int _ox = 0, _oy = 0;  // where the output being drawn stands on the screen (a layer's corner)

    SDL_Renderer* _renderer;
    Fonts& _fonts;
    int _outW = 0, _outH = 0;
    bool _blending = false;  // the draw blend mode now set
    std::int64_t _frame = 0;
    std::vector<int> _clips;  // x0, y0, x1, y1 per level; the first is the region drawn
    std::unordered_map<std::uint64_t, Label> _labels;
    std::unordered_map<std::uint64_t, Glyph> _glyphs;
    std::unordered_map<int, Corners> _corners;
    std::unordered_map<std::uint64_t, IconSize> _iconSizes;
    TextLayout _layout;
    LaidText _laid;
    std::string _scratch;
    std::uint64_t _labelRenders = 0, _glyphRenders = 0;
};

}  // namespace Engine::Sdl
