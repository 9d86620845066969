// The main menu's backdrop: a slowly drifting survey map of the live terrain behind the menu.
//
// Sections:
//   1. the view (drift, scale, visible tiles) and the terrain samples under it
//   2. tile symbols and flowing water
//   3. survey grid
//   4. contours and hachures
//   5. vignette and caption
//   6. the still layers in cells of tiles, through the layer cache
//   7. the cells and the vignette composed into one picture
//   8. render_main_menu_background_canvas
//
// The map drifts by whole pixels, so the still layers (symbols, grid, relief) of each cell of
// 16 by 16 tiles are drawn once into a picture. Where the shell's pictures can be copied as rows,
// the cells' pictures and the vignette over them are composed into one picture of the screen each
// time the map has moved by a pixel, and that picture is copied onto every frame as it is: no
// pixel of it shaded, and the frame need not be cleared beneath it. The flowing water's dots
// (tinted as the vignette would tint them) and the caption are drawn into the frame. Otherwise
// the cells' pictures are drawn into the frame, then the dots, the vignette and the caption.
#include "app_ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace colony {

namespace {

// ---- 1. the view ----

struct BackdropView {
    float t = 0.0f;     // s, the animation clock
    float W = 0.0f;
    float H = 0.0f;
    float cx = 0.0f;    // tiles, the view centre
    float cy = 0.0f;
    float s = 22.0f;    // pixels per tile
    float ox = 0.0f;    // px, where the tile (0, 0) lands: whole pixels, so the map moves by them
    float oy = 0.0f;
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;   // the visible tiles

