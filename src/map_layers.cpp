// The map's still layers kept as textures: the cache's decisions (fresh, moved, scaled, redrawn), the redraw budget, evictions, and the copy of a cell's picture into the frame.
#include "map_layers.h"

// Sections:
//   1. digests
//   2. states and placement
//   3. frames, evictions, release
//   4. drawing a cell: the scratch list, its texture, the quad
//   5. the composed picture

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace colony {

// ---- 1. digests ----

void ContentDigest::bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t h = value;
    // Eight bytes a step (a chunk's fog is 256 bytes, digested for every chunk of every frame),
    // then the rest one by one.
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, p + i, 8);
        h ^= word;
        h *= 1099511628211ull;
        h ^= h >> 29;
    }
    for (; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    value = h;
}

// ---- 2. states and placement ----

namespace {

// How far a value lies from the nearest whole number.
float off_whole(float v) { return std::fabs(v - std::round(v)); }

}  // namespace

LayerState LayerCache::state_of(const LayerWant& want) const {
    const auto it = entries.find(want.cell);
    if (it == entries.end()) return LayerState::Missing;
    const LayerEntry& e = it->second;
    if (e.content != want.content) return LayerState::Stale;
    if (e.zoom != want.zoom) return LayerState::Rescaled;
    if (off_whole(want.origin_x - e.origin_x) > kExactPixels || off_whole(want.origin_y - e.origin_y) > kExactPixels)
        return LayerState::Shifted;
    return LayerState::Fresh;
}

bool LayerCache::redraw_now(LayerState state) const {
    switch (state) {
        case LayerState::Fresh: return false;
        case LayerState::Shifted:
        case LayerState::Rescaled: return exact || (settled && (budget > 0 || !budget_used));
        case LayerState::Stale:
        case LayerState::Missing: return true;
    }
    return true;
}

LayerQuad LayerCache::place(const LayerEntry& e, const LayerWant& want) {
    const float k = want.zoom / e.zoom;
    float dx = want.origin_x - e.origin_x * k;
    float dy = want.origin_y - e.origin_y * k;
    if (k == 1.0f) {
        // Moved by whole pixels (to within kExactPixels): copied exactly.
        if (off_whole(dx) <= kExactPixels) dx = std::round(dx);
        if (off_whole(dy) <= kExactPixels) dy = std::round(dy);
    }
    LayerQuad q;
    q.min = ImVec2(e.tex_x * k + dx, e.tex_y * k + dy);
    q.max = ImVec2(q.min.x + float(e.w) * k, q.min.y + float(e.h) * k);
    return q;
}

// ---- 3. frames, evictions, release ----

LayerCache::~LayerCache() {
    if (scratch) IM_DELETE(scratch);
}

void LayerCache::begin_frame(bool view_settled, bool exact_frame) {
    ++frame;
    settled = view_settled;
    exact = exact_frame;
    budget = kRedrawVertices;
    budget_used = false;
    redrawn = 0;
    copied = 0;
    standing_in = 0;
    frame_pixels = 0.0;
    composed_pixels = 0.0;
}

namespace {

size_t texture_bytes(const LayerEntry& e) { return size_t(e.w) * size_t(e.h) * 4; }

}  // namespace

void LayerCache::forget(uint64_t cell, const LayerTextureSeam& seam) {
    const auto it = entries.find(cell);
    if (it == entries.end()) return;
    if (it->second.texture && seam.destroy) seam.destroy(seam.context, it->second.texture);
    if (it->second.texture) bytes -= std::min(bytes, texture_bytes(it->second));
    entries.erase(it);
}

void LayerCache::end_frame(const LayerTextureSeam& seam) {
    std::vector<uint64_t> idle;
    for (const auto& [cell, e] : entries) {
        if (frame - e.last_used > kIdleFrames) idle.push_back(cell);
    }
    for (uint64_t cell : idle) forget(cell, seam);
    if (bytes <= kByteLimit) return;
    // Past the limit: the pictures drawn longest ago go first, never one of this frame.
    std::vector<std::pair<int64_t, uint64_t>> by_age;
    for (const auto& [cell, e] : entries) {
        if (e.last_used < frame && e.texture) by_age.emplace_back(e.last_used, cell);
    }
    std::sort(by_age.begin(), by_age.end());
    for (const auto& [age, cell] : by_age) {
        if (bytes <= kByteLimit) break;
        forget(cell, seam);
    }
}

