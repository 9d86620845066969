// Drawing shared by the map canvas and its symbols: fast anti-aliased strokes and dots (the library's own shapes written straight into the draw list, as the map draws tens of thousands a frame), texts and site names.
#pragma once

// The map's segments and dots are the same geometry the library's AddLine and AddCircleFilled
// make (a core with a one-pixel fading fringe), written without its general path machinery,
// which costs several times as much per short segment.

#include <imgui.h>

#include <cmath>
#include <cstdint>
#include <string_view>

namespace colony {
struct ControlRoomUI;
struct SiteNode;
}  // namespace colony

namespace colony::map_draw {

// The name box below a site (app_ui_symbols.cpp). The canvas draws the names of the hovered and
// the selected site once more after every site, so that no symbol drawn later covers them.
void draw_site_name(const ControlRoomUI& ui, ImDrawList* dl, const SiteNode& site, bool highlighted);

// A text in the current font at a screen position, and the size it takes.
inline void draw_text(ImDrawList* dl, ImVec2 pos, uint32_t color, std::string_view s) {
    dl->AddText(ImGui::GetFont(), ImGui::GetFontSize(), pos, color, s.data(), s.data() + s.size());
}

inline ImVec2 text_size(std::string_view s) { return ImGui::CalcTextSize(s.data(), s.data() + s.size()); }

// The fading fringe around every stroke and fill, as the library draws it.
inline constexpr float kFringe = 1.0f;

// The triangles joining two cross-sections of a stroke. A thick stroke's cross-section is four
// vertices (outer fringe, core edge, core edge, outer fringe); a hairline's three (centre, fringe
// on one side, fringe on the other). i1 and i2 are the first vertices of the two sections.
inline void stitch_thick(ImDrawList* dl, ImDrawIdx i1, ImDrawIdx i2) {
    const ImDrawIdx idx[18] = {
        static_cast<ImDrawIdx>(i2 + 1), static_cast<ImDrawIdx>(i1 + 1), static_cast<ImDrawIdx>(i1 + 2),
        static_cast<ImDrawIdx>(i1 + 2), static_cast<ImDrawIdx>(i2 + 2), static_cast<ImDrawIdx>(i2 + 1),
        static_cast<ImDrawIdx>(i2 + 1), static_cast<ImDrawIdx>(i1 + 1), static_cast<ImDrawIdx>(i1 + 0),
        static_cast<ImDrawIdx>(i1 + 0), static_cast<ImDrawIdx>(i2 + 0), static_cast<ImDrawIdx>(i2 + 1),
        static_cast<ImDrawIdx>(i2 + 2), static_cast<ImDrawIdx>(i1 + 2), static_cast<ImDrawIdx>(i1 + 3),
        static_cast<ImDrawIdx>(i1 + 3), static_cast<ImDrawIdx>(i2 + 3), static_cast<ImDrawIdx>(i2 + 2)};
    for (ImDrawIdx k : idx) dl->PrimWriteIdx(k);
}

inline void stitch_hairline(ImDrawList* dl, ImDrawIdx i1, ImDrawIdx i2) {
    const ImDrawIdx idx[12] = {
        static_cast<ImDrawIdx>(i2 + 0), static_cast<ImDrawIdx>(i1 + 0), static_cast<ImDrawIdx>(i1 + 2),
        static_cast<ImDrawIdx>(i1 + 2), static_cast<ImDrawIdx>(i2 + 2), static_cast<ImDrawIdx>(i2 + 0),
        static_cast<ImDrawIdx>(i2 + 1), static_cast<ImDrawIdx>(i1 + 1), static_cast<ImDrawIdx>(i1 + 0),
        static_cast<ImDrawIdx>(i1 + 0), static_cast<ImDrawIdx>(i2 + 0), static_cast<ImDrawIdx>(i2 + 1)};
    for (ImDrawIdx k : idx) dl->PrimWriteIdx(k);
}

// A straight segment from a to b, `thickness` pixels wide (like AddLine, on pixel centres).
inline void line(ImDrawList* dl, ImVec2 a, ImVec2 b, ImU32 col, float thickness) {
    if ((col & IM_COL32_A_MASK) == 0) return;
    a = ImVec2(a.x + 0.5f, a.y + 0.5f);
    b = ImVec2(b.x + 0.5f, b.y + 0.5f);
    float dx = b.x - a.x, dy = b.y - a.y;
    const float d2 = dx * dx + dy * dy;
    if (d2 > 0.0f) {
        const float inv = 1.0f / std::sqrt(d2);
        dx *= inv;
        dy *= inv;
    }
    const float nx = dy, ny = -dx;   // the library's normal
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    const ImU32 clear = col & ~IM_COL32_A_MASK;
    if (thickness > kFringe) {
        // Four vertices an end: fringe, core edge, core edge, fringe.
        const float hi = (thickness - kFringe) * 0.5f;
        const float ho = hi + kFringe;
        dl->PrimReserve(18, 8);
        const ImDrawIdx i = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
        const ImVec2 e[2] = {a, b};
        for (const ImVec2& p : e) {
            dl->PrimWriteVtx(ImVec2(p.x + nx * ho, p.y + ny * ho), uv, clear);
            dl->PrimWriteVtx(ImVec2(p.x + nx * hi, p.y + ny * hi), uv, col);
            dl->PrimWriteVtx(ImVec2(p.x - nx * hi, p.y - ny * hi), uv, col);
            dl->PrimWriteVtx(ImVec2(p.x - nx * ho, p.y - ny * ho), uv, clear);
        }
        const ImDrawIdx i1 = i, i2 = static_cast<ImDrawIdx>(i + 4);
        stitch_thick(dl, i1, i2);
    } else {
        // A hairline: a centre line fading out one fringe to either side.
        const float ho = kFringe;
        const ImU32 core = col;
        dl->PrimReserve(12, 6);
        const ImDrawIdx i = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
        const ImVec2 e[2] = {a, b};
        for (const ImVec2& p : e) {
            dl->PrimWriteVtx(p, uv, core);
            dl->PrimWriteVtx(ImVec2(p.x + nx * ho, p.y + ny * ho), uv, clear);
            dl->PrimWriteVtx(ImVec2(p.x - nx * ho, p.y - ny * ho), uv, clear);
        }
        const ImDrawIdx i1 = i, i2 = static_cast<ImDrawIdx>(i + 3);
        stitch_hairline(dl, i1, i2);
    }
}

// Unit-circle corners of a polygon of n segments (n up to 64), worked out on first use.
inline const ImVec2* unit_corners(int n) {
    static ImVec2 table[65][64];
    static bool ready[65] = {};
    if (!ready[n]) {
        const float step = 6.28318530717958647692f / float(n);
        for (int k = 0; k < n; ++k) table[n][k] = ImVec2(std::cos(step * float(k)), std::sin(step * float(k)));
        ready[n] = true;
    }
    return table[n];
}

// A filled regular polygon of `segments` corners inscribed in the circle (the library's circle
// of that many segments, starting due east), with the fading fringe.
inline void disc(ImDrawList* dl, ImVec2 c, float radius, ImU32 col, int segments) {
    if ((col & IM_COL32_A_MASK) == 0 || !(radius > 0.0f)) return;
    if (segments < 3 || radius < 1.0f) {
        dl->AddCircleFilled(c, radius, col, segments);
        return;
    }
    if (segments > 64) segments = 64;
    const float r = radius;
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    const ImU32 clear = col & ~IM_COL32_A_MASK;
    const float step = 6.28318530717958647692f / float(segments);
    // Corners of the fill move half a fringe in and out along the bisector of their edges.
    const float bisect = 1.0f / std::cos(0.5f * step);
    const float r_in = r - 0.5f * kFringe * bisect, r_out = r + 0.5f * kFringe * bisect;
    const int n = segments;
    const ImVec2* unit = unit_corners(n);
    dl->PrimReserve((n - 2) * 3 + n * 6, n * 2);
    const ImDrawIdx base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
    for (int k = 0; k < n; ++k) {
        dl->PrimWriteVtx(ImVec2(c.x + unit[k].x * r_in, c.y + unit[k].y * r_in), uv, col);
        dl->PrimWriteVtx(ImVec2(c.x + unit[k].x * r_out, c.y + unit[k].y * r_out), uv, clear);
    }
    for (int k = 2; k < n; ++k) {
        dl->PrimWriteIdx(base);
        dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + (k - 1) * 2));
        dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + k * 2));
    }
    for (int k0 = n - 1, k1 = 0; k1 < n; k0 = k1++) {
        const ImDrawIdx in0 = static_cast<ImDrawIdx>(base + k0 * 2), out0 = static_cast<ImDrawIdx>(in0 + 1);
        const ImDrawIdx in1 = static_cast<ImDrawIdx>(base + k1 * 2), out1 = static_cast<ImDrawIdx>(in1 + 1);
        dl->PrimWriteIdx(in1);
        dl->PrimWriteIdx(in0);
        dl->PrimWriteIdx(out0);
        dl->PrimWriteIdx(out0);
        dl->PrimWriteIdx(out1);
        dl->PrimWriteIdx(in1);
    }
}

