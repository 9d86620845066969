// The map canvas: paper, terrain chunk by chunk with contours and fog, the survey grid, callouts and guides, the colony drawn on top, the wiring preview and the map's clicks.
#include "app_ui.h"
#include "app_ui_map_draw.h"
#include "app_ui_shared.h"
#include "world_limits.h"

// Sections:
//   1. the view, projection and text helpers
//   2. indices that outlived their records
//   3. terrain: tiles, contours, uncharted blocks, chunks not built yet, each chunk drawn through
//      the layer cache, or their pictures composed into one picture of the view
//   4. survey grid: the cell grid up close, the graticule from afar
//   5. target callout, transect guides, locate marker
//   6. wiring preview
//   7. the map's clicks
//   8. render_map_canvas: the drawing order

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace colony {

namespace {

// ---- 1. the view, projection and text helpers ----

// The screen rectangle the map fills this frame.
struct View {
    float x0, y0, x1, y1;
};

// Map to screen, with the camera read once (the same sums as world_to_screen).
struct Projection {
    float cam_x, cam_y, zoom, centre_x, centre_y;
    float sx(float x) const { return (x - cam_x) * zoom + centre_x; }
    float sy(float y) const { return (y - cam_y) * zoom + centre_y; }
    ImVec2 operator()(float x, float y) const { return ImVec2(sx(x), sy(y)); }
};

// What every drawing step of one frame shares.
struct Canvas {
    ControlRoomUI& ui;
    ImDrawList* dl;
    const ThemePalette& pal;
    View v;
    Projection proj;
    bool show_all;   // every tile drawn as in sight
    bool capture;    // a clean-map capture frame
};

using map_draw::draw_text;
using map_draw::text_size;

void draw_text_centred(ImDrawList* dl, ImVec2 centre, uint32_t color, std::string_view s) {
    const ImVec2 ts = text_size(s);
    draw_text(dl, ImVec2(centre.x - ts.x * 0.5f, centre.y - ts.y * 0.5f), color, s);
}

// floor(v) as an int, held well inside the int range (NaN gives 0).
int floor_int(double v) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::floor(std::clamp(v, -1.0e9, 1.0e9)));
}

int ceil_int(double v) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::ceil(std::clamp(v, -1.0e9, 1.0e9)));
}

EndpointRef endpoint_of(const SiteNode& s) { return EndpointRef{s.kind, s.catalog_index}; }

// ---- 2. indices that outlived their records ----

// A selection, hover or wiring index that names nothing in the current lists (after a load, a
// removal or a console command) is dropped before anything reads it, and the selected wire and
// party follow their route and party to the numbers they have after a removal:
// ControlRoomUI::drop_stale_indices (app_ui_actions.cpp) runs after the frame's hours, when
// render_map_canvas begins and when the frame ends (after the console and the inspector). The
// hovered wire and party need no following: the drawing finds them afresh each frame before the
// click that reads them.

// ---- 3. terrain ----

constexpr int kChunk = TerrainChunk::SIZE;

float mesh_opacity(float zoom) {
    if (zoom < 11.0f) return 0.12f;
    if (zoom < 18.0f) return 0.22f;
    return 0.32f;
}

float whole_px(float v) { return std::floor(v + 0.5f); }

// The screen edges of a chunk's tile columns and rows on whole pixels. Every fill that follows
// tile boundaries (fog, veil, the uncharted block) takes its edges from here, from the boundary's
// map coordinate, so two fills meeting at a boundary meet on the same pixel whichever chunk draws
// them: neither a gap of paper nor a doubled seam (which would show through the translucent veil).
struct TileEdges {
    float x[kChunk + 1];
    float y[kChunk + 1];
};

TileEdges tile_edges(const Projection& p, int32_t cx, int32_t cy) {
    TileEdges e;
    for (int i = 0; i <= kChunk; ++i) {
        e.x[i] = whole_px(p.sx(float(kChunk * cx + i)));
        e.y[i] = whole_px(p.sy(float(kChunk * cy + i)));
    }
    return e;
}

// Fog and veil fills of one tile row, gathered into runs of neighbouring tiles.
struct RowFills {
    struct Run {
        float x0, x1;
    };
    Run fog[kChunk];
    Run veil[kChunk];
    float hatch[kChunk];
    int fogs = 0, veils = 0, hatches = 0;
    int open = 0;   // 0 none, 1 fog, 2 veil: the run the last tile extended

    void add(int kind, float x0, float x1) {
        Run* runs = kind == 1 ? fog : veil;
        int& count = kind == 1 ? fogs : veils;
        if (open == kind && count > 0) {
            runs[count - 1].x1 = x1;
        } else {
            runs[count++] = Run{x0, x1};
        }
        open = kind;
    }
    void flush(const Canvas& c, float top, float bottom, float z) {
        for (int i = 0; i < fogs; ++i) c.dl->AddRectFilled(ImVec2(fog[i].x0, top), ImVec2(fog[i].x1, bottom), c.pal.fog_fill);
        for (int i = 0; i < hatches; ++i) {
            map_draw::line(c.dl, ImVec2(hatch[i], top + z), ImVec2(hatch[i] + z, top), c.pal.fog_hatch, 1.0f);
        }
        for (int i = 0; i < veils; ++i) c.dl->AddRectFilled(ImVec2(veil[i].x0, top), ImVec2(veil[i].x1, bottom), c.pal.veil);
        fogs = veils = hatches = open = 0;
    }
};

