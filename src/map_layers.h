// The map's still layers kept as textures: the seam through which the shell lends them (GL), and the cache that decides per cell whether its picture is fresh, drawn moved or scaled for now, or redrawn.
#pragma once

// Sections:
//   1. LayerTextureSeam: textures and drawing into them, lent by the shell
//   2. what a frame wants of a cell, and how the cached picture stands against it
//   3. LayerCache: the pictures, the redraw budget, evictions
//   4. drawing one cell through the cache
//   5. a picture composed of the cells' pictures, copied onto the frame as it is
//
// The layers that change only when their ground, its fog, the zoom or the theme change (terrain,
// contours, water, biome marks, fog) are drawn once per cell (a chunk of the map) into a
// texture and copied into each frame as one textured quad. A cell's picture covers its own
// square on whole pixels and nothing more, opaque over the paper: the quads tile the view, each
// screen pixel is written once and without blending (what a software renderer spends its time
// on). What neighbouring cells draw across the square's edges is drawn into its picture too. The decisions are plain code, tested
// without a GL context; without a seam (headless, or no framebuffers) the screens draw straight
// into the frame as they always did.

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace colony {

// ---- 1. LayerTextureSeam ----

// What the shell lends the interface to keep pictures on the graphics card. Every function runs
// on the frame thread while the frame is being built.
struct LayerTextureSeam {
    void* context = nullptr;
    // A texture of w by h pixels; null when none can be made.
    ImTextureID (*create)(void* context, int32_t w, int32_t h) = nullptr;
    void (*destroy)(void* context, ImTextureID texture) = nullptr;
    // Fills the texture (w by h) with `paper` and draws the list over it: the texture's top-left
    // pixel covers the point `origin` of the list. The picture is opaque: it is what the list shows
    // drawn over the paper. False when nothing could be drawn.
    bool (*draw_into)(void* context, ImTextureID texture, int32_t w, int32_t h, const ImDrawList* list,
                      ImVec2 origin, ImU32 paper) = nullptr;
    // Put into the frame's draw list before textures drawn by draw_into: they are opaque and are
    // copied without blending (ImDrawCallback_ResetRenderState ends it).
    ImDrawCallback opaque_copy = nullptr;
    // Textures read their texels exactly (nearest): a picture on whole pixels at its own size is
    // copied as it is, at the cheapest a software renderer samples. One drawn moved by a fraction
    // or scaled is put between these two (the command's UserCallbackData is the texture), which
    // filter it smoothly and then give it back its exact reading. Either may be null.
    ImDrawCallback filtered_begin = nullptr;
    ImDrawCallback filtered_end = nullptr;

    // Pictures laid out as the frame is (all four, or none): copying one into another, or onto the
    // frame, is then a plain copy of its rows, which a software renderer does without shading a
    // pixel. draw_into draws on them as on any texture.
    // A texture of w by h laid out as the frame; null when none can be made.
    ImTextureID (*create_copyable)(void* context, int32_t w, int32_t h) = nullptr;
    // Copies the w by h pixels at (sx, sy) of `from` to (dx, dy) of `to`, both made by
    // create_copyable, positions counted from their top-left pixel. False when it could not.
    bool (*copy)(void* context, ImTextureID from, int32_t sx, int32_t sy, int32_t w, int32_t h, ImTextureID to,
                 int32_t dx, int32_t dy) = nullptr;
    // Draws the list over what the texture holds (no paper first), as draw_into draws it.
    bool (*draw_over)(void* context, ImTextureID texture, int32_t w, int32_t h, const ImDrawList* list,
                      ImVec2 origin) = nullptr;
    // Put into the frame's draw list: copies the picture of the LayerFrameCopy the command's
    // UserCallbackData points to onto the frame, replacing the pixels it covers.
    ImDrawCallback copy_to_frame = nullptr;

    // Uploads the w by h pixels at (x, y) of the font atlas's own pixels (the library's RGBA copy)
    // into the atlas's texture, after pictures were painted there. False when it could not.
    bool (*upload_atlas)(void* context, int32_t x, int32_t y, int32_t w, int32_t h) = nullptr;

    bool available() const { return create && destroy && draw_into && opaque_copy; }
    bool copies() const { return available() && create_copyable && copy && draw_over && copy_to_frame; }
};

// A picture made by create_copyable and where copy_to_frame puts it: its top-left pixel at (x, y)
// of the frame.
struct LayerFrameCopy {
    ImTextureID texture = nullptr;
    int32_t w = 0, h = 0;
    int32_t x = 0, y = 0;
};

// ---- 2. wants and states ----

// What one frame wants of a cell of a layer.
struct LayerWant {
    uint64_t cell = 0;      // which cell of which layer
    uint64_t content = 0;   // a digest of everything its picture shows but its place and scale
    float zoom = 1.0f;      // screen pixels per map unit
    float origin_x = 0.0f;  // the cell's origin on the screen this frame
    float origin_y = 0.0f;
};

// How a cell's cached picture stands against what the frame wants.
enum class LayerState : uint8_t {
    Fresh,     // drawn as it is, on whole pixels
    Shifted,   // right but for a fraction of a pixel: drawn there, filtered, until redrawn
    Rescaled,  // made at another zoom: drawn scaled until redrawn
    Stale,     // what it shows changed (fog, theme, overlays, the terrain): redrawn at once
    Missing,   // never drawn: drawn at once
};

// One cell's picture.
struct LayerEntry {
    uint64_t content = 0;
    ImTextureID texture = nullptr;   // null: the cell draws nothing (or its texture failed)
    int32_t w = 0, h = 0;            // texture pixels
    float zoom = 1.0f;               // the zoom it was drawn at
    float origin_x = 0.0f;           // the cell's origin on the screen then
    float origin_y = 0.0f;
    float tex_x = 0.0f;              // the texture's top-left on the screen then (whole pixels)
    float tex_y = 0.0f;
    int64_t last_used = 0;           // the cache's frame that last drew it
};

// Where a picture lands this frame: the quad's corners.
struct LayerQuad {
    ImVec2 min, max;
};

// A digest of the values a picture depends on (64-bit FNV-1a over their bytes, eight at a step).
struct ContentDigest {
    uint64_t value = 1469598103934665603ull;
    void bytes(const void* data, size_t size);
    template <typename T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
};

// ---- 3. LayerCache ----

struct LayerCache {
    // Pictures are copied exactly when the fraction of a pixel they are off lies below this.
    static constexpr float kExactPixels = 1.0f / 256.0f;
    // Vertices a frame may spend redrawing shifted and rescaled cells (at least one cell is redrawn
    // when there are any); missing and stale cells are always drawn at once.
    static constexpr int64_t kRedrawVertices = 60000;
    // Texture bytes kept; past it the pictures drawn longest ago go first.
    static constexpr size_t kByteLimit = size_t(192) << 20;
    // Pictures not drawn for this many frames are let go.
    static constexpr int64_t kIdleFrames = 900;

    std::unordered_map<uint64_t, LayerEntry> entries;
    int64_t frame = 0;
    bool settled = false;            // the view is as it was in the previous frame
    bool exact = false;              // this frame is captured: every picture is redrawn, none stands in
    int64_t budget = 0;              // redraw vertices left this frame
    bool budget_used = false;        // a shifted or rescaled cell was redrawn this frame
    size_t bytes = 0;                // texture bytes held
    ImDrawList* scratch = nullptr;   // the list a cell is drawn into before it goes to its texture
    bool copyable = false;           // pictures made by the seam's create_copyable (copied, not drawn)
    // Counters of this frame (tests and benchmarks read them).
    int32_t redrawn = 0;             // cells drawn into their textures
    int32_t copied = 0;              // cells drawn from their textures
    int32_t standing_in = 0;         // of those, drawn moved or scaled until they are redrawn
    double frame_pixels = 0.0;       // pixels the pictures (or a picture composed of them) put on the frame
    double composed_pixels = 0.0;    // pixels copied from the pictures into a composed picture

    LayerCache() = default;
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;
    ~LayerCache();   // frees the scratch list; the textures must be gone (release) by then

    // A new frame; `settled` when the view (camera, zoom) is the previous frame's; `exact` when
    // it is captured (no picture then stands in for its redraw, whatever the budget).
    void begin_frame(bool view_settled, bool exact_frame = false);
    LayerState state_of(const LayerWant& want) const;
    // Whether a cell in that state is redrawn this frame (else its old picture stands in).
    bool redraw_now(LayerState state) const;
    // Where the cell's picture lands this frame; snapped to whole pixels when it is off by less
    // than kExactPixels at the zoom it was drawn at.
    static LayerQuad place(const LayerEntry& entry, const LayerWant& want);
    // Lets go of pictures not drawn for kIdleFrames and, past kByteLimit, of those drawn longest
    // ago (never one drawn this frame).
    void end_frame(const LayerTextureSeam& seam);
    // Every texture given back.
    void release(const LayerTextureSeam& seam);
    void forget(uint64_t cell, const LayerTextureSeam& seam);
};

// ---- 4. drawing one cell through the cache ----

// Whether the frame's list copies opaque pictures without blending at its end (between textures).
struct LayerBlending {
    bool on = false;
    void textures(ImDrawList* dl, const LayerTextureSeam& seam);   // before a texture
    void plain(ImDrawList* dl);                                    // before anything else
};

// An opaque rectangle (the paper under the layers), written without blending where the seam is
// available: a software renderer then skips reading the frame beneath.
void draw_opaque_rect(ImDrawList* dl, const LayerTextureSeam& seam, ImVec2 min, ImVec2 max, ImU32 color);

// The picture of one cell drawn into `dl`: the cached one when it stands, else `paint` draws the
// cell into the cache's scratch list (in screen coordinates of this frame, clipped to `bounds`,
// the cell's square on whole pixels), which goes over `paper` into the cell's texture first. Returns false when the seam failed and nothing was
// drawn (the caller then draws the cell straight into the frame).
template <typename Paint>
bool draw_layer_cell(LayerCache& cache, const LayerTextureSeam& seam, LayerBlending& blend, ImDrawList* dl,
                     const LayerWant& want, ImVec4 bounds, ImU32 paper, const Paint& paint);

// The cell's picture made current for this frame, as draw_layer_cell does, but not drawn: the
// entry (its picture standing in when it is not redrawn now), or null when the seam failed.
template <typename Paint>
LayerEntry* refresh_layer_cell(LayerCache& cache, const LayerTextureSeam& seam, ImDrawList* frame_list,
                               const LayerWant& want, ImVec4 bounds, ImU32 paper, const Paint& paint);

// The parts of draw_layer_cell that are not templates (map_layers.cpp).
namespace layer_detail {
ImDrawList& begin_scratch(LayerCache& cache, ImDrawList* frame_list, ImVec4 bounds);
// The scratch list into the cell's texture; the entry stored. False when the seam failed.
bool commit_scratch(LayerCache& cache, const LayerTextureSeam& seam, const LayerWant& want, LayerState state,
                    ImVec4 bounds, ImU32 paper);
void draw_entry(LayerCache& cache, const LayerTextureSeam& seam, LayerBlending& blend, ImDrawList* dl,
                LayerEntry& entry, const LayerWant& want);
}  // namespace layer_detail

template <typename Paint>
LayerEntry* refresh_layer_cell(LayerCache& cache, const LayerTextureSeam& seam, ImDrawList* frame_list,
                               const LayerWant& want, ImVec4 bounds, ImU32 paper, const Paint& paint) {
    const LayerState state = cache.state_of(want);
    if (!cache.redraw_now(state)) {
        LayerEntry& entry = cache.entries.at(want.cell);
        entry.last_used = cache.frame;
        ++cache.copied;
        if (state != LayerState::Fresh) ++cache.standing_in;
        return &entry;
    }
    ImDrawList& scratch = layer_detail::begin_scratch(cache, frame_list, bounds);
    paint(&scratch);
    if (!layer_detail::commit_scratch(cache, seam, want, state, bounds, paper)) return nullptr;
    return &cache.entries.at(want.cell);
}

template <typename Paint>
bool draw_layer_cell(LayerCache& cache, const LayerTextureSeam& seam, LayerBlending& blend, ImDrawList* dl,
                     const LayerWant& want, ImVec4 bounds, ImU32 paper, const Paint& paint) {
    LayerEntry* entry = refresh_layer_cell(cache, seam, dl, want, bounds, paper, paint);
    if (!entry) return false;
    layer_detail::draw_entry(cache, seam, blend, dl, *entry, want);
    return true;
}

// ---- 5. a picture composed of the cells' pictures ----

// One picture of the screen, or of a rectangle of it, put together from the cells' pictures by
// plain copies (and whatever is drawn over them), then copied onto every frame as it is until what
// it shows changes: a frame then shades none of its pixels. Its texture is made by the seam's
// create_copyable.
struct LayerComposite {
    LayerFrameCopy picture;   // where it goes on the frame (its x, y set by the caller; (0, 0) by default)
    uint64_t shows = 0;       // a digest of what it holds
    bool holds = false;       // it holds the picture `shows` names

    // A texture of w by h ready to be composed into (the old one kept when its size is right);
    // false when none could be made.
    bool prepare(const LayerTextureSeam& seam, int32_t w, int32_t h);
    // The part of the entry's picture (placed on the frame as `want` asks) over the composite, which
    // lies at (picture.x, picture.y) of the frame, copied into it;
    // false when the seam failed or the picture lies off whole pixels or scaled (it cannot be copied
    // as it is).
    bool copy_in(LayerCache& cache, const LayerTextureSeam& seam, const LayerEntry& entry, const LayerWant& want);
    // Puts the picture on the frame (the whole of it, replacing what lies beneath).
    void draw(ImDrawList* dl, const LayerTextureSeam& seam, LayerCache& cache);
    void release(const LayerTextureSeam& seam);
};

}  // namespace colony