    ImVec2 to_screen(float x, float y) const { return ImVec2(x * s + ox, y * s + oy); }
    // The tiles every loop runs over: one more on each side.
    int32_t first_x() const { return x0 - 1; }
    int32_t last_x() const { return x1 + 1; }
    int32_t first_y() const { return y0 - 1; }
    int32_t last_y() const { return y1 + 1; }
};

// A tile number held far inside the integer range (the drift never goes far; this only guards
// a display of absurd size).
int32_t tile_index(double v) { return static_cast<int32_t>(std::clamp(v, -1.0e6, 1.0e6)); }

BackdropView backdrop_view(const ControlRoomUI& ui) {
    BackdropView v;
    v.t = ui.anim_clock;
    v.W = ui.display_w;
    v.H = ui.display_h;
    v.cx = 12.0f + 16.0f * std::sin(0.0275f * v.t) + 6.0f * std::cos(0.0115f * v.t);
    v.cy = -4.0f + 14.0f * std::cos(0.021f * v.t);
    v.s = std::clamp(v.W / 58.0f, 22.0f, 34.0f);
    v.ox = std::round(0.54f * v.W - v.cx * v.s);
    v.oy = std::round(0.5f * v.H - v.cy * v.s);
    v.x0 = tile_index(std::floor(double(v.cx) - 0.54 * v.W / v.s));
    v.x1 = tile_index(std::ceil(double(v.cx) + 0.46 * v.W / v.s));
    v.y0 = tile_index(std::floor(double(v.cy) - 0.5 * v.H / v.s));
    v.y1 = tile_index(std::ceil(double(v.cy) + 0.5 * v.H / v.s));
    return v;
}

// The samples the backdrop draws from: the tiles of the loops and one more column and row for
// the cells' far corners. The samples are kept while the view drifts over them; when it nears
// their edge they are taken again around the view with a margin, reusing the tiles they share.
using Samples = ControlRoomUI::BackdropSamples;

constexpr int32_t kSampleMargin = 8;   // tiles beyond the view, about 18 s of the fastest drift

bool samples_cover(const Samples& smp, uint32_t seed, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return smp.valid && smp.seed == seed && x0 >= smp.x0 && y0 >= smp.y0 && x1 < smp.x0 + smp.nx &&
           y1 < smp.y0 + smp.ny;
}

void take_samples(Samples& smp, const BackdropView& v, const TerrainMap& terrain) {
    const int32_t need_x0 = v.first_x(), need_y0 = v.first_y();
    const int32_t need_x1 = v.last_x() + 1, need_y1 = v.last_y() + 1;
    if (samples_cover(smp, terrain.seed, need_x0, need_y0, need_x1, need_y1)) return;

    Samples next;
    next.seed = terrain.seed;
    next.valid = true;
    next.x0 = need_x0 - kSampleMargin;
    next.y0 = need_y0 - kSampleMargin;
    next.nx = need_x1 + kSampleMargin - next.x0 + 1;
    next.ny = need_y1 + kSampleMargin - next.y0 + 1;
    const size_t n = size_t(next.nx) * size_t(next.ny);
    next.corner_elev.resize(n);
    next.feature.resize(n);
    next.grad_x.resize(n);
    next.grad_y.resize(n);
    next.slope.resize(n);
    const bool reuse = smp.valid && smp.seed == terrain.seed;
    for (int32_t j = 0; j < next.ny; ++j) {
        for (int32_t i = 0; i < next.nx; ++i) {
            const int32_t x = next.x0 + i, y = next.y0 + j;
            const size_t k = size_t(j) * size_t(next.nx) + size_t(i);
            if (reuse && x >= smp.x0 && x < smp.x0 + smp.nx && y >= smp.y0 && y < smp.y0 + smp.ny) {
                const size_t o = size_t(y - smp.y0) * size_t(smp.nx) + size_t(x - smp.x0);
                next.corner_elev[k] = smp.corner_elev[o];
                next.feature[k] = smp.feature[o];
                next.grad_x[k] = smp.grad_x[o];
                next.grad_y[k] = smp.grad_y[o];
                next.slope[k] = smp.slope[o];
                continue;
            }
            next.corner_elev[k] = terrain.sample_elevation_m(float(x), float(y));
            next.feature[k] = static_cast<uint8_t>(terrain.sample_feature(x, y));
            terrain.sample_slope(float(x) + 0.5f, float(y) + 0.5f, next.grad_x[k], next.grad_y[k], next.slope[k]);
        }
    }
    smp = std::move(next);
}

size_t sample_index(const Samples& smp, int32_t x, int32_t y) {
    return size_t(y - smp.y0) * size_t(smp.nx) + size_t(x - smp.x0);
}

// ---- 2. tile symbols and flowing water ----

bool is_water_feature(TileFeature f) {
    return f == TileFeature::RIVER_CHANNEL || f == TileFeature::RAPIDS || f == TileFeature::SPRING_HEAD;
}

// The dot's offset down its tile: the remainder of (3x + 7y + 7t) by the tile size, brought into
// [0, s) when the remainder is negative, so the dot never leaves its tile.
float flow_dot_offset(int32_t x, int32_t y, float t, float s) {
    const double phase = 3.0 * x + 7.0 * y + 7.0 * double(t);
    double r = std::fmod(phase, double(s));
    if (r < 0.0) r += double(s);
    if (r >= double(s)) r = 0.0;
    return static_cast<float>(r);
}

void draw_tile_symbols(const ControlRoomUI& ui, ImDrawList* dl, const BackdropView& v, const Samples& smp) {
    if (!ui.show_hydrography && !ui.show_biome_symbols) return;
    for (int32_t y = v.first_y(); y <= v.last_y(); ++y) {
        for (int32_t x = v.first_x(); x <= v.last_x(); ++x) {
            const auto f = static_cast<TileFeature>(smp.feature[sample_index(smp, x, y)]);
            const ImVec2 c = v.to_screen(float(x) + 0.5f, float(y) + 0.5f);
            if (is_water_feature(f) && ui.show_hydrography) {
                ui.render_cartographic_feature_symbol(dl, f, c.x, c.y, v.s, 0.9f);
            } else if (ui.show_biome_symbols) {
                ui.render_cartographic_feature_symbol(dl, f, c.x, c.y, v.s, 0.75f);
            }
        }
    }
}

ImVec4 vignette_at(const ControlRoomUI& ui, const BackdropView& v, float x);

// A colour drawn over the vignette that shows as the colour drawn beneath it would: its own
// colour tinted by the vignette's there, its opacity kept.
uint32_t under_vignette(uint32_t col, const ImVec4& vig) {
    const ImVec4 c = ImGui::ColorConvertU32ToFloat4(col);
    const float k = 1.0f - vig.w;
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(vig.w * vig.x + k * c.x, vig.w * vig.y + k * c.y, vig.w * vig.z + k * c.z, c.w));
}