// The tiles of a drawn chunk; with `cull`, only those not more than 20 px beyond the view (a
// chunk drawn into its cached picture draws all of them: the view moves over the picture).
void draw_chunk_tiles(Canvas& c, const TerrainChunk& ch, bool cull) {
    ControlRoomUI& ui = c.ui;
    const float z = c.proj.zoom;
    const float ox = c.proj.sx(float(kChunk * ch.cx));
    const float oy = c.proj.sy(float(kChunk * ch.cy));
    const TileEdges edge = tile_edges(c.proj, ch.cx, ch.cy);
    const bool mesh = z >= 6.5f && ui.show_tile_mesh;
    const float mesh_k = mesh_opacity(z);
    const bool hatch = z >= 8.0f;
    // Which features carry a symbol under the overlay switches.
    bool symbol[256] = {};
    for (int f = 1; f < 256; ++f) symbol[f] = f <= 3 ? ui.show_hydrography : ui.show_biome_symbols;
    // The tiles of the chunk not more than `margin` beyond the view.
    const float margin = cull ? 20.0f : 1.0e9f;
    const auto first = [z, margin](float origin, float edge) {
        return std::clamp(static_cast<int>(std::floor(std::max((edge - margin - origin) / z, -1.0f))), 0, kChunk);
    };
    const auto last = [z, margin](float origin, float edge) {
        return std::clamp(static_cast<int>(std::floor(std::min((edge + margin - origin) / z, float(kChunk)))) + 1, 0,
                          kChunk);
    };
    const int c0 = first(ox, c.v.x0), c1 = last(ox, c.v.x1);
    const int r0 = first(oy, c.v.y0), r1 = last(oy, c.v.y1);
    RowFills fills;
    for (int r = r0; r < r1; ++r) {
        const float y = oy + float(r) * z;
        if (y + z < c.v.y0 - margin || y > c.v.y1 + margin) continue;
        for (int col = c0; col < c1; ++col) {
            const float x = ox + float(col) * z;
            if (x + z < c.v.x0 - margin || x > c.v.x1 + margin) {
                fills.open = 0;
                continue;
            }
            const uint8_t v = c.show_all ? 2 : ch.vis[r][col];
            if (v == 0) {
                fills.add(1, edge.x[col], edge.x[col + 1]);
                if (((r + col) & 1) == 0 && hatch) fills.hatch[fills.hatches++] = x;
                continue;
            }
            const uint8_t feature = ch.feature[r][col];
            if (v == 2 && !mesh && !symbol[feature]) {   // open ground in sight from afar: nothing to draw
                fills.open = 0;
                continue;
            }
            const float f = v == 2 ? 1.0f : 0.55f;
            const ImVec2 tl(x, y);
            if (mesh) {
                const uint32_t line = with_alpha(c.pal.grid_line, mesh_k * f);
                map_draw::line(c.dl, tl, ImVec2(x + z, y), line, 1.0f);
                map_draw::line(c.dl, tl, ImVec2(x, y + z), line, 1.0f);
            }
            if (symbol[feature]) {
                ui.render_cartographic_feature_symbol(c.dl, static_cast<TileFeature>(feature), x + 0.5f * z,
                                                      y + 0.5f * z, z, f);
            }
            if (v == 1 && !c.capture) {
                fills.add(2, edge.x[col], edge.x[col + 1]);
            } else {
                fills.open = 0;
            }
        }
        fills.flush(c, edge.y[r], edge.y[r + 1], z);
    }
}

