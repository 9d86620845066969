// The far map's site symbols as pictures in the font atlas: the sheet's rectangle, the software painter, the pictures' places.
#include "map_sprites.h"

// Sections:
//   1. the sheet in the font atlas
//   2. painting a draw list into a picture
//   3. SpriteSheet

#include <algorithm>
#include <cmath>

namespace colony {

// ---- 1. the sheet in the font atlas ----

int reserve_sprite_sheet(ImFontAtlas* atlas) {
    if (!atlas) return -1;
    for (int i = 0; i < atlas->CustomRects.Size; ++i) {
        const ImFontAtlasCustomRect& r = atlas->CustomRects[i];
        if (r.Font == nullptr && r.Width == kSpriteSheetW && r.Height == kSpriteSheetH) return i;
    }
    return atlas->AddCustomRectRegular(kSpriteSheetW, kSpriteSheetH);
}

const ImFontAtlasCustomRect* find_sprite_sheet(const ImFontAtlas& atlas) {
    if (!atlas.IsBuilt()) return nullptr;
    for (const ImFontAtlasCustomRect& r : atlas.CustomRects) {
        if (r.Font == nullptr && r.Width == kSpriteSheetW && r.Height == kSpriteSheetH && r.IsPacked()) return &r;
    }
    return nullptr;
}

// ---- 2. painting a draw list into a picture ----

void SpriteCanvas::clear(int32_t width, int32_t height) {
    w = std::max(width, 0);
    h = std::max(height, 0);
    rgba.assign(size_t(w) * size_t(h) * 4, 0.0f);
}

namespace {

struct Rgba {
    float r, g, b, a;
};

Rgba unpack(ImU32 c) {
    constexpr float k = 1.0f / 255.0f;
    return {float((c >> IM_COL32_R_SHIFT) & 0xFF) * k, float((c >> IM_COL32_G_SHIFT) & 0xFF) * k,
            float((c >> IM_COL32_B_SHIFT) & 0xFF) * k, float((c >> IM_COL32_A_SHIFT) & 0xFF) * k};
}

// Twice the signed area of (a, b, p): positive with p to one side of a->b, negative to the other.
float edge(ImVec2 a, ImVec2 b, ImVec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Whether a pixel centre lying exactly on the edge a->b belongs to the triangle. Reversing the edge
// reverses the answer, so of two triangles sharing an edge (turning the same way) exactly one takes it.
bool owns_edge(ImVec2 a, ImVec2 b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    return dy > 0.0f || (dy == 0.0f && dx < 0.0f);
}

bool covers(float w, bool owned) { return w > 0.0f || (w == 0.0f && owned); }

struct Clip {
    int32_t x0, y0, x1, y1;   // canvas pixels [x0, x1) by [y0, y1)
};

void paint_triangle(SpriteCanvas& canvas, const Clip& clip, const ImDrawVert* v[3], ImVec2 origin,
                    const uint8_t* texture, int32_t tw, int32_t th) {
    ImVec2 p[3];
    for (int k = 0; k < 3; ++k) p[k] = ImVec2(v[k]->pos.x - origin.x, v[k]->pos.y - origin.y);
    float area = edge(p[0], p[1], p[2]);
    if (!(std::fabs(area) > 0.0f) || !std::isfinite(area)) return;
    if (area < 0.0f) {   // turned one way, so that the edges' ownership holds across triangles
        std::swap(p[1], p[2]);
        std::swap(v[1], v[2]);
        area = -area;
    }
    const float lo_x = std::min({p[0].x, p[1].x, p[2].x}), hi_x = std::max({p[0].x, p[1].x, p[2].x});
    const float lo_y = std::min({p[0].y, p[1].y, p[2].y}), hi_y = std::max({p[0].y, p[1].y, p[2].y});
    // The pixels whose centres the triangle's box can hold, within the clip; held to it before
    // they become integers, so that no corner far away overflows one.
    const auto within = [](float v, int32_t lo, int32_t hi) { return int32_t(std::clamp(v, float(lo), float(hi))); };
    const int32_t x0 = within(std::floor(lo_x - 0.5f), clip.x0, clip.x1);
    const int32_t y0 = within(std::floor(lo_y - 0.5f), clip.y0, clip.y1);
    const int32_t x1 = within(std::ceil(hi_x + 0.5f), clip.x0, clip.x1);
    const int32_t y1 = within(std::ceil(hi_y + 0.5f), clip.y0, clip.y1);
    const bool own0 = owns_edge(p[1], p[2]), own1 = owns_edge(p[2], p[0]), own2 = owns_edge(p[0], p[1]);
    const Rgba c[3] = {unpack(v[0]->col), unpack(v[1]->col), unpack(v[2]->col)};
    const float inv = 1.0f / area;
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            const ImVec2 q(float(x) + 0.5f, float(y) + 0.5f);
            const float w0 = edge(p[1], p[2], q), w1 = edge(p[2], p[0], q), w2 = edge(p[0], p[1], q);
            if (!covers(w0, own0) || !covers(w1, own1) || !covers(w2, own2)) continue;
            const float b0 = w0 * inv, b1 = w1 * inv, b2 = w2 * inv;
            Rgba f{b0 * c[0].r + b1 * c[1].r + b2 * c[2].r, b0 * c[0].g + b1 * c[1].g + b2 * c[2].g,
                   b0 * c[0].b + b1 * c[1].b + b2 * c[2].b, b0 * c[0].a + b1 * c[1].a + b2 * c[2].a};
            if (texture && tw > 0 && th > 0) {
                const float u = b0 * v[0]->uv.x + b1 * v[1]->uv.x + b2 * v[2]->uv.x;
                const float t = b0 * v[0]->uv.y + b1 * v[1]->uv.y + b2 * v[2]->uv.y;
                const int32_t tx = std::clamp(int32_t(std::floor(u * float(tw))), 0, tw - 1);
                const int32_t ty = std::clamp(int32_t(std::floor(t * float(th))), 0, th - 1);
                const uint8_t* texel = &texture[(size_t(ty) * size_t(tw) + size_t(tx)) * 4];   // R, G, B, A
                constexpr float k = 1.0f / 255.0f;
                f = Rgba{f.r * float(texel[0]) * k, f.g * float(texel[1]) * k, f.b * float(texel[2]) * k,
                         f.a * float(texel[3]) * k};
            }
            const float a = std::clamp(f.a, 0.0f, 1.0f);
            float* d = &canvas.rgba[(size_t(y) * size_t(canvas.w) + size_t(x)) * 4];
            d[0] = std::clamp(f.r, 0.0f, 1.0f) * a + d[0] * (1.0f - a);
            d[1] = std::clamp(f.g, 0.0f, 1.0f) * a + d[1] * (1.0f - a);
            d[2] = std::clamp(f.b, 0.0f, 1.0f) * a + d[2] * (1.0f - a);
            d[3] = a + d[3] * (1.0f - a);
        }
    }
}

}  // namespace