// The dots flowing down the water tiles: they move every frame, so they go over the still layers.
// Over a picture that holds the vignette already they are tinted as the vignette drawn over them
// would tint them.
void draw_flow_dots(const ControlRoomUI& ui, ImDrawList* dl, const BackdropView& v, const Samples& smp,
                    bool over_vignette) {
    if (!ui.show_hydrography) return;
    const uint32_t dot = (ui.palette().info & 0x00FFFFFFu) | (178u << 24);
    for (int32_t y = v.first_y(); y <= v.last_y(); ++y) {
        for (int32_t x = v.first_x(); x <= v.last_x(); ++x) {
            const auto f = static_cast<TileFeature>(smp.feature[sample_index(smp, x, y)]);
            if (!is_water_feature(f)) continue;
            const ImVec2 c = v.to_screen(float(x) + 0.5f, float(y) + 0.5f);
            const uint32_t col = over_vignette ? under_vignette(dot, vignette_at(ui, v, c.x)) : dot;
            dl->AddCircleFilled(ImVec2(c.x, c.y - v.s / 2.0f + flow_dot_offset(x, y, v.t, v.s)), 1.6f, col);
        }
    }
}

// ---- 3. survey grid ----

void draw_survey_grid(const ControlRoomUI& ui, ImDrawList* dl, const BackdropView& v) {
    const uint32_t col = ui.palette().grid_line;
    // Integer division truncates toward zero, as the grid's first line does.
    for (int32_t x = (v.first_x() / 10) * 10; x <= v.last_x(); x += 10) {
        const float sx = v.to_screen(float(x), 0.0f).x;
        dl->AddLine(ImVec2(sx, 0.0f), ImVec2(sx, v.H), col, 1.0f);
    }
    for (int32_t y = (v.first_y() / 10) * 10; y <= v.last_y(); y += 10) {
        const float sy = v.to_screen(0.0f, float(y)).y;
        dl->AddLine(ImVec2(0.0f, sy), ImVec2(v.W, sy), col, 1.0f);
    }
}

// ---- 4. contours and hachures ----

struct ContourInks {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t label = 0;
};