void draw_chunk_contours(Canvas& c, const TerrainChunk& ch) {
    ControlRoomUI& ui = c.ui;
    const float z = c.proj.zoom;
    const float base_x = float(kChunk * ch.cx);
    const float base_y = float(kChunk * ch.cy);
    const bool hachures = ui.show_hachures && z >= 12.0f;
    const bool labels = z >= 13.0f;
    const float tick = std::min(z * 0.25f, 7.0f);
    const long long label_seed = 13LL * ch.cx + 7LL * ch.cy + 1;
    for (size_t i = 0; i < ch.contours.size(); ++i) {
        const ContourSegment& seg = ch.contours[i];
        if (!seg.major && z < 10.0f) continue;
        float vf = 1.0f;
        if (!c.show_all) {
            const int lc = std::clamp(static_cast<int>((seg.x0 + seg.x1) * 0.5f - base_x), 0, kChunk - 1);
            const int lr = std::clamp(static_cast<int>((seg.y0 + seg.y1) * 0.5f - base_y), 0, kChunk - 1);
            const uint8_t v = ch.vis[lr][lc];
            if (v == 0) continue;
            vf = v == 1 ? 0.52f : 1.0f;
        }
        const ImVec2 a = c.proj(seg.x0, seg.y0);
        const ImVec2 b = c.proj(seg.x1, seg.y1);
        if (seg.major) {
            map_draw::line(c.dl, a, b, with_alpha(c.pal.contour_major, vf), 1.85f);
        } else {
            map_draw::line(c.dl, a, b, with_alpha(c.pal.contour_minor, vf), 1.0f);
        }
        const ImVec2 mid((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
        if (hachures && seg.steep && (i & 1) == 1) {
            map_draw::line(c.dl, mid, ImVec2(mid.x + seg.dir_x * tick, mid.y + seg.dir_y * tick),
                          with_alpha(c.pal.hachure, vf), 1.2f);
        }
        if (seg.major && labels && (label_seed + static_cast<long long>(i)) % 29 == 0) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%03d", seg.level_m);
            const ImVec2 ts = text_size(buf);
            const ImVec2 tp(mid.x - ts.x * 0.5f, mid.y - ts.y * 0.5f);
            c.dl->AddRectFilled(ImVec2(tp.x - 2.0f, tp.y), ImVec2(tp.x + ts.x + 2.0f, tp.y + ts.y), c.pal.paper);
            draw_text(c.dl, tp, with_alpha(c.pal.contour_label, vf), buf);
        }
    }
}

// Chunk (cx, cy) under the fog, never charted: it needs nothing of the chunk but its place, so it
// is drawn the same before the chunk is built.
void draw_uncharted_block(Canvas& c, int32_t cx, int32_t cy) {
    const float z = c.proj.zoom;
    const float left = c.proj.sx(float(kChunk * cx));
    const float top = c.proj.sy(float(kChunk * cy));
    const float right = left + float(kChunk) * z;
    const float bottom = top + float(kChunk) * z;
    const TileEdges edge = tile_edges(c.proj, cx, cy);
    c.dl->AddRectFilled(ImVec2(edge.x[0], edge.y[0]), ImVec2(edge.x[kChunk], edge.y[kChunk]), c.pal.fog_fill);
    const float s = std::max(2.0f * z, 18.0f);
    for (float x = left; x < right; x += s) {
        map_draw::line(c.dl, ImVec2(x, top), ImVec2(std::min(x + 0.6f * s, right), std::min(top + 0.6f * s, bottom)),
                      c.pal.fog_hatch, 1.0f);
    }
    if (z >= 7.0f && z < 12.0f) {
        const GridCoords g = GridCoords::from_world(float(kChunk * cx + 8), float(kChunk * cy + 8));
        char buf[64];
        std::snprintf(buf, sizeof buf, "UNCHARTED %s", g.to_string().c_str());
        draw_text_centred(c.dl, ImVec2((left + right) * 0.5f, (top + bottom) * 0.5f), with_alpha(c.pal.ink_muted, 0.4f),
                          buf);
    }
}

// Whether chunk (cx, cy)'s screen square lies wholly more than `margin` pixels beyond the view.
bool chunk_beyond(const Canvas& c, int32_t cx, int32_t cy, float margin) {
    const float left = c.proj.sx(float(kChunk * cx));
    const float top = c.proj.sy(float(kChunk * cy));
    const float size = float(kChunk) * c.proj.zoom;
    return left + size < c.v.x0 - margin || left > c.v.x1 + margin || top + size < c.v.y0 - margin ||
           top > c.v.y1 + margin;
}

// One chunk as the map shows it: its tiles and contours when it is drawn tile by tile (charted,
// or every tile shown), else the uncharted block (nothing for a chunk not built yet while every
// tile shows). `ch` is null for a chunk not built yet.
void paint_chunk(Canvas& c, const TerrainChunk* ch, int32_t cx, int32_t cy, bool cull) {
    if (!ch) {
        if (!c.show_all) draw_uncharted_block(c, cx, cy);
        return;
    }
    if (!(ch->touched || c.show_all)) {
        draw_uncharted_block(c, cx, cy);
        return;
    }
    draw_chunk_tiles(c, *ch, cull);
    if (c.ui.show_contours) draw_chunk_contours(c, *ch);
}

// A digest of everything a chunk's picture shows besides its place and zoom: how it is drawn
// (uncharted, tile by tile, not built), the theme, the font, and for a chunk drawn tile by tile
// the landscape, the overlays and its fog.
uint64_t chunk_content(const Canvas& c, const TerrainChunk* ch, uint32_t seed) {
    ContentDigest d;
    const uint8_t how = !ch ? (c.show_all ? 0 : 1) : (ch->touched || c.show_all) ? 2 : 1;
    d.add(how);
    d.add(c.ui.theme);
    d.add(ImGui::GetFont());
    d.add(ImGui::GetFontSize());
    if (how != 2) return d.value;
    const ControlRoomUI& ui = c.ui;
    const uint8_t flags[] = {uint8_t(ui.show_tile_mesh), uint8_t(ui.show_hydrography), uint8_t(ui.show_biome_symbols),
                             uint8_t(ui.show_contours), uint8_t(ui.show_hachures), uint8_t(c.show_all),
                             uint8_t(c.capture)};
    d.bytes(flags, sizeof flags);
    d.add(seed);
    if (!c.show_all) d.bytes(ch->vis, sizeof ch->vis);
    return d.value;
}

// The chunks of a range with one more on each side, and the digest of what each shows: a
// chunk's picture holds what its neighbours draw across its edges, so it depends on theirs too.
struct ChunkBlock {
    int32_t cx0 = 0, cy0 = 0, nx = 0, ny = 0;   // the first chunk and the block's size in chunks
    std::vector<const TerrainChunk*> chunks;    // null: not built yet
    std::vector<uint64_t> content;

    size_t index(int32_t cx, int32_t cy) const { return size_t(cy - cy0) * size_t(nx) + size_t(cx - cx0); }
};

ChunkBlock chunk_block(const Canvas& c, const TerrainMap& terrain, int cx0, int cy0, int cx1, int cy1) {
    ChunkBlock b;
    b.cx0 = cx0 - 1;
    b.cy0 = cy0 - 1;
    b.nx = cx1 - cx0 + 3;
    b.ny = cy1 - cy0 + 3;
    b.chunks.resize(size_t(b.nx) * size_t(b.ny));
    b.content.resize(b.chunks.size());
    for (int32_t cy = b.cy0; cy < b.cy0 + b.ny; ++cy) {
        for (int32_t cx = b.cx0; cx < b.cx0 + b.nx; ++cx) {
            const auto it = terrain.chunks.find(TerrainMap::chunk_key(cx, cy));
            const TerrainChunk* ch = it == terrain.chunks.end() ? nullptr : &it->second;
            b.chunks[b.index(cx, cy)] = ch;
            b.content[b.index(cx, cy)] = chunk_content(c, ch, terrain.seed);
        }
    }
    return b;
}

// The chunk's picture made current through the layer cache, not drawn yet; null when the seam
// failed (then it is drawn straight into the frame). `want` is what the frame wants of it. The
// picture is the chunk's square on the pixels its tiles' edges fall on, and shows in it what the
// frame would: the 3 by 3 chunks around it drawn in the frame's order (rows north to south, each
// west to east), clipped to the square.
LayerEntry* refresh_cached_chunk(Canvas& c, const ChunkBlock& block, int32_t cx, int32_t cy, LayerWant& want) {
    ControlRoomUI& ui = c.ui;
    want.cell = TerrainMap::chunk_key(cx, cy);
    ContentDigest d;
    for (int32_t ny = cy - 1; ny <= cy + 1; ++ny) {
        for (int32_t nx = cx - 1; nx <= cx + 1; ++nx) d.add(block.content[block.index(nx, ny)]);
    }
    want.content = d.value;
    want.zoom = c.proj.zoom;
    want.origin_x = c.proj.sx(float(kChunk * cx));
    want.origin_y = c.proj.sy(float(kChunk * cy));
    const View square{whole_px(want.origin_x), whole_px(want.origin_y), whole_px(c.proj.sx(float(kChunk * (cx + 1)))),
                      whole_px(c.proj.sy(float(kChunk * (cy + 1))))};
    const ImVec4 bounds(square.x0, square.y0, square.x1, square.y1);
    return refresh_layer_cell(ui.map_layers, ui.layer_seam, c.dl, want, bounds, c.pal.paper, [&](ImDrawList* list) {
        Canvas painter = c;
        painter.dl = list;
        painter.v = square;
        for (int32_t ny = cy - 1; ny <= cy + 1; ++ny) {
            for (int32_t nx = cx - 1; nx <= cx + 1; ++nx) paint_chunk(painter, block.chunks[block.index(nx, ny)], nx, ny, true);
        }
    });
}

// A chunk the frame shows, and its picture (null: drawn straight into the frame).
struct ChunkShown {
    int32_t cx = 0, cy = 0;
    const TerrainChunk* ch = nullptr;
    LayerEntry* entry = nullptr;
    LayerWant want;
};

// The chunks' pictures made to be copied as rows (composed) or to be drawn as quads: those of the
// other kind are let go.
void keep_chunks_copyable(ControlRoomUI& ui, bool copyable) {
    if (ui.map_layers.copyable == copyable) return;
    ui.map_layers.release(ui.layer_seam);
    ui.map_layers.copyable = copyable;
}

// The shown chunks' pictures, and the paper where none lies, composed into the map's picture of
// the rectangle `kept` of the frame, unless it holds them already at these places. Any picture
// redrawn this frame composes it again. False when the seam failed.
bool compose_terrain(ControlRoomUI& ui, ImDrawList* frame_list, const std::vector<ChunkShown>& shown, const View& kept,
                     uint32_t paper) {
    LayerCache& cache = ui.map_layers;
    LayerComposite& picture = ui.map_picture;
    const LayerTextureSeam& seam = ui.layer_seam;
    const int32_t w = int32_t(kept.x1 - kept.x0), h = int32_t(kept.y1 - kept.y0);
    if (!picture.prepare(seam, w, h)) return false;
    ContentDigest shows;
    for (const float e : {kept.x0, kept.y0, kept.x1, kept.y1}) shows.add(e);
    double covered = 0.0;
    for (const ChunkShown& s : shown) {
        const LayerEntry& e = *s.entry;
        shows.add(s.want.cell);
        shows.add(e.content);
        shows.add(e.texture);
        if (!e.texture) continue;
        const LayerQuad q = LayerCache::place(e, s.want);
        shows.add(q.min.x);
        shows.add(q.min.y);
        shows.add(e.w);
        shows.add(e.h);
        const float x0 = std::max(q.min.x, kept.x0), y0 = std::max(q.min.y, kept.y0);
        const float x1 = std::min(q.max.x, kept.x1), y1 = std::min(q.max.y, kept.y1);
        if (x1 > x0 && y1 > y0) covered += double(x1 - x0) * double(y1 - y0);
    }
    const bool same_place = picture.picture.x == int32_t(kept.x0) && picture.picture.y == int32_t(kept.y0);
    if (picture.holds && same_place && picture.shows == shows.value && cache.redrawn == 0 && !cache.exact) return true;
    picture.holds = false;
    picture.picture.x = int32_t(kept.x0);
    picture.picture.y = int32_t(kept.y0);
    // The paper first where the pictures leave the view bare (a chunk that draws nothing).
    if (covered < double(w) * double(h)) {
        ImDrawList& none = layer_detail::begin_scratch(cache, frame_list, ImVec4(kept.x0, kept.y0, kept.x1, kept.y1));
        none._PopUnusedDrawCmd();
        if (!seam.draw_into(seam.context, picture.picture.texture, w, h, &none, ImVec2(kept.x0, kept.y0), paper))
            return false;
    }
    for (const ChunkShown& s : shown) {
        if (s.entry->texture && !picture.copy_in(cache, seam, *s.entry, s.want)) return false;
    }
    picture.shows = shows.value;
    picture.holds = true;
    return true;
}

// The shown chunks into the frame one by one: each picture as a quad (moved or scaled while it
// stands in), a chunk without one drawn straight. True when the pictures cover the whole view.
bool draw_chunks_shown(Canvas& c, const std::vector<ChunkShown>& shown) {
    LayerCache& cache = c.ui.map_layers;
    LayerBlending blend;
    bool covered = c.ui.layer_seam.available();
    for (const ChunkShown& s : shown) {
        if (s.entry) {
            layer_detail::draw_entry(cache, c.ui.layer_seam, blend, c.dl, *s.entry, s.want);
            covered = covered && s.entry->texture;
            continue;
        }
        covered = false;
        blend.plain(c.dl);
        paint_chunk(c, s.ch, s.cx, s.cy, true);
    }
    blend.plain(c.dl);
    return covered && cache.standing_in == 0;
}

// The chunks of the range not built yet, built now (side by side on the worker pool's threads).
void build_missing_in_frame(TerrainMap& terrain, int cx0, int cy0, int cx1, int cy1) {
    std::vector<uint64_t> keys;
    for (int cy = cy0; cy <= cy1; ++cy) {
        for (int cx = cx0; cx <= cx1; ++cx) {
            const uint64_t key = TerrainMap::chunk_key(cx, cy);
            if (terrain.chunks.find(key) == terrain.chunks.end()) keys.push_back(key);
        }
    }
    if (!keys.empty()) terrain.build_missing_chunks(keys);
}

// What the terrain put on the frame.
struct TerrainDrawn {
    bool covered = false;    // the pictures cover the whole view: no paper shows beneath
    bool composed = false;   // as one picture copied onto the frame at the view's kept rectangle
};

// Every chunk overlapping the view plus one chunk of margin, rows north to south, each west to
// east. A chunk not built yet is built in the frame, or (the game's way) queued to the worker
// pool and drawn as its uncharted block (nothing while every tile shows) until a later frame
// adopts it; a clean-map capture builds what it shows at once. With `compose_at` (the view's
// kept rectangle, when the seam copies pictures as rows) the chunks' pictures are composed into
// one picture copied onto the frame there, unless one stands in moved or scaled, or a copy fails
// (then composing is not tried again); otherwise each is drawn as a quad.
TerrainDrawn draw_terrain(Canvas& c, float wx0, float wy0, float wx1, float wy1, const View* compose_at) {
    ControlRoomUI& ui = c.ui;
    TerrainMap& terrain = ui.world->terrain;
    MapChunkBuilds& builds = ui.chunk_builds;
    adopt_built_chunks(builds, terrain);
    const int cx0 = floor_int(double(wx0) / kChunk) - 1;
    const int cx1 = floor_int(double(wx1) / kChunk) + 1;
    const int cy0 = floor_int(double(wy0) / kChunk) - 1;
    const int cy1 = floor_int(double(wy1) / kChunk) + 1;
    // A view wider than any zoom the map allows could give (an unreadable camera) draws paper only.
    if (cx1 - cx0 > 512 || cy1 - cy0 > 512) return TerrainDrawn{};
    if (!builds.in_background || c.capture) build_missing_in_frame(terrain, cx0, cy0, cx1, cy1);
    const bool cached = ui.layer_seam.available();
    if (cached) keep_chunks_copyable(ui, compose_at != nullptr);
    ChunkBlock block;
    if (cached) block = chunk_block(c, terrain, cx0, cy0, cx1, cy1);
    std::vector<ChunkShown> shown;
    bool all_pictures = cached;
    for (int cy = cy0; cy <= cy1; ++cy) {
        for (int cx = cx0; cx <= cx1; ++cx) {
            ChunkShown s;
            s.cx = cx;
            s.cy = cy;
            if (cached) {
                s.ch = block.chunks[block.index(cx, cy)];
            } else {
                const auto it = terrain.chunks.find(TerrainMap::chunk_key(cx, cy));
                s.ch = it == terrain.chunks.end() ? nullptr : &it->second;
            }
            if (!s.ch) builds.wanted.push_back(TerrainMap::chunk_key(cx, cy));
            const bool tiles = s.ch && (s.ch->touched || c.show_all);
            // Tiles, hachures and labels of a chunk this far out cannot reach the view; a cached
            // picture covers no more than its chunk's square.
            if (cached && chunk_beyond(c, cx, cy, 1.0f)) continue;
            if (tiles && chunk_beyond(c, cx, cy, 40.0f)) continue;
            if (cached) s.entry = refresh_cached_chunk(c, block, cx, cy, s.want);
            all_pictures = all_pictures && s.entry;
            shown.push_back(s);
        }
    }
    TerrainDrawn drawn;
    if (compose_at && all_pictures && ui.map_layers.standing_in == 0) {
        if (compose_terrain(ui, c.dl, shown, *compose_at, c.pal.paper)) {
            ui.map_picture.draw(c.dl, ui.layer_seam, ui.map_layers);
            drawn = TerrainDrawn{true, true};
        } else {
            ui.map_picture.release(ui.layer_seam);
            ui.layer_seam.create_copyable = nullptr;
        }
    }
    if (!drawn.composed) {
        // Pictures redrawn in a frame not composed would not be in the map's picture.
        ui.map_picture.holds = false;
        drawn.covered = draw_chunks_shown(c, shown);
    }
    const ImVec2 centre = ui.screen_to_world((c.v.x0 + c.v.x1) * 0.5f, (c.v.y0 + c.v.y1) * 0.5f);
    queue_chunk_builds(builds, terrain, centre.x, centre.y);
    return drawn;
}

// The pixels the renderer's scissor keeps of a clip rectangle on a display `h` high, as the
// library's OpenGL 3 renderer cuts it (it truncates the corner nearest the bottom and the size).
View scissor_of(const View& v, float h) {
    const float x0 = std::trunc(v.x0);
    const float bottom = std::trunc(h - v.y1);
    const float rows = std::trunc(v.y1 - v.y0);
    return View{x0, h - bottom - rows, x0 + std::trunc(v.x1 - v.x0), h - bottom};
}

// The paper around a rectangle on whole pixels (the panels' ground), in up to four strips.
void draw_paper_around(ImDrawList* dl, const LayerTextureSeam& seam, const View& v, float w, float h, uint32_t paper) {
    const auto rect = [&](float x0, float y0, float x1, float y1) {
        if (x1 > x0 && y1 > y0) draw_opaque_rect(dl, seam, ImVec2(x0, y0), ImVec2(x1, y1), paper);
    };
    rect(0.0f, 0.0f, w, v.y0);
    rect(0.0f, v.y1, w, h);
    rect(0.0f, v.y0, v.x0, v.y1);
    rect(v.x1, v.y0, w, v.y1);
}

// ---- 4. survey grid ----

constexpr double kCell = 10.0;
constexpr double kSector = 260.0;
constexpr double kHalfSector = 130.0;

void draw_cell_grid(Canvas& c, float wx0, float wy0, float wx1, float wy1) {
    ControlRoomUI& ui = c.ui;
    const ThemePalette& pal = c.pal;
    const int gx0 = floor_int(wx0 / kCell), gx1 = ceil_int(wx1 / kCell);
    const int gy0 = floor_int(wy0 / kCell), gy1 = ceil_int(wy1 / kCell);
    if (gx1 - gx0 > 4096 || gy1 - gy0 > 4096) return;
    const uint32_t faint = with_alpha(pal.grid_line, 0.45f);
    char buf[48];

    for (int gx = gx0; gx <= gx1; ++gx) {
        const double x = kCell * gx;
        const float sx = c.proj.sx(float(x));
        const int sector = floor_int((x + 5.0 + kHalfSector) / kSector);
        const int index = floor_int((x + 5.0 + kHalfSector - kSector * sector) / kCell);
        if (sx >= c.v.x0 && sx <= c.v.x1) {
            if (index > 0) {
                map_draw::line(c.dl, ImVec2(sx, c.v.y0), ImVec2(sx, c.v.y1), faint, 1.0f);
            } else {
                map_draw::line(c.dl, ImVec2(sx, c.v.y0), ImVec2(sx, c.v.y1), pal.grid_line, 1.5f);
                if (sector == 0) {
                    std::snprintf(buf, sizeof buf, "[SEC 0]");
                } else {
                    std::snprintf(buf, sizeof buf, "[%s]", GridCoords::get_sector_prefix(sector, 0).c_str());
                }
                draw_text(c.dl, ImVec2(sx + 4.0f, c.v.y0 + 18.0f), with_alpha(pal.ink_muted, 0.75f), buf);
            }
        }
        const float centre = c.proj.sx(float(x + 5.0));
        if (centre >= c.v.x0 + 8.0f && centre <= c.v.x1 - 8.0f) {
            const char letter = static_cast<char>('A' + std::clamp(index, 0, 25));
            if (sector == 0) {
                std::snprintf(buf, 16, "%c", letter);
            } else {
                std::snprintf(buf, 16, "%s-%c", GridCoords::get_sector_prefix(sector, 0).c_str(), letter);
            }
            const ImVec2 ts = text_size(buf);
            draw_text(c.dl, ImVec2(centre - ts.x * 0.5f, c.v.y0 + 7.0f), pal.ink_strong, buf);
        }
    }

    for (int gy = gy0; gy <= gy1; ++gy) {
        const double y = kCell * gy;
        const float sy = c.proj.sy(float(y));
        const int sector = floor_int((y + 5.0 + kHalfSector) / kSector);
        const int row = std::clamp(floor_int((y + 5.0 + kHalfSector - kSector * sector) / kCell) + 1, 1, 26);
        if (sy >= c.v.y0 && sy <= c.v.y1) {
            if (row == 1) {
                map_draw::line(c.dl, ImVec2(c.v.x0, sy), ImVec2(c.v.x1, sy), pal.grid_line, 1.5f);
            } else {
                map_draw::line(c.dl, ImVec2(c.v.x0, sy), ImVec2(c.v.x1, sy), faint, 1.0f);
            }
        }
        const float centre = c.proj.sy(float(y + 5.0));
        if (centre >= c.v.y0 + 16.0f && centre <= c.v.y1 - 16.0f) {
            if (sector == 0) {
                std::snprintf(buf, sizeof buf, "%02d", row);
            } else {
                std::snprintf(buf, sizeof buf, "%s-%02d", GridCoords::get_sector_prefix(0, sector).c_str(), row);
            }
            const ImVec2 ts = text_size(buf);
            draw_text(c.dl, ImVec2(c.v.x0 + 4.0f, centre - ts.y * 0.5f), pal.ink_strong, buf);
        }
    }

    draw_text(c.dl, ImVec2(c.v.x0 + 5.0f, c.v.y0 + 4.0f), pal.ink_muted, "ECG");

    // Cells whose centre tile is still in the fog say so; this follows the fog setting alone.
    if (!ui.fog_of_war) return;
    const TerrainMap& terrain = ui.world->terrain;
    const uint32_t muted = with_alpha(pal.ink_muted, 0.42f);
    for (int gy = gy0; gy <= gy1; ++gy) {
        const double cy = kCell * gy + 5.0;
        const float scy = c.proj.sy(float(cy));
        if (!(scy > c.v.y0 + 30.0f && scy < c.v.y1 - 30.0f)) continue;
        for (int gx = gx0; gx <= gx1; ++gx) {
            const double cx = kCell * gx + 5.0;
            const float scx = c.proj.sx(float(cx));
            if (!(scx > c.v.x0 + 35.0f && scx < c.v.x1 - 35.0f)) continue;
            if (terrain.get_vis(floor_int(cx), floor_int(cy)) != 0) continue;
            std::snprintf(buf, sizeof buf, "UNCHARTED %s", GridCoords::from_world(float(cx), float(cy)).to_string().c_str());
            draw_text_centred(c.dl, ImVec2(scx, scy), muted, buf);
        }
    }
}

// "W16", "E32", "N48", "S16"; "00" on the origin line.
void graticule_label(char* buf, size_t size, int k, char negative, char positive) {
    if (k < 0) {
        std::snprintf(buf, size, "%c%02d", negative, -k);
    } else if (k > 0) {
        std::snprintf(buf, size, "%c%02d", positive, k);
    } else {
        std::snprintf(buf, size, "00");
    }
}

void draw_graticule(Canvas& c, float wx0, float wy0, float wx1, float wy1) {
    const ThemePalette& pal = c.pal;
    const int step = c.proj.zoom < 6.0f ? 32 : 16;
    const uint32_t faint = with_alpha(pal.ink_muted, 0.45f);

    // The corner marks, and a line label that would run into one of them is left out.
    struct Mark {
        const char* text;
        ImVec2 pos;
        uint32_t color;
    };
    const Mark corners[4] = {
        {"N | W", ImVec2(c.v.x0 + 6.0f, c.v.y0 + 4.0f), pal.ink_muted},
        {"N | E", ImVec2(c.v.x1 - 42.0f, c.v.y0 + 4.0f), with_alpha(pal.ink_muted, 0.55f)},
        {"S | W", ImVec2(c.v.x0 + 6.0f, c.v.y1 - 18.0f), faint},
        {"S | E", ImVec2(c.v.x1 - 42.0f, c.v.y1 - 18.0f), faint},
    };
    const ImVec2 mark_size = text_size("N | W");
    const auto label = [&](ImVec2 pos, uint32_t color, const char* text) {
        const ImVec2 ts = text_size(text);
        for (const Mark& m : corners) {
            if (pos.x < m.pos.x + mark_size.x + 3.0f && pos.x + ts.x + 3.0f > m.pos.x && pos.y < m.pos.y + mark_size.y &&
                pos.y + ts.y > m.pos.y) {
                return;
            }
        }
        draw_text(c.dl, pos, color, text);
    };

    char buf[24];
    const int kx0 = floor_int(double(wx0) / step), kx1 = ceil_int(double(wx1) / step);
    const int ky0 = floor_int(double(wy0) / step), ky1 = ceil_int(double(wy1) / step);
    if (kx1 - kx0 > 4096 || ky1 - ky0 > 4096) return;
    for (int n = kx0; n <= kx1; ++n) {
        const int k = n * step;
        const float x = c.proj.sx(float(k));
        if (x < c.v.x0 || x > c.v.x1) continue;
        map_draw::line(c.dl, ImVec2(x, c.v.y0), ImVec2(x, c.v.y1), pal.grid_line, k == 0 ? 1.5f : 1.0f);
        graticule_label(buf, sizeof buf, k, 'W', 'E');
        label(ImVec2(x + 3.0f, c.v.y0 + 7.0f), pal.ink_muted, buf);
        map_draw::line(c.dl, ImVec2(x, c.v.y1 - 6.0f), ImVec2(x, c.v.y1), pal.grid_line, 1.0f);
        label(ImVec2(x + 3.0f, c.v.y1 - 18.0f), faint, buf);
    }
    for (int n = ky0; n <= ky1; ++n) {
        const int k = n * step;
        const float y = c.proj.sy(float(k));
        if (y < c.v.y0 || y > c.v.y1) continue;
        map_draw::line(c.dl, ImVec2(c.v.x0, y), ImVec2(c.v.x1, y), pal.grid_line, k == 0 ? 1.5f : 1.0f);
        graticule_label(buf, sizeof buf, k, 'N', 'S');
        label(ImVec2(c.v.x0 + 6.0f, y + 2.0f), pal.ink_muted, buf);
        map_draw::line(c.dl, ImVec2(c.v.x1 - 6.0f, y), ImVec2(c.v.x1, y), pal.grid_line, 1.0f);
        label(ImVec2(c.v.x1 - 38.0f, y + 2.0f), faint, buf);
    }
    for (const Mark& m : corners) draw_text(c.dl, m.pos, m.color, m.text);
}

// ---- 5. target callout, transect guides, locate marker ----

void draw_target_callout(Canvas& c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "TARGET COORD: %s", c.ui.target_tile_label.c_str());
    const ImVec2 ts = text_size(buf);
    const float x = (c.v.x0 + c.v.x1) * 0.5f - ts.x * 0.5f;
    const ImVec2 b0(x - 8.0f, c.v.y0 + 4.0f), b1(x + ts.x + 8.0f, c.v.y0 + ts.y + 7.0f);
    c.dl->AddRectFilled(b0, b1, with_alpha(c.pal.card, 0.92f), 3.0f);
    c.dl->AddRect(b0, b1, c.pal.info, 3.0f, 0, 1.0f);
    draw_text(c.dl, ImVec2(x, c.v.y0 + 5.0f), c.pal.info, buf);
}