// The outline of the library's circle of `segments` segments: a closed stroke half a pixel inside
// the radius, starting due east.
inline void ring(ImDrawList* dl, ImVec2 c, float radius, ImU32 col, int segments, float thickness) {
    if ((col & IM_COL32_A_MASK) == 0 || !(radius > 0.0f)) return;
    if (segments < 3 || segments > 64) {
        dl->AddCircle(c, radius, col, segments, thickness);
        return;
    }
    const int n = segments;
    const ImVec2* unit = unit_corners(n);
    const float r = radius - 0.5f;
    const float step = 6.28318530717958647692f / float(n);
    const float bisect = 1.0f / std::cos(0.5f * step);   // the joint's offset along the radius
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    const ImU32 clear = col & ~IM_COL32_A_MASK;
    if (thickness > kFringe) {
        const float hi = (thickness - kFringe) * 0.5f * bisect;
        const float ho = hi + kFringe * bisect;
        dl->PrimReserve(n * 18, n * 4);
        const ImDrawIdx base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
        for (int k = 0; k < n; ++k) {
            const ImVec2 u = unit[k];
            const ImVec2 p(c.x + u.x * r, c.y + u.y * r);
            dl->PrimWriteVtx(ImVec2(p.x + u.x * ho, p.y + u.y * ho), uv, clear);
            dl->PrimWriteVtx(ImVec2(p.x + u.x * hi, p.y + u.y * hi), uv, col);
            dl->PrimWriteVtx(ImVec2(p.x - u.x * hi, p.y - u.y * hi), uv, col);
            dl->PrimWriteVtx(ImVec2(p.x - u.x * ho, p.y - u.y * ho), uv, clear);
        }
        for (int k = 0; k < n; ++k) {
            const ImDrawIdx i1 = static_cast<ImDrawIdx>(base + k * 4);
            const ImDrawIdx i2 = static_cast<ImDrawIdx>(base + ((k + 1) % n) * 4);
            stitch_thick(dl, i1, i2);
        }
    } else {
        const float ho = kFringe * bisect;
        dl->PrimReserve(n * 12, n * 3);
        const ImDrawIdx base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
        for (int k = 0; k < n; ++k) {
            const ImVec2 u = unit[k];
            const ImVec2 p(c.x + u.x * r, c.y + u.y * r);
            dl->PrimWriteVtx(p, uv, col);
            dl->PrimWriteVtx(ImVec2(p.x + u.x * ho, p.y + u.y * ho), uv, clear);
            dl->PrimWriteVtx(ImVec2(p.x - u.x * ho, p.y - u.y * ho), uv, clear);
        }
        for (int k = 0; k < n; ++k) {
            const ImDrawIdx i1 = static_cast<ImDrawIdx>(base + k * 3);
            const ImDrawIdx i2 = static_cast<ImDrawIdx>(base + ((k + 1) % n) * 3);
            stitch_hairline(dl, i1, i2);
        }
    }
}