void LayerCache::release(const LayerTextureSeam& seam) {
    for (auto& [cell, e] : entries) {
        if (e.texture && seam.destroy) seam.destroy(seam.context, e.texture);
    }
    entries.clear();
    bytes = 0;
}

// ---- 4. drawing a cell ----

void LayerBlending::textures(ImDrawList* dl, const LayerTextureSeam& seam) {
    if (on) return;
    dl->AddCallback(seam.opaque_copy, nullptr);
    on = true;
}

void LayerBlending::plain(ImDrawList* dl) {
    if (!on) return;
    dl->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    on = false;
}

void draw_opaque_rect(ImDrawList* dl, const LayerTextureSeam& seam, ImVec2 min, ImVec2 max, ImU32 color) {
    LayerBlending blend;
    if (seam.available() && (color >> IM_COL32_A_SHIFT) == 255) blend.textures(dl, seam);
    dl->AddRectFilled(min, max, color);
    blend.plain(dl);
}

namespace layer_detail {

ImDrawList& begin_scratch(LayerCache& cache, ImDrawList* frame_list, ImVec4 bounds) {
    if (!cache.scratch) cache.scratch = IM_NEW(ImDrawList)(ImGui::GetDrawListSharedData());
    ImDrawList& s = *cache.scratch;
    s._ResetForNewFrame();
    // Drawn as the frame's own lists draw (anti-aliasing, long lists split by vertex offset).
    s.Flags = frame_list->Flags | ImDrawListFlags_AllowVtxOffset;
    s.PushTextureID(ImGui::GetIO().Fonts->TexID);
    s.PushClipRect(ImVec2(bounds.x, bounds.y), ImVec2(bounds.z, bounds.w), false);
    return s;
}

bool commit_scratch(LayerCache& cache, const LayerTextureSeam& seam, const LayerWant& want, LayerState state,
                    ImVec4 bounds, ImU32 paper) {
    ImDrawList& s = *cache.scratch;
    s._PopUnusedDrawCmd();
    // The texture covers the bounds, in whole pixels.
    const float x0 = std::floor(bounds.x), y0 = std::floor(bounds.y);
    const float x1 = std::ceil(bounds.z), y1 = std::ceil(bounds.w);
    const int32_t w = x1 > x0 ? int32_t(x1 - x0) : 0;
    const int32_t h = y1 > y0 ? int32_t(y1 - y0) : 0;

    // A drawing of nothing leaves only the paper: the old picture, whatever its size, goes.
    const bool drawn = w > 0 && h > 0 && s.IdxBuffer.Size > 0;
    auto [it, inserted] = cache.entries.try_emplace(want.cell);
    LayerEntry& e = it->second;
    const bool shape_kept = drawn && !inserted && e.texture && e.w == w && e.h == h;
    if (!shape_kept && e.texture) {
        seam.destroy(seam.context, e.texture);
        cache.bytes -= std::min(cache.bytes, size_t(e.w) * size_t(e.h) * 4);
        e.texture = nullptr;
    }
    e.content = want.content;
    e.zoom = want.zoom;
    e.origin_x = want.origin_x;
    e.origin_y = want.origin_y;
    e.tex_x = x0;
    e.tex_y = y0;
    e.w = w;
    e.h = h;
    e.last_used = cache.frame;
    ++cache.redrawn;
    if (state == LayerState::Shifted || state == LayerState::Rescaled) {
        cache.budget -= s.VtxBuffer.Size;
        cache.budget_used = true;
    }
    if (!drawn) return true;   // nothing but the paper beneath
    if (!e.texture) {
        e.texture = cache.copyable ? seam.create_copyable(seam.context, w, h) : seam.create(seam.context, w, h);
        if (e.texture) cache.bytes += size_t(w) * size_t(h) * 4;
    }
    if (!e.texture || !seam.draw_into(seam.context, e.texture, w, h, &s, ImVec2(x0, y0), paper)) {
        cache.forget(want.cell, seam);
        return false;
    }
    return true;
}

void draw_entry(LayerCache& cache, const LayerTextureSeam& seam, LayerBlending& blend, ImDrawList* dl,
                LayerEntry& entry, const LayerWant& want) {
    entry.last_used = cache.frame;
    if (!entry.texture) return;
    const LayerQuad q = LayerCache::place(entry, want);
    blend.textures(dl, seam);
    const bool exact = q.min.x == std::floor(q.min.x) && q.min.y == std::floor(q.min.y) &&
                       q.max.x - q.min.x == float(entry.w) && q.max.y - q.min.y == float(entry.h);
    const bool filtered = !exact && seam.filtered_begin && seam.filtered_end;
    if (filtered) dl->AddCallback(seam.filtered_begin, entry.texture);
    // Textures drawn into keep their rows bottom up; those laid out as the frame, top row first.
    if (cache.copyable) {
        dl->AddImage(entry.texture, q.min, q.max, ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f));
    } else {
        dl->AddImage(entry.texture, q.min, q.max, ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
    }
    if (filtered) dl->AddCallback(seam.filtered_end, entry.texture);
    cache.frame_pixels += double(q.max.x - q.min.x) * double(q.max.y - q.min.y);
}

}  // namespace layer_detail