void paint_draw_list(SpriteCanvas& canvas, const ImDrawList& list, ImVec2 origin, const uint8_t* texture, int32_t tw,
                     int32_t th) {
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        if (cmd.UserCallback || cmd.ElemCount == 0) continue;
        // The scissor as the renderer sets it: whole pixels, the clip rectangle's corners truncated.
        const ImVec4 r = cmd.ClipRect;
        const auto pixel = [](float v, int32_t limit) { return std::isfinite(v) ? int32_t(std::clamp(v, 0.0f, float(limit))) : 0; };
        const Clip clip{pixel(r.x - origin.x, canvas.w), pixel(r.y - origin.y, canvas.h), pixel(r.z - origin.x, canvas.w),
                        pixel(r.w - origin.y, canvas.h)};
        if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) continue;
        const size_t end = size_t(cmd.IdxOffset) + size_t(cmd.ElemCount);
        if (end > size_t(list.IdxBuffer.Size)) continue;
        for (size_t i = cmd.IdxOffset; i + 3 <= end; i += 3) {
            const ImDrawVert* v[3];
            bool inside = true;
            for (int k = 0; k < 3; ++k) {
                const size_t at = size_t(cmd.VtxOffset) + size_t(list.IdxBuffer[int(i) + k]);
                inside = inside && at < size_t(list.VtxBuffer.Size);
                v[k] = inside ? &list.VtxBuffer[int(at)] : nullptr;
            }
            if (inside) paint_triangle(canvas, clip, v, origin, texture, tw, th);
        }
    }
}