// A filled regular polygon as above with no fringe: for a fill lying wholly on another shape of
// the map's own (a body's card inside its outline), and for the far map's dots of a few pixels,
// whose fringe could not be told from their edge.
inline void flat_disc(ImDrawList* dl, ImVec2 c, float radius, ImU32 col, int segments) {
    if ((col & IM_COL32_A_MASK) == 0 || !(radius > 0.0f)) return;
    if (segments < 3 || segments > 64) {
        dl->AddCircleFilled(c, radius, col, segments);
        return;
    }
    const int n = segments;
    const ImVec2* unit = unit_corners(n);
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    dl->PrimReserve((n - 2) * 3, n);
    const ImDrawIdx base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
    for (int k = 0; k < n; ++k) dl->PrimWriteVtx(ImVec2(c.x + unit[k].x * radius, c.y + unit[k].y * radius), uv, col);
    for (int k = 2; k < n; ++k) {
        dl->PrimWriteIdx(base);
        dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + k - 1));
        dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + k));
    }
}

// The same with the library's own segment count for that radius.
inline void disc(ImDrawList* dl, ImVec2 c, float radius, ImU32 col) {
    disc(dl, c, radius, col, dl->_CalcCircleAutoSegmentCount(radius));
}

}  // namespace colony::map_draw