// ---- 5. the composed picture ----

bool LayerComposite::prepare(const LayerTextureSeam& seam, int32_t w, int32_t h) {
    if (picture.texture && picture.w == w && picture.h == h) return true;
    release(seam);
    if (w <= 0 || h <= 0 || !seam.copies()) return false;
    picture.texture = seam.create_copyable(seam.context, w, h);
    if (!picture.texture) return false;
    picture.w = w;
    picture.h = h;
    return true;
}

bool LayerComposite::copy_in(LayerCache& cache, const LayerTextureSeam& seam, const LayerEntry& entry,
                             const LayerWant& want) {
    if (!entry.texture || !picture.texture) return false;
    const LayerQuad q = LayerCache::place(entry, want);
    if (q.min.x != std::floor(q.min.x) || q.min.y != std::floor(q.min.y) || q.max.x - q.min.x != float(entry.w) ||
        q.max.y - q.min.y != float(entry.h))
        return false;
    // The part over the composite, in whole pixels of the composite.
    const int64_t ex = int64_t(q.min.x) - picture.x, ey = int64_t(q.min.y) - picture.y;
    const int64_t x0 = std::max<int64_t>(ex, 0), y0 = std::max<int64_t>(ey, 0);
    const int64_t x1 = std::min<int64_t>(ex + entry.w, picture.w);
    const int64_t y1 = std::min<int64_t>(ey + entry.h, picture.h);
    if (x1 <= x0 || y1 <= y0) return true;
    const int32_t w = int32_t(x1 - x0), h = int32_t(y1 - y0);
    if (!seam.copy(seam.context, entry.texture, int32_t(x0 - ex), int32_t(y0 - ey), w, h, picture.texture, int32_t(x0),
                   int32_t(y0)))
        return false;
    cache.composed_pixels += double(w) * double(h);
    return true;
}

void LayerComposite::draw(ImDrawList* dl, const LayerTextureSeam& seam, LayerCache& cache) {
    if (!picture.texture) return;
    dl->AddCallback(seam.copy_to_frame, &picture);
    cache.frame_pixels += double(picture.w) * double(picture.h);
}

void LayerComposite::release(const LayerTextureSeam& seam) {
    if (picture.texture && seam.destroy) seam.destroy(seam.context, picture.texture);
    picture = LayerFrameCopy{};
    holds = false;
    shows = 0;
}

}  // namespace colony