// The contour lines of level `level` through the cell with corner (x, y).
void draw_cell_level(ImDrawList* dl, const BackdropView& v, const ContourInks& ink, int32_t x, int32_t y,
                     const float e[4], int32_t level) {
    // Corners in the walking order (x, y), (x + 1, y), (x + 1, y + 1), (x, y + 1).
    static constexpr float kCornerX[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    static constexpr float kCornerY[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const float L = float(level);
    ImVec2 cross[2];
    int n = 0;
    for (int k = 0; k < 4 && n < 2; ++k) {
        const float a = e[k];
        const float b = e[(k + 1) % 4];
        if (!((a < L && b >= L) || (b < L && a >= L))) continue;
        const float u = (L - a) / (b - a);
        const float px = float(x) + kCornerX[k] + (kCornerX[(k + 1) % 4] - kCornerX[k]) * u;
        const float py = float(y) + kCornerY[k] + (kCornerY[(k + 1) % 4] - kCornerY[k]) * u;
        cross[n++] = v.to_screen(px, py);
    }
    if (n < 2) return;
    const bool major = level % 10 == 0;
    dl->AddLine(cross[0], cross[1], major ? ink.major : ink.minor, major ? 1.7f : 0.9f);
    if (major && (31 * x + 17 * y) % 53 == 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%dm", level);
        dl->AddText(cross[0], ink.label, text);
    }
}

void draw_cell_contours(ImDrawList* dl, const BackdropView& v, const ContourInks& ink, int32_t x, int32_t y,
                        const float e[4]) {
    const float lo = std::min(std::min(e[0], e[1]), std::min(e[2], e[3]));
    const float hi = std::max(std::max(e[0], e[1]), std::max(e[2], e[3]));
    const int32_t first = 2 * static_cast<int32_t>(std::ceil(lo / 2.0f));
    const int32_t last = 2 * static_cast<int32_t>(std::floor(hi / 2.0f));
    for (int32_t level = first; level <= last; level += 2) draw_cell_level(dl, v, ink, x, y, e, level);
}

void draw_cell_hachure(ImDrawList* dl, const BackdropView& v, uint32_t col, int32_t x, int32_t y, const Samples& smp) {
    const size_t k = sample_index(smp, x, y);
    const float gx = smp.grad_x[k], gy = smp.grad_y[k];
    const float glen = std::sqrt(gx * gx + gy * gy);
    if (!(smp.slope[k] > 18.0f) || !(glen > 0.0001f)) return;
    const float half = std::min(8.0f, 0.42f * v.s) / 2.0f;
    const ImVec2 c = v.to_screen(float(x) + 0.5f, float(y) + 0.5f);
    const float ux = gx / glen, uy = gy / glen;
    dl->AddLine(ImVec2(c.x - ux * half, c.y - uy * half), ImVec2(c.x + ux * half, c.y + uy * half), col, 1.2f);
}

void draw_relief(const ControlRoomUI& ui, ImDrawList* dl, const BackdropView& v, const Samples& smp) {
    if (!ui.show_contours && !ui.show_hachures) return;
    const ThemePalette& pal = ui.palette();
    const ContourInks ink{pal.contour_major, pal.contour_minor, with_alpha(pal.contour_label, 0.78f)};
    const uint32_t hachure = with_alpha(pal.hachure, 0.65f);
    for (int32_t y = v.first_y(); y <= v.last_y(); ++y) {
        for (int32_t x = v.first_x(); x <= v.last_x(); ++x) {
            if (ui.show_contours) {
                const size_t k = sample_index(smp, x, y);
                const size_t below = k + size_t(smp.nx);
                const float e[4] = {smp.corner_elev[k], smp.corner_elev[k + 1], smp.corner_elev[below + 1],
                                    smp.corner_elev[below]};
                draw_cell_contours(dl, v, ink, x, y, e);
            }
            if (ui.show_hachures) draw_cell_hachure(dl, v, hachure, x, y, smp);
        }
    }
}

// ---- 5. vignette and caption ----

void draw_vignette(const ControlRoomUI& ui, ImDrawList* dl, const BackdropView& v) {
    const uint32_t left = ui.palette().vignette_edge;
    const uint32_t mid = ui.palette().vignette_mid;
    const uint32_t clear = mid & 0x00FFFFFFu;
    dl->AddRectFilledMultiColor(ImVec2(0.0f, 0.0f), ImVec2(0.3f * v.W, v.H), left, mid, mid, left);
    dl->AddRectFilledMultiColor(ImVec2(0.3f * v.W, 0.0f), ImVec2(0.56f * v.W, v.H), mid, clear, clear, mid);
}

// The vignette's colour at screen x (channels from 0 to 1), as its two gradients give it.
ImVec4 vignette_at(const ControlRoomUI& ui, const BackdropView& v, float x) {
    const ImVec4 edge = ImGui::ColorConvertU32ToFloat4(ui.palette().vignette_edge);
    const ImVec4 mid = ImGui::ColorConvertU32ToFloat4(ui.palette().vignette_mid);
    const ImVec4 clear(mid.x, mid.y, mid.z, 0.0f);
    auto mix = [](const ImVec4& a, const ImVec4& b, float t) {
        return ImVec4(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t);
    };
    const float split = 0.3f * v.W, end = 0.56f * v.W;
    if (!(x < end)) return clear;
    if (x <= split) return mix(edge, mid, split > 0.0f ? std::max(x, 0.0f) / split : 0.0f);
    return mix(mid, clear, (x - split) / (end - split));
}

void draw_caption(const ControlRoomUI& ui, ImDrawList* dl, const BackdropView& v, const TerrainMap& terrain) {
    char caption[128];
    std::snprintf(caption, sizeof caption,
                  "GEODESIC SURVEY FEED // SECTOR (%+.1f, %+.1f) // ELEVATION %.1fm // 1,684 ROLES ONLINE", v.cx, v.cy,
                  terrain.sample_elevation_m(v.cx, v.cy));
    const ImVec2 size = ImGui::CalcTextSize(caption);
    const uint32_t col = (ui.palette().ink_muted & 0x00FFFFFFu) | (216u << 24);
    dl->AddText(ImVec2(v.W - 24.0f - size.x, v.H - 16.0f - size.y), col, caption);
}

// ---- 6. the still layers in cells ----

constexpr int32_t kCellTiles = 16;
// Tiles beyond a cell whose drawing can reach into it (a contour's label, a symbol).
constexpr int32_t kReachTiles = 3;

int32_t cell_of(int32_t tile) { return tile >= 0 ? tile / kCellTiles : -((-tile + kCellTiles - 1) / kCellTiles); }

// The still layers of the view, in the order the frame draws them.
void draw_still_layers(const ControlRoomUI& ui, ImDrawList* dl, const BackdropView& v, const Samples& smp) {
    draw_tile_symbols(ui, dl, v, smp);
    if (ui.show_survey_grid) draw_survey_grid(ui, dl, v);
    draw_relief(ui, dl, v, smp);
}

// The view narrowed to one cell's tiles and those whose drawing reaches into it.
BackdropView cell_view(const BackdropView& v, int32_t gx, int32_t gy) {
    BackdropView c = v;
    c.x0 = gx * kCellTiles - kReachTiles;
    c.x1 = (gx + 1) * kCellTiles + kReachTiles;
    c.y0 = gy * kCellTiles - kReachTiles;
    c.y1 = (gy + 1) * kCellTiles + kReachTiles;
    return c;
}

struct CellRange {
    int32_t gx0, gy0, gx1, gy1;
};

CellRange cells_in_view(const BackdropView& v) {
    return CellRange{cell_of(v.first_x()), cell_of(v.first_y()), cell_of(v.last_x()), cell_of(v.last_y())};
}

// Everything a cell's picture shows but its place: the theme, the font, the switches, the seed.
uint64_t cell_content(const ControlRoomUI& ui, const BackdropView& v, uint32_t seed) {
    ContentDigest d;
    d.add(ui.theme);
    d.add(ImGui::GetFont());
    d.add(ImGui::GetFontSize());
    const uint8_t flags[] = {uint8_t(ui.show_hydrography), uint8_t(ui.show_biome_symbols), uint8_t(ui.show_survey_grid),
                             uint8_t(ui.show_contours), uint8_t(ui.show_hachures)};
    d.bytes(flags, sizeof flags);
    d.add(seed);
    d.add(v.s);
    return d.value;
}

// What the cells' pictures did this frame.
struct CellsDrawn {
    bool ok = true;        // false: the seam failed, and the layers are drawn straight into the frame
    bool covered = true;   // every cell in view copied from a picture: no paper shows beneath
};

// Calls visit(gx, gy, want, bounds) for each cell in view, rows first, with what the frame wants
// of its picture and its square on whole pixels, until visit returns false; false then.
template <typename Visit>
bool for_each_cell(const BackdropView& v, const CellRange& r, uint64_t content, const Visit& visit) {
    for (int32_t gy = r.gy0; gy <= r.gy1; ++gy) {
        for (int32_t gx = r.gx0; gx <= r.gx1; ++gx) {
            LayerWant want;
            want.cell = (uint64_t(uint32_t(gx)) << 32) | uint64_t(uint32_t(gy));
            want.content = content;
            want.zoom = v.s;
            const ImVec2 o = v.to_screen(float(gx * kCellTiles), float(gy * kCellTiles));
            const ImVec2 e = v.to_screen(float((gx + 1) * kCellTiles), float((gy + 1) * kCellTiles));
            want.origin_x = o.x;
            want.origin_y = o.y;
            const ImVec4 bounds(std::round(o.x), std::round(o.y), std::round(e.x), std::round(e.y));
            if (bounds.z <= 0.0f || bounds.w <= 0.0f || bounds.x >= v.W || bounds.y >= v.H) continue;
            if (!visit(gx, gy, want, bounds)) return false;
        }
    }
    return true;
}

// Each cell's picture copied (drawn into it first when it is missing or stale).
CellsDrawn draw_cached_cells(ControlRoomUI& ui, ImDrawList* dl, const BackdropView& v, const Samples& smp,
                             const CellRange& r, uint64_t content, bool exact) {
    LayerCache& cache = ui.backdrop_layers;
    cache.begin_frame(true, exact);
    LayerBlending blend;
    bool covered = true;
    const bool ok = for_each_cell(v, r, content, [&](int32_t gx, int32_t gy, const LayerWant& want, ImVec4 bounds) {
        const bool drawn =
            draw_layer_cell(cache, ui.layer_seam, blend, dl, want, bounds, ui.palette().paper,
                            [&](ImDrawList* list) { draw_still_layers(ui, list, cell_view(v, gx, gy), smp); });
        const auto entry = cache.entries.find(want.cell);
        covered = covered && drawn && entry != cache.entries.end() && entry->second.texture;
        return drawn;
    });
    blend.plain(dl);
    cache.end_frame(ui.layer_seam);
    return CellsDrawn{ok, ok && covered && cache.standing_in == 0};
}

// ---- 7. the cells and the vignette composed into one picture ----

// The cells' pictures made to be copied (composed) or to be drawn (as quads into the frame): those
// of the other kind are let go.
void keep_pictures_copyable(ControlRoomUI& ui, bool copyable) {
    if (ui.backdrop_layers.copyable == copyable) return;
    ui.backdrop_layers.release(ui.layer_seam);
    ui.backdrop_layers.copyable = copyable;
}

// Whether the backdrop can be one picture copied onto the frame: the seam copies pictures as rows
// and the frame's pixels are the layout's.
bool can_compose(const ControlRoomUI& ui) {
    const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
    return ui.layer_seam.copies() && scale.x == 1.0f && scale.y == 1.0f && ui.display_w >= 1.0f &&
           ui.display_h >= 1.0f && ui.display_w == std::floor(ui.display_w) &&
           ui.display_h == std::floor(ui.display_h) && ui.display_w <= 16384.0f && ui.display_h <= 16384.0f;
}

// The cells' pictures, the paper where none lies and the vignette over them, composed into the
// backdrop's picture unless it holds them already at this place. False when the seam failed.
bool compose_backdrop(ControlRoomUI& ui, const BackdropView& v, const Samples& smp, const CellRange& r,
                      uint64_t content, bool exact) {
    LayerCache& cache = ui.backdrop_layers;
    LayerComposite& picture = ui.backdrop_picture;
    const LayerTextureSeam& seam = ui.layer_seam;
    const int32_t w = int32_t(v.W), h = int32_t(v.H);
    if (!picture.prepare(seam, w, h)) return false;
    ContentDigest shows;
    shows.add(content);
    shows.add(v.ox);
    shows.add(v.oy);
    shows.add(w);
    shows.add(h);
    // No picture stands in, moved or scaled: each one is copied as it is.
    cache.begin_frame(true, true);
    if (picture.holds && picture.shows == shows.value && !exact) {
        cache.end_frame(seam);
        return true;
    }
    picture.holds = false;

    // Every cell's picture current, and how much of the screen they cover.
    ImDrawList* frame_list = ImGui::GetBackgroundDrawList();
    std::vector<std::pair<const LayerEntry*, LayerWant>> cells;
    double covered = 0.0;
    const bool ok = for_each_cell(v, r, content, [&](int32_t gx, int32_t gy, const LayerWant& want, ImVec4 bounds) {
        const LayerEntry* entry =
            refresh_layer_cell(cache, seam, frame_list, want, bounds, ui.palette().paper,
                               [&](ImDrawList* list) { draw_still_layers(ui, list, cell_view(v, gx, gy), smp); });
        if (!entry) return false;
        if (!entry->texture) return true;
        cells.emplace_back(entry, want);
        const float x0 = std::max(bounds.x, 0.0f), y0 = std::max(bounds.y, 0.0f);
        const float x1 = std::min(bounds.z, v.W), y1 = std::min(bounds.w, v.H);
        covered += double(x1 - x0) * double(y1 - y0);
        return true;
    });
    if (!ok) return false;
    // The paper first where the pictures leave the screen bare (a cell that draws nothing).
    if (covered < double(w) * double(h)) {
        ImDrawList& none = layer_detail::begin_scratch(cache, frame_list, ImVec4(0.0f, 0.0f, v.W, v.H));
        none._PopUnusedDrawCmd();
        if (!seam.draw_into(seam.context, picture.picture.texture, w, h, &none, ImVec2(0.0f, 0.0f), ui.palette().paper))
            return false;
    }
    for (const auto& [entry, want] : cells) {
        if (!picture.copy_in(cache, seam, *entry, want)) return false;
    }
    ImDrawList& vignette = layer_detail::begin_scratch(cache, frame_list, ImVec4(0.0f, 0.0f, v.W, v.H));
    draw_vignette(ui, &vignette, v);
    vignette._PopUnusedDrawCmd();
    if (!seam.draw_over(seam.context, picture.picture.texture, w, h, &vignette, ImVec2(0.0f, 0.0f))) return false;
    cache.end_frame(seam);
    picture.shows = shows.value;
    picture.holds = true;
    return true;
}

// The backdrop's picture composed and put on the frame, the cells' pictures made as copies of
// rows; false when it cannot be (the seam failed: it is not tried again, and the backdrop is drawn
// the other way from now on).
bool draw_composed(ControlRoomUI& ui, ImDrawList* dl, const BackdropView& v, const Samples& smp, const CellRange& r,
                   uint64_t content, bool exact) {
    LayerCache& cache = ui.backdrop_layers;
    keep_pictures_copyable(ui, true);
    if (compose_backdrop(ui, v, smp, r, content, exact)) {
        ui.backdrop_picture.draw(dl, ui.layer_seam, cache);
        return true;
    }
    ui.backdrop_picture.release(ui.layer_seam);
    keep_pictures_copyable(ui, false);
    ui.layer_seam.create_copyable = nullptr;
    return false;
}

}  // namespace

// ---- 8. render_main_menu_background_canvas ----

void ControlRoomUI::render_main_menu_background_canvas() {
    if (!world) return;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    // A full-screen map runs past 65536 vertices: let the list start new vertex ranges (the
    // OpenGL 3 renderer draws them with a base vertex).
    dl->Flags |= ImDrawListFlags_AllowVtxOffset;
    const BackdropView v = backdrop_view(*this);
    const TerrainMap& terrain = world->terrain;
    const bool cached = layer_seam.available();
    const CellRange cells = cells_in_view(v);
    // Cached, the samples cover every tile of the cells in view and the tiles reaching into them.
    BackdropView sampled = v;
    if (cached) {
        sampled.x0 = cells.gx0 * kCellTiles - kReachTiles;
        sampled.y0 = cells.gy0 * kCellTiles - kReachTiles;
        sampled.x1 = (cells.gx1 + 1) * kCellTiles + kReachTiles;
        sampled.y1 = (cells.gy1 + 1) * kCellTiles + kReachTiles;
    }
    take_samples(backdrop_samples, sampled, terrain);
    const bool exact = screenshot_requested || capturing_clean_map;
    const uint64_t content = cached ? cell_content(*this, v, terrain.seed) : 0;
    if (cached && can_compose(*this) && draw_composed(*this, dl, v, backdrop_samples, cells, content, exact)) {
        frame_covers_display = true;
        draw_flow_dots(*this, dl, v, backdrop_samples, true);
        draw_caption(*this, dl, v, terrain);
        return;
    }
    // The paper goes first, and only where the cells' pictures leave it bare.
    ImDrawListSplitter paper_first;
    paper_first.Split(dl, 2);
    paper_first.SetCurrentChannel(dl, 1);
    CellsDrawn drawn{false, false};
    if (cached) {
        keep_pictures_copyable(*this, false);
        drawn = draw_cached_cells(*this, dl, v, backdrop_samples, cells, content, exact);
    }
    if (!drawn.ok) draw_still_layers(*this, dl, v, backdrop_samples);
    if (!drawn.covered) {
        paper_first.SetCurrentChannel(dl, 0);
        draw_opaque_rect(dl, layer_seam, ImVec2(0.0f, 0.0f), ImVec2(v.W, v.H), palette().paper);
    }
    paper_first.Merge(dl);
    draw_flow_dots(*this, dl, v, backdrop_samples, false);
    draw_vignette(*this, dl, v);
    draw_caption(*this, dl, v, terrain);
}

}  // namespace colony