void draw_transect_guides(Canvas& c) {
    const ControlRoomUI& ui = c.ui;
    const bool vertical = ui.transect_axis == static_cast<int32_t>(TransectAxis::Vertical);
    const uint32_t chosen = with_alpha(c.pal.accent, 0.5f);
    const uint32_t other = with_alpha(c.pal.ink_muted, 0.28f);
    const uint32_t label = with_alpha(c.pal.accent, 0.65f);
    const float mx = ui.map_center_x, my = ui.map_center_y;
    if (my >= c.v.y0 && my <= c.v.y1) {
        draw_dashed_line(c.dl, ImVec2(c.v.x0, my), ImVec2(c.v.x1, my), vertical ? other : chosen, 1.0f, 6.0f, 4.0f);
        if (!vertical) draw_text(c.dl, ImVec2(c.v.x0 + 6.0f, my - 14.0f), label, "[TRANSECT HORIZ (W-E)]");
    }
    if (mx >= c.v.x0 && mx <= c.v.x1) {
        draw_dashed_line(c.dl, ImVec2(mx, c.v.y0), ImVec2(mx, c.v.y1), vertical ? chosen : other, 1.0f, 6.0f, 4.0f);
        if (vertical) draw_text(c.dl, ImVec2(mx + 6.0f, c.v.y0 + 6.0f), label, "[TRANSECT VERT (N-S)]");
    }
}

