// The far map's site symbols as small pictures kept in the font atlas: the sheet reserved there, a software painter that turns a draw list into a picture, and the pictures' places.
#pragma once

// Sections:
//   1. the sheet in the font atlas
//   2. painting a draw list into a picture
//   3. SpriteSheet: the pictures painted and where they lie
//
// Seen from afar a site's body and glyph are some forty vertices of tiny triangles, and a grown
// colony's thousand sites are most of what a software renderer spends on the far map's frame. Up
// there a symbol has one size and its look depends only on its kind and colours, so each is painted
// once into a slot of the texture the interface's font lives in, and a far site is then one quad
// of that texture: drawn within the same draw command as everything around it, in the same order.
// The painting is done here on the processor, as the GL renderer would draw the same list over a
// clear background; the shell's seam only uploads the painted rows.

#include <imgui.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace colony {

// ---- 1. the sheet in the font atlas ----

inline constexpr int32_t kSpriteSlot = 32;   // px, a picture's square; the symbol's centre at its middle corner
inline constexpr int32_t kSpriteColumns = 12;
inline constexpr int32_t kSpriteRows = 6;
inline constexpr int32_t kSpriteSheetW = kSpriteSlot * kSpriteColumns;   // px
inline constexpr int32_t kSpriteSheetH = kSpriteSlot * kSpriteRows;      // px
inline constexpr int32_t kSpriteCapacity = kSpriteColumns * kSpriteRows;

// Reserves the sheet in an atlas not yet built (the shell after loading its font, the headless
// context likewise); the index of its rectangle.
int reserve_sprite_sheet(ImFontAtlas* atlas);
// The sheet's rectangle in a built atlas: the one rectangle of the sheet's size that belongs to no
// font; null when the atlas has none or is not built yet.
const ImFontAtlasCustomRect* find_sprite_sheet(const ImFontAtlas& atlas);

// ---- 2. painting a draw list into a picture ----

// A picture being painted: w by h pixels from the top-left, four floats a pixel, colour
// premultiplied by coverage (red, green, blue, alpha).
struct SpriteCanvas {
    int32_t w = 0, h = 0;
    std::vector<float> rgba;
    void clear(int32_t width, int32_t height);
};

// Paints the list's triangles over the canvas as the GL renderer draws them: a pixel is covered
// where its centre lies inside a triangle (an edge through it counts for one of the two triangles
// that share it), its colour the vertices' colours interpolated times the texel at the interpolated
// position (nearest) of the RGBA `texture` (tw by th; white when null), blended over what lies beneath.
// The canvas's top-left pixel covers the point `origin` of the list; commands' clip rectangles hold.
void paint_draw_list(SpriteCanvas& canvas, const ImDrawList& list, ImVec2 origin, const uint8_t* texture, int32_t tw,
                     int32_t th);

// The pixels of the canvas that are not clear: [x0, x1) by [y0, y1).
struct SpriteBounds {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The canvas as RGBA bytes of straight (not premultiplied) colour written at (x, y) of an image
// `pitch` pixels wide; the bounds of what it holds.
SpriteBounds store_canvas(const SpriteCanvas& canvas, uint8_t* image, int32_t pitch, int32_t x, int32_t y);

// ---- 3. SpriteSheet ----

// One painted picture: its pixels' place in the atlas and against the symbol's centre.
struct SpritePicture {
    bool painted = false;
    ImVec2 offset;     // px, from the symbol's centre to the picture's top-left corner
    ImVec2 size;       // px
    ImVec2 uv0, uv1;   // its corners in the atlas
};

struct SpriteSheet {
    std::vector<SpritePicture> pictures;   // by key
    ImTextureID texture = nullptr;   // the atlas's texture when painted
    uint64_t painted_for = 0;   // a digest of what the pictures were painted with (colours, atlas)
    bool ready = false;         // painted and uploaded for `painted_for`
    bool failed = false;        // the last upload failed: the symbols are drawn as shapes until the colours change
    int32_t paintings = 0;      // times the sheet was painted (tests read it)

    // Paints pictures 0..count-1 into the atlas's sheet, each drawn by `paint` into a list around
    // `centre` (the middle of its slot, in the list's coordinates). A picture that does not fit in its
    // slot is left unpainted (its symbol is then drawn as shapes). False when the atlas has no sheet
    // or no pixels to paint in (nothing changed then).
    using Painter = std::function<void(int32_t key, ImDrawList& list, ImVec2 centre)>;
    bool paint(ImFontAtlas& atlas, int32_t count, const Painter& painter);
    // Picture `key` put into `dl` centred on the pixel corner nearest `centre`; false (nothing
    // drawn) when that picture is not ready or the list is not drawing with the atlas's texture.
    bool draw(ImDrawList* dl, int32_t key, ImVec2 centre) const;
};

}  // namespace colony