SpriteBounds store_canvas(const SpriteCanvas& canvas, uint8_t* image, int32_t pitch, int32_t x, int32_t y) {
    SpriteBounds b{canvas.w, canvas.h, 0, 0};
    for (int32_t j = 0; j < canvas.h; ++j) {
        for (int32_t i = 0; i < canvas.w; ++i) {
            const float* s = &canvas.rgba[(size_t(j) * size_t(canvas.w) + size_t(i)) * 4];
            uint8_t* d = &image[(size_t(y + j) * size_t(pitch) + size_t(x + i)) * 4];
            const float a = std::clamp(s[3], 0.0f, 1.0f);
            const uint8_t a8 = uint8_t(std::lround(a * 255.0f));
            if (a8 == 0) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
            for (int k = 0; k < 3; ++k) d[k] = uint8_t(std::lround(std::clamp(s[k] / a, 0.0f, 1.0f) * 255.0f));
            d[3] = a8;
            b.x0 = std::min(b.x0, i);
            b.y0 = std::min(b.y0, j);
            b.x1 = std::max(b.x1, i + 1);
            b.y1 = std::max(b.y1, j + 1);
        }
    }
    if (b.empty()) return SpriteBounds{};
    return b;
}

// ---- 3. SpriteSheet ----

bool SpriteSheet::paint(ImFontAtlas& atlas, int32_t count, const Painter& painter) {
    const ImFontAtlasCustomRect* rect = find_sprite_sheet(atlas);
    if (!rect || !atlas.TexPixelsRGBA32 || atlas.TexWidth <= 0 || atlas.TexHeight <= 0) return false;
    count = std::clamp(count, 0, kSpriteCapacity);
    uint8_t* pixels = reinterpret_cast<uint8_t*>(atlas.TexPixelsRGBA32);   // R, G, B, A bytes a pixel
    pictures.assign(size_t(count), SpritePicture{});
    ImDrawList list(ImGui::GetDrawListSharedData());
    SpriteCanvas canvas;
    const float centre = 0.5f * float(kSpriteSlot);
    const float inv_w = 1.0f / float(atlas.TexWidth), inv_h = 1.0f / float(atlas.TexHeight);
    for (int32_t key = 0; key < count; ++key) {
        const int32_t sx = int32_t(rect->X) + (key % kSpriteColumns) * kSpriteSlot;
        const int32_t sy = int32_t(rect->Y) + (key / kSpriteColumns) * kSpriteSlot;
        list._ResetForNewFrame();
        list.PushTextureID(atlas.TexID);
        list.PushClipRect(ImVec2(0.0f, 0.0f), ImVec2(float(kSpriteSlot), float(kSpriteSlot)), false);
        painter(key, list, ImVec2(centre, centre));
        canvas.clear(kSpriteSlot, kSpriteSlot);
        paint_draw_list(canvas, list, ImVec2(0.0f, 0.0f), pixels, atlas.TexWidth, atlas.TexHeight);
        const SpriteBounds b = store_canvas(canvas, pixels, atlas.TexWidth, sx, sy);
        // A picture reaching its slot's edge may have lost a part: its symbol stays drawn as shapes.
        if (b.empty() || b.x0 == 0 || b.y0 == 0 || b.x1 == kSpriteSlot || b.y1 == kSpriteSlot) continue;
        SpritePicture& pic = pictures[size_t(key)];
        pic.painted = true;
        pic.offset = ImVec2(float(b.x0) - centre, float(b.y0) - centre);
        pic.size = ImVec2(float(b.x1 - b.x0), float(b.y1 - b.y0));
        pic.uv0 = ImVec2(float(sx + b.x0) * inv_w, float(sy + b.y0) * inv_h);
        pic.uv1 = ImVec2(float(sx + b.x1) * inv_w, float(sy + b.y1) * inv_h);
    }
    texture = atlas.TexID;
    ++paintings;
    return true;
}

bool SpriteSheet::draw(ImDrawList* dl, int32_t key, ImVec2 centre) const {
    if (!ready || key < 0 || size_t(key) >= pictures.size() || !pictures[size_t(key)].painted) return false;
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || dl->_CmdHeader.TextureId != texture) return false;
    const SpritePicture& pic = pictures[size_t(key)];
    const ImVec2 a(std::round(centre.x) + pic.offset.x, std::round(centre.y) + pic.offset.y);
    const ImVec2 b(a.x + pic.size.x, a.y + pic.size.y);
    dl->PrimReserve(6, 4);
    dl->PrimRectUV(a, b, pic.uv0, pic.uv1, IM_COL32_WHITE);
    return true;
}

}  // namespace colony