void draw_locate_marker(Canvas& c) {
    const ControlRoomUI& ui = c.ui;
    const ImVec2 p = c.proj(ui.locate_marker_pos.x, ui.locate_marker_pos.y);
    const float r = 18.0f + 16.0f * std::sin(7.0f * ui.locate_pulse_timer);
    map_draw::ring(c.dl, p, r, c.pal.accent, 24, 2.8f);
    map_draw::ring(c.dl, p, 0.55f * r, c.pal.info, 20, 2.0f);
    draw_text(c.dl, ImVec2(p.x - 42.0f, p.y - r - 18.0f), c.pal.accent, ">> BUILD / WIRE HERE <<");
}

// The names of the hovered and the selected site, once more over every symbol drawn after them.
void draw_picked_site_names(const ControlRoomUI& ui, ImDrawList* dl) {
    const ColonyWorld& w = *ui.world;
    const int32_t picked[2] = {ui.selected_node, ui.hovered_node};
    for (int k = 0; k < 2; ++k) {
        const int32_t i = picked[k];
        if (i < 0 || i >= static_cast<int32_t>(w.sites.size()) || (k == 1 && i == picked[0])) continue;
        const SiteNode& s = w.sites[static_cast<size_t>(i)];
        if (s.label == kDecommissionedLabel) continue;
        // Only where the site itself was drawn (not far outside the map).
        const ImVec2 p = ui.world_to_screen(s.x, s.y);
        if (p.x < ui.map_x - 80.0f || p.x > ui.map_x + ui.map_w + 80.0f || p.y < ui.map_y - 80.0f ||
            p.y > ui.map_y + ui.map_h + 80.0f) {
            continue;
        }
        map_draw::draw_site_name(ui, dl, s, true);
    }
}

// ---- 6. wiring preview ----

// The site the wire being drawn starts from (or the site being fed), -1 when none.
int32_t wiring_origin(const ControlRoomUI& ui) {
    return ui.wire_source_node >= 0 ? ui.wire_source_node : ui.wire_feed_target_node;
}

// The ends of the route the next click would make with `other`: while feeding, `other` feeds
// the origin; otherwise the origin feeds `other`.
void route_ends(const ControlRoomUI& ui, int32_t origin, int32_t other, int32_t& from, int32_t& to) {
    if (ui.wire_feed_target_node >= 0) {
        from = other;
        to = origin;
    } else {
        from = origin;
        to = other;
    }
}

void preview_tooltip(ControlRoomUI& ui, const SiteNode& from, const SiteNode& to,
                     const std::vector<ConnectionEval>& modes, int32_t chosen) {
    const ThemePalette& pal = ui.palette();
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const float w = std::min(28.0f * ImGui::GetFontSize(), ui.map_w - 24.0f);
    const ImVec2 pos(std::min(mouse.x + 18.0f, ui.map_x + ui.map_w - w - 10.0f),
                     std::min(mouse.y + 12.0f, ui.map_y + ui.map_h - 160.0f));
    ImGui::SetNextWindowPos(pos, ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(w, 0.0f), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.95f);
    // The window takes no input, or it would catch the very clicks that finish the wire.
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse;
    if (ImGui::Begin("##WirePreviewTooltip", nullptr, flags)) {
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextColored(pal.text_accent, "EWD TRACE PREVIEW: [%s] -> [%s]", from.callsign.c_str(), to.callsign.c_str());
        ImGui::Separator();
        const int32_t shown = std::min<int32_t>(static_cast<int32_t>(modes.size()), 6);
        for (int32_t i = 0; i < shown; ++i) {
            const ConnectionEval& m = modes[static_cast<size_t>(i)];
            const bool is_chosen = i == chosen;
            ImGui::TextColored(is_chosen ? pal.text_good : pal.text_muted, "%s [%s] %s", is_chosen ? ">>" : "  ",
                               Catalog::compat_tier_name(m.tier), m.title.c_str());
        }
        ImGui::Separator();
        ImGui::TextUnformatted(modes[static_cast<size_t>(chosen)].description.c_str());
        ImGui::TextDisabled("Left-Click to Connect | Scroll Wheel to cycle %d modes | Esc to Cancel",
                            static_cast<int>(modes.size()));
        ImGui::PopTextWrapPos();
    }
    ImGui::End();
}

void draw_wiring_preview(ControlRoomUI& ui, ImDrawList* dl) {
    if (!ui.wiring_mode) return;
    const ColonyWorld& w = *ui.world;
    const int32_t n = static_cast<int32_t>(w.sites.size());
    const int32_t origin = wiring_origin(ui);
    if (origin < 0 || origin >= n) return;
    const ThemePalette& pal = ui.palette();
    const SiteNode& o = w.sites[static_cast<size_t>(origin)];
    const ImVec2 po = ui.world_to_screen(o.x, o.y);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    draw_dashed_line(dl, po, mouse, pal.accent, 2.5f, 8.0f, 5.0f);
    map_draw::disc(dl, po, 5.0f, pal.accent);
    map_draw::ring(dl, mouse, 6.0f, pal.accent, 12, 2.0f);

    const int32_t hovered = ui.hovered_node;
    if (hovered < 0 || hovered >= n || hovered == origin) return;
    int32_t from = -1, to = -1;
    route_ends(ui, origin, hovered, from, to);
    const SiteNode& a = w.sites[static_cast<size_t>(from)];
    const SiteNode& b = w.sites[static_cast<size_t>(to)];
    const std::vector<ConnectionEval> modes = w.catalog.list_all_connection_modes(endpoint_of(a), endpoint_of(b));
    if (modes.empty()) return;
    // The wheel steps the index freely; it is held to the list it chooses from.
    ui.hold_wire_mode(static_cast<int32_t>(modes.size()));
    preview_tooltip(ui, a, b, modes, ui.wire_mode_index);
}

// ---- 7. the map's clicks ----

// Wires `from` to `to` with the mode chosen in the preview; the new route is selected. A pair the
// world refuses selects nothing and says why.
void connect_chosen(ControlRoomUI& ui, int32_t from, int32_t to) {
    ColonyWorld& w = *ui.world;
    const SiteNode& a = w.sites[static_cast<size_t>(from)];
    const SiteNode& b = w.sites[static_cast<size_t>(to)];
    const std::vector<ConnectionEval> modes = w.catalog.list_all_connection_modes(endpoint_of(a), endpoint_of(b));
    int32_t route = -1;
    if (!modes.empty()) {
        const int32_t i = std::clamp(ui.wire_mode_index, 0, static_cast<int32_t>(modes.size()) - 1);
        route = w.connect_sites_in_play(from, to, modes[static_cast<size_t>(i)]);
    }
    ui.select_wire(route);
    ui.select_site(-1);
    if (route < 0) {
        const bool removed = is_decommissioned(a) || is_decommissioned(b);
        const bool full = w.routes.size() >= save_limits::max_of(save_limits::Kind::ROUTE);
        ui.show_toast("ROUTE REFUSED [" + a.callsign + " -> " + b.callsign + "]: " +
                          (removed ? std::string("A DECOMMISSIONED SITE TAKES NO ROUTES")
                           : full  ? "THE COLONY HOLDS THE MOST ROUTES A SAVE FILE KEEPS (" +
                                        std::to_string(w.routes.size()) + ")"
                                   : std::string("THESE SITES CANNOT BE WIRED")),
                      kToastSeconds);
    }
    ui.end_wiring();
}

void left_click_idle(ControlRoomUI& ui) {
    const bool shift = ImGui::GetIO().KeyShift;
    if (shift && ui.hovered_node >= 0) {
        ui.begin_wiring_beside_selection(ui.hovered_node);
    } else if (ui.hovered_scout >= 0) {
        ui.select_only_scout(ui.hovered_scout);
    } else if (ui.hovered_node >= 0) {
        ui.select_only_site(ui.hovered_node);
    } else if (ui.hovered_wire >= 0) {
        ui.select_only_wire(ui.hovered_wire);
    } else {
        ui.clear_selection();
    }
}

void left_click_wiring(ControlRoomUI& ui) {
    const int32_t hovered = ui.hovered_node;
    if (hovered < 0) {
        ui.end_wiring();
        return;
    }
    if (ui.wire_feed_target_node >= 0 && hovered != ui.wire_feed_target_node) {
        connect_chosen(ui, hovered, ui.wire_feed_target_node);
        return;
    }
    if (ui.wire_source_node < 0) {
        ui.pick_wire_source(hovered);
        return;
    }
    if (hovered == ui.wire_source_node) return;
    connect_chosen(ui, ui.wire_source_node, hovered);
}

void right_release(ControlRoomUI& ui, ImVec2 mouse) {
    if (ui.wiring_mode) {
        ui.end_wiring();
        return;
    }
    ui.open_tile_menu(ui.screen_to_world(mouse.x, mouse.y));
}

void handle_map_clicks(ControlRoomUI& ui) {
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 mouse = io.MousePos;
    const bool inside = mouse.x >= ui.map_x && mouse.x <= ui.map_x + ui.map_w && mouse.y >= ui.map_y &&
                        mouse.y <= ui.map_y + ui.map_h;
    if (!inside || io.WantCaptureMouse) return;
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left, false) && !ui.badge_took_click) {
        if (ui.wiring_mode) {
            left_click_wiring(ui);
        } else {
            left_click_idle(ui);
        }
    }
    // A right press that travelled as far as a pan is no click: its release opens nothing. The
    // farthest the button got from its press counts, so a pan that comes back is still a pan;
    // a press that never got so far is a click, whatever it wobbled.
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Right) &&
        io.MouseDragMaxDistanceSqr[ImGuiMouseButton_Right] <= kRightDragPanDistanceSqr) {
        right_release(ui, mouse);
    }
}

}  // namespace

// ---- 8. render_map_canvas ----

void ControlRoomUI::release_layer_textures() {
    map_layers.release(layer_seam);
    backdrop_layers.release(layer_seam);
    backdrop_picture.release(layer_seam);
    map_picture.release(layer_seam);
    layer_seam = LayerTextureSeam{};
}

void ControlRoomUI::render_map_canvas() {
    if (!world) return;
    badge_took_click = false;
    drop_stale_indices();

    const bool full_display = in_main_menu || capturing_clean_map;
    const View v = full_display ? View{0.0f, 0.0f, display_w, display_h} : View{map_x, map_y, map_x + map_w, map_y + map_h};
    const bool show_all = in_main_menu || capturing_clean_map || !fog_of_war;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    // The map alone can pass the 65,536 vertices a draw list indexes with 16 bits. The program's
    // OpenGL 3 renderer draws with vertex offsets, so the list may go on in a new block; this is
    // said here as well so that a frame built without a renderer (headless) makes the same list.
    dl->Flags |= ImDrawListFlags_AllowVtxOffset;
    Canvas c{*this, dl, palette(), v, Projection{camera_x, camera_y, zoom, map_center_x, map_center_y}, show_all,
             capturing_clean_map};

    // 1. Paper. With the layers cached, the paper under the pixels the map's view keeps is drawn
    // only where the terrain's pictures leave it bare (each screen pixel written once).
    const bool view_ok = zoom > 0.0f && std::isfinite(zoom) && std::isfinite(camera_x) && std::isfinite(camera_y);
    const ImVec2 fb_scale = ImGui::GetIO().DisplayFramebufferScale;
    const bool paper_as_needed = view_ok && layer_seam.available() && fb_scale.x == 1.0f && fb_scale.y == 1.0f &&
                                 v.x0 >= 0.0f && v.y0 >= 0.0f && v.x1 <= display_w && v.y1 <= display_h;
    const View kept = scissor_of(v, display_h);
    if (paper_as_needed) {
        draw_paper_around(dl, layer_seam, kept, display_w, display_h, c.pal.paper);
    } else {
        draw_opaque_rect(dl, layer_seam, ImVec2(0.0f, 0.0f), ImVec2(display_w, display_h), c.pal.paper);
    }
    if (!view_ok) return;

    const ImVec2 w0 = screen_to_world(v.x0, v.y0);
    const ImVec2 w1 = screen_to_world(v.x1, v.y1);
    dl->PushClipRect(ImVec2(v.x0, v.y0), ImVec2(v.x1, v.y1), true);

    // 2, 3. Terrain (through the layer cache when the shell lends textures) and the survey grid.
    // A frame that is captured shows every picture redrawn, none standing in.
    const float view[5] = {camera_x, camera_y, zoom, map_center_x, map_center_y};
    const bool exact = capturing_clean_map || screenshot_requested;
    map_layers.begin_frame(std::equal(view, view + 5, map_layer_view), exact);
    std::copy(view, view + 5, map_layer_view);
    ImDrawListSplitter paper_first;   // channel 0: the paper under the view, when it shows
    if (paper_as_needed) {
        paper_first.Split(dl, 2);
        paper_first.SetCurrentChannel(dl, 1);
    }
    // Composed into one picture of the view where the seam copies pictures as rows onto a frame
    // laid out as the display; the panels' paper around it then covers the rest of the display.
    const bool composable = paper_as_needed && layer_seam.copies() && display_w == std::floor(display_w) &&
                            display_h == std::floor(display_h) && display_w <= 16384.0f && display_h <= 16384.0f &&
                            kept.x1 > kept.x0 && kept.y1 > kept.y0;
    const TerrainDrawn drawn = draw_terrain(c, w0.x, w0.y, w1.x, w1.y, composable ? &kept : nullptr);
    if (drawn.composed) frame_covers_display = true;
    if (paper_as_needed) {
        if (!drawn.covered) {
            paper_first.SetCurrentChannel(dl, 0);
            draw_opaque_rect(dl, layer_seam, ImVec2(kept.x0, kept.y0), ImVec2(kept.x1, kept.y1), c.pal.paper);
        }
        paper_first.Merge(dl);
    }
    map_layers.end_frame(layer_seam);
    if (show_survey_grid) {
        if (zoom >= 12.0f) {
            draw_cell_grid(c, w0.x, w0.y, w1.x, w1.y);
        } else {
            draw_graticule(c, w0.x, w0.y, w1.x, w1.y);
        }
    }

    // 4, 5. Target callout and transect guides.
    if (target_tile_marked && !capturing_clean_map) draw_target_callout(c);
    if (right_panel_header == static_cast<int32_t>(RightPanelHeader::Transect) && show_survey_grid &&
        !capturing_clean_map) {
        draw_transect_guides(c);
    }

    // 6 to 10. The colony, unless this is a clean map.
    hovered_node = -1;
    hovered_wire = -1;
    hovered_scout = -1;
    if (!capturing_clean_map) {
        for (const RouteWire& route : world->routes) render_route_wire(dl, route);
        render_scouts_and_benchmarks(dl);
        if (zoom < kFarMapZoom) prepare_far_sprites();
        for (const SiteNode& site : world->sites) {
            if (site.label == kDecommissionedLabel) continue;
            render_site_node(dl, site);
        }
        draw_picked_site_names(*this, dl);
        if (locate_pulse_timer > 0.0f) draw_locate_marker(c);
    }

    // 11. The preview and the clicks belong to the control room only.
    dl->PopClipRect();
    if (in_main_menu || capturing_clean_map) return;
    draw_wiring_preview(*this, dl);
    handle_map_clicks(*this);
}

}  // namespace colony
