// Map symbols: dashed strokes, tile features, route wires with goods in transit, benchmarks and scout parties, sites with their badges; sites and wires in a plainer form on the far map.
#include "app_ui.h"
#include "app_ui_map_draw.h"
#include "map_sprites.h"

// Sections:
//   1. drawing helpers (text, arcs, dashed line and circle)
//   2. tile feature symbols
//   3. route wires
//   4. survey benchmarks and scout parties
//   5. sites: body and glyph
//   5b. far sites' bodies and glyphs as pictures
//   6. sites: rings, pips, badge and name

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace colony {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kUp = -0.5f * kPi;   // straight up on screen; angles grow clockwise

// ---- 1. drawing helpers ----

using map_draw::draw_text;
using map_draw::text_size;

// An open arc from straight up clockwise over `fraction` of the circle; nothing for an empty or
// unreadable fraction.
void draw_clockwise_arc(ImDrawList* dl, ImVec2 c, float radius, float fraction, uint32_t color, int segments,
                        float thickness) {
    if (!(fraction > 0.0f)) return;
    fraction = std::min(fraction, 1.0f);
    dl->PathArcTo(c, radius, kUp, kUp + fraction * 2.0f * kPi, segments);
    dl->PathStroke(color, 0, thickness);
}

// The same for the far map: corners in proportion to the sweep, at most `full` for the whole circle.
void draw_far_clockwise_arc(ImDrawList* dl, ImVec2 c, float radius, float fraction, uint32_t color, int full,
                            float thickness) {
    if (!(fraction > 0.0f)) return;
    fraction = std::min(fraction, 1.0f);
    const int segments = std::max(2, static_cast<int>(std::ceil(float(full) * fraction)));
    draw_clockwise_arc(dl, c, radius, fraction, color, segments, thickness);
}

// Corners of a round site body or ring on the far map, where a dozen look as round as more.
constexpr int kFarRoundSegments = 12;
int far_segments(int segments, bool plain) { return plain ? std::min(segments, kFarRoundSegments) : segments; }

// The first `count` characters (not bytes) of a UTF-8 text.
std::string_view first_chars(std::string_view s, size_t count) {
    size_t i = 0;
    size_t chars = 0;
    while (i < s.size()) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == count) break;
            ++chars;
        }
        ++i;
    }
    return s.substr(0, i);
}

float dist_sq(ImVec2 a, ImVec2 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

bool finite2(ImVec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The stretch [t0, t1] (pixels from p along u, within 0..len) of a line that lies inside the draw
// list's clip rectangle widened by `margin`; false when none does.
struct Span {
    float t0, t1;
};

bool visible_span(const ImDrawList* dl, ImVec2 p, ImVec2 u, float len, float margin, Span& out) {
    const ImVec2 lo = dl->GetClipRectMin(), hi = dl->GetClipRectMax();
    float t0 = 0.0f, t1 = len;
    const float origin[2] = {p.x, p.y}, dir[2] = {u.x, u.y};
    const float mins[2] = {lo.x - margin, lo.y - margin}, maxs[2] = {hi.x + margin, hi.y + margin};
    for (int axis = 0; axis < 2; ++axis) {
        if (std::fabs(dir[axis]) < 1e-9f) {
            if (origin[axis] < mins[axis] || origin[axis] > maxs[axis]) return false;
            continue;
        }
        float a = (mins[axis] - origin[axis]) / dir[axis];
        float b = (maxs[axis] - origin[axis]) / dir[axis];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    out = Span{t0, t1};
    return true;
}

// Whether a point lies within `margin` pixels of the draw list's clip rectangle.
bool near_clip(const ImDrawList* dl, ImVec2 q, float margin) {
    const ImVec2 lo = dl->GetClipRectMin(), hi = dl->GetClipRectMax();
    return q.x >= lo.x - margin && q.x <= hi.x + margin && q.y >= lo.y - margin && q.y <= hi.y + margin;
}

// The first position start + k step (k >= 0) from which marks `reach` pixels long may show in the span.
float first_mark(float start, float step, const Span& span, float reach) {
    const float k = std::floor((span.t0 - reach - start) / step);
    return start + std::max(k, 0.0f) * step;
}

}  // namespace

void draw_dashed_line(ImDrawList* dl, ImVec2 a, ImVec2 b, uint32_t color, float thickness, float dash, float gap) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (!(len >= 1.0f) || !std::isfinite(len)) return;
    // A dash of no length would never advance.
    if (!(dash > 0.0f)) return;
    gap = gap > 0.0f ? gap : 0.0f;
    const ImVec2 u(dx / len, dy / len);
    // Dashes start every dash + gap from a; only those that reach into the list's clip
    // rectangle are emitted (a wire across the map may be thousands of pixels long).
    Span span;
    if (!visible_span(dl, a, u, len, thickness + 1.0f, span)) return;
    const float period = dash + gap;
    float t = std::max(0.0f, std::floor((span.t0 - dash) / period)) * period;
    for (; t < len && t <= span.t1; t += period) {
        const float e = std::min(t + dash, len);
        map_draw::line(dl, ImVec2(a.x + u.x * t, a.y + u.y * t), ImVec2(a.x + u.x * e, a.y + u.y * e), color, thickness);
    }
}

void draw_dashed_circle(ImDrawList* dl, ImVec2 centre, float radius, uint32_t color, float thickness, int32_t count) {
    if (!(radius >= 4.0f) || !std::isfinite(radius) || count <= 0) return;
    const float step = 2.0f * kPi / float(count);
    for (int32_t i = 0; i < count; ++i) {
        const float a0 = float(i) * step;
        const float a1 = a0 + 0.55f * step;
        map_draw::line(dl, ImVec2(centre.x + std::cos(a0) * radius, centre.y + std::sin(a0) * radius),
                    ImVec2(centre.x + std::cos(a1) * radius, centre.y + std::sin(a1) * radius), color, thickness);
    }
}

// ---- 2. tile feature symbols ----

void ControlRoomUI::render_cartographic_feature_symbol(ImDrawList* dl, TileFeature feature, float cx, float cy,
                                                       float size, float visibility) const {
    // A map of these symbols (the canvas, the menu's backdrop) passes the 65,536 vertices a list
    // indexes with 16 bits; the program's OpenGL 3 renderer draws with vertex offsets, so the
    // list may go on in a new block (said here too for frames built without a renderer).
    dl->Flags |= ImDrawListFlags_AllowVtxOffset;
    const ThemePalette& pal = palette();
    const float s = size;
    const float h = s * 0.5f;
    const float f = visibility;
    switch (feature) {
    case TileFeature::RIVER_CHANNEL: {
        dl->AddRectFilled(ImVec2(cx - h, cy - h), ImVec2(cx + h, cy + h), with_alpha(pal.water_fill, f));
        if (s >= 10.0f) {
            const uint32_t line = with_alpha(pal.water_line, f);
            map_draw::line(dl, ImVec2(cx - 0.4f * h, cy - h), ImVec2(cx - 0.4f * h, cy + h), line, 1.2f);
            map_draw::line(dl, ImVec2(cx + 0.4f * h, cy - h), ImVec2(cx + 0.4f * h, cy + h), line, 1.2f);
        }
        break;
    }
    case TileFeature::RAPIDS: {
        dl->AddRectFilled(ImVec2(cx - h, cy - h), ImVec2(cx + h, cy + h), with_alpha(pal.water_fill, f));
        const uint32_t line = with_alpha(pal.water_line, f);
        map_draw::line(dl, ImVec2(cx - 0.6f * h, cy - 2.0f), ImVec2(cx + 0.6f * h, cy - 2.0f), line, 1.5f);
        map_draw::line(dl, ImVec2(cx - 0.6f * h, cy + 2.0f), ImVec2(cx + 0.6f * h, cy + 2.0f), line, 1.5f);
        break;
    }
    case TileFeature::SPRING_HEAD: {
        const float c = std::clamp(0.22f * s, 2.5f, 6.0f);
        const uint32_t line = with_alpha(pal.water_line, f);
        map_draw::ring(dl, ImVec2(cx - c / 2.0f, cy), c, line, 10, 1.6f);
        map_draw::line(dl, ImVec2(cx + c / 2.0f, cy), ImVec2(cx + 0.85f * h, cy + 0.5f * h), line, 1.5f);
        break;
    }
    case TileFeature::FEN_MARSH: {
        if (s < 9.0f) break;
        const float l = std::min(0.7f * h, 8.0f);
        const uint32_t col = with_alpha(pal.marsh, f);
        map_draw::line(dl, ImVec2(cx - l, cy + 2.0f), ImVec2(cx + l, cy + 2.0f), col, 1.2f);
        map_draw::line(dl, ImVec2(cx, cy + 2.0f), ImVec2(cx, cy - 3.0f), col, 1.2f);
        map_draw::line(dl, ImVec2(cx - 3.0f, cy + 2.0f), ImVec2(cx - 5.0f, cy - 2.0f), col, 1.1f);
        map_draw::line(dl, ImVec2(cx + 3.0f, cy + 2.0f), ImVec2(cx + 5.0f, cy - 2.0f), col, 1.1f);
        break;
    }
    case TileFeature::LIGHT_TIMBER:
    case TileFeature::OLD_GROWTH_TIMBER: {
        const bool heavy = feature == TileFeature::OLD_GROWTH_TIMBER;
        const float r = heavy ? 2.2f : 1.5f;
        const uint32_t col = with_alpha(pal.timber, f);
        map_draw::disc(dl, ImVec2(cx - 0.35f * h, cy - 0.35f * h), r, col);
        map_draw::disc(dl, ImVec2(cx + 0.35f * h, cy + 0.35f * h), r, col);
        if (heavy && s >= 14.0f) {
            map_draw::ring(dl, ImVec2(cx, cy - 1.5f), std::min(0.2f * s, 5.0f), col, 8, 1.3f);
            map_draw::line(dl, ImVec2(cx, cy + 2.5f), ImVec2(cx, cy + 5.5f), col, 1.3f);
        }
        break;
    }
    case TileFeature::CLAY_EARTH: {
        if (s < 10.0f) break;
        const uint32_t col = with_alpha(pal.hachure, f);
        map_draw::disc(dl, ImVec2(cx - 3.0f, cy - 2.0f), 1.3f, col);
        map_draw::disc(dl, ImVec2(cx + 3.0f, cy - 1.0f), 1.3f, col);
        map_draw::disc(dl, ImVec2(cx, cy + 3.0f), 1.3f, col);
        break;
    }
    case TileFeature::IRON_ORE_SEAM: {
        if (s < 10.0f) break;
        const float c = std::min(0.25f * s, 6.0f);
        const uint32_t col = with_alpha(pal.ore, f);
        map_draw::line(dl, ImVec2(cx - c, cy + c), ImVec2(cx + c, cy - c), col, 1.6f);
        map_draw::line(dl, ImVec2(cx - c, cy - c), ImVec2(cx + c, cy + c), col, 1.6f);
        break;
    }
    default:
        break;   // survey bench, limestone scarp, arable loam, wind crest and unknown values: no symbol
    }
}

// ---- 3. route wires ----

namespace {

// What a wire looks like this frame.
struct WireStyle {
    uint32_t color;
    bool signal;
};

WireStyle wire_style(const ThemePalette& pal, const RouteWire& route, const RouteState& state, bool highlighted) {
    const LinkKind k = route.eval.link_kind;
    if (k == LinkKind::SIGNAL || k == LinkKind::COMMAND || route.eval.code == "SIG-GATE") {
        const uint32_t c = highlighted ? pal.accent : (state.signal_on ? pal.good : pal.bad);
        return {c, true};
    }
    if (route.eval.code == "FLUE-HT") return {pal.accent, false};
    if (highlighted) return {pal.accent, false};
    return {route.medium == MediumKind::FLUME ? pal.info : pal.wire, false};
}

ImVec2 along(ImVec2 p, ImVec2 u, float t) { return ImVec2(p.x + u.x * t, p.y + u.y * t); }
ImVec2 offset(ImVec2 p, ImVec2 n, float k) { return ImVec2(p.x + n.x * k, p.y + n.y * k); }

// The wire's rails, the lines along its whole visible stretch c0..c1: one for a signal, a barrow
// track or a tramway, two for a flume or a paved road. The plain route is dashed up close (from
// p0 to p1, its dashes keeping their place as the view moves) and a thin solid line, lighter than
// a graded track's, from afar.
void draw_wire_rails(ImDrawList* dl, const RouteWire& route, const WireStyle& style, ImVec2 p0, ImVec2 p1, ImVec2 c0,
                     ImVec2 c1, ImVec2 n, bool plain) {
    const uint32_t col = style.color;
    const RoadUpgrade up = route.road_upgrade;
    if (style.signal) {
        map_draw::line(dl, c0, c1, col, 1.5f);
    } else if (up == RoadUpgrade::MASONRY_FLUME || route.medium == MediumKind::FLUME) {
        map_draw::line(dl, offset(c0, n, 2.5f), offset(c1, n, 2.5f), col, 1.6f);
        map_draw::line(dl, offset(c0, n, -2.5f), offset(c1, n, -2.5f), col, 1.6f);
    } else if (up == RoadUpgrade::GRADED_BARROW_TRACK) {
        map_draw::line(dl, c0, c1, col, 2.0f);
    } else if (up == RoadUpgrade::PAVED_ROAD) {
        map_draw::line(dl, offset(c0, n, 2.0f), offset(c1, n, 2.0f), col, 1.6f);
        map_draw::line(dl, offset(c0, n, -2.0f), offset(c1, n, -2.0f), col, 1.6f);
    } else if (up == RoadUpgrade::TIMBER_TRAMWAY) {
        map_draw::line(dl, c0, c1, col, 1.8f);
    } else if (plain) {
        map_draw::line(dl, c0, c1, with_alpha(col, 0.7f), 1.0f);
    } else {
        draw_dashed_line(dl, p0, p1, col, 1.6f, 7.0f, 5.0f);
    }
}

// The marks along a wire up close: a signal's T-marks, a flume's chevrons, a tramway's sleepers.
void draw_wire_marks(ImDrawList* dl, const RouteWire& route, const WireStyle& style, ImVec2 p0, ImVec2 u, ImVec2 n,
                     float len, const Span& span) {
    const uint32_t col = style.color;
    if (style.signal) {
        for (float t = first_mark(18.0f, 22.0f, span, 3.0f); len - 12.0f > 18.0f && t < len - 12.0f && t <= span.t1 + 3.0f;
             t += 22.0f) {
            const ImVec2 q = along(p0, u, t);
            const ImVec2 tip = offset(q, n, 5.0f);
            map_draw::line(dl, q, tip, col, 1.3f);
            map_draw::line(dl, along(tip, u, -3.0f), along(tip, u, 3.0f), col, 1.3f);
        }
        return;
    }
    const RoadUpgrade up = route.road_upgrade;
    if (up == RoadUpgrade::MASONRY_FLUME || route.medium == MediumKind::FLUME) {
        for (float t = first_mark(28.0f, 42.0f, span, 4.0f); len - 20.0f > 28.0f && t < len - 20.0f && t <= span.t1 + 4.0f;
             t += 42.0f) {
            const ImVec2 q = along(p0, u, t);
            const ImVec2 back = along(q, u, -4.0f);
            map_draw::line(dl, offset(back, n, 4.0f), q, col, 1.5f);
            map_draw::line(dl, offset(back, n, -4.0f), q, col, 1.5f);
        }
    } else if (up == RoadUpgrade::TIMBER_TRAMWAY) {
        for (float t = first_mark(12.0f, 14.0f, span, 0.0f); len - 10.0f > 12.0f && t < len - 10.0f && t <= span.t1;
             t += 14.0f) {
            const ImVec2 q = along(p0, u, t);
            map_draw::line(dl, offset(q, n, -4.0f), offset(q, n, 4.0f), col, 1.4f);
        }
    }
}

// The wire's body: its rails, and up close the marks along them. Only the stretch of the wire
// inside the view is drawn.
void draw_wire_body(ImDrawList* dl, const RouteWire& route, const WireStyle& style, ImVec2 p0, ImVec2 p1, ImVec2 u,
                    ImVec2 n, float len, bool plain) {
    Span span;
    if (!visible_span(dl, p0, u, len, 8.0f, span)) return;
    const ImVec2 c0 = along(p0, u, span.t0), c1 = along(p0, u, span.t1);
    draw_wire_rails(dl, route, style, p0, p1, c0, c1, n, plain);
    if (!plain) draw_wire_marks(dl, route, style, p0, u, n, len, span);
}

}  // namespace

void ControlRoomUI::render_route_wire(ImDrawList* dl, const RouteWire& route) {
    if (!world) return;
    const int32_t n_sites = static_cast<int32_t>(world->sites.size());
    if (route.from_site < 0 || route.from_site >= n_sites || route.to_site < 0 || route.to_site >= n_sites) return;
    const SiteNode& from = world->sites[static_cast<size_t>(route.from_site)];
    const SiteNode& to = world->sites[static_cast<size_t>(route.to_site)];
    ImVec2 p0 = world_to_screen(from.x, from.y);
    ImVec2 p1 = world_to_screen(to.x, to.y);
    if (!finite2(p0) || !finite2(p1)) return;

    // A wire lying wholly beyond the map (with room for its label) can be neither seen nor clicked.
    const float m = 40.0f;
    if (std::max(p0.x, p1.x) < map_x - m || std::min(p0.x, p1.x) > map_x + map_w + m ||
        std::max(p0.y, p1.y) < map_y - m || std::min(p0.y, p1.y) > map_y + map_h + m) {
        return;
    }

    // 1. Ends: a wire whose sites coincide on screen has no direction and is left out.
    const float full = std::sqrt(dist_sq(p0, p1));
    if (!(full >= 2.0f)) return;
    const ImVec2 u((p1.x - p0.x) / full, (p1.y - p0.y) / full);
    const ImVec2 n(-u.y, u.x);

    // 2. Trim, so the wire stops short of the site symbols.
    const float r = std::clamp(0.54f * zoom, 10.5f, 18.5f);
    if (full > 2.4f * r) {
        p0 = along(p0, u, r);
        p1 = along(p1, u, -r);
    }
    const ImVec2 d(p1.x - p0.x, p1.y - p0.y);
    const float len = std::sqrt(d.x * d.x + d.y * d.y);

    // 3. Hover: distance of the mouse to the trimmed segment.
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const float l2 = std::max(d.x * d.x + d.y * d.y, 1.0f);
    const float proj = std::clamp(((mouse.x - p0.x) * d.x + (mouse.y - p0.y) * d.y) / l2, 0.0f, 1.0f);
    const ImVec2 nearest(p0.x + d.x * proj, p0.y + d.y * proj);
    if (dist_sq(mouse, nearest) < 49.0f) hovered_wire = route.id;
    const bool highlighted = hovered_wire == route.id || selected_wire == route.id;

    // 4, 5. Colour and stroke.
    const ThemePalette& pal = palette();
    const ColonyWorld& w = *world;
    const RouteState& state = w.route_state_of(route.id);
    const WireStyle style = wire_style(pal, route, state, highlighted);
    const bool plain = zoom < kFarMapZoom;
    draw_wire_body(dl, route, style, p0, p1, u, n, len, plain);

    // 6. Arrowhead at the target end.
    const ImVec2 tip = along(p1, u, -2.0f);
    const ImVec2 base = along(tip, u, -6.5f);
    if (near_clip(dl, tip, 10.0f)) dl->AddTriangleFilled(tip, offset(base, n, 3.5f), offset(base, n, -3.5f), style.color);

    // 7. The pulse running out and back along a working wire.
    const bool sites_built = from.built && to.built;
    if (route.active && sites_built && route.eval.link_kind != LinkKind::SIGNAL) {
        const float divisor = std::max(0.45f * route.profile.mean_cost, 1.0f);
        const float phase = std::fmod(float(route.id) * 0.37f + anim_clock * 0.55f / divisor, 2.0f);
        if (std::isfinite(phase)) {
            const float s = phase <= 1.0f ? phase : 2.0f - phase;
            const ImVec2 q = offset(ImVec2(p0.x + d.x * s, p0.y + d.y * s), n, 3.0f);
            const uint32_t col = phase <= 1.0f ? pal.good : pal.ink_muted;
            if (near_clip(dl, q, 4.0f)) {
                if (plain) {
                    map_draw::flat_disc(dl, q, 2.8f, col, 6);
                } else {
                    map_draw::disc(dl, q, 2.8f, col, 8);
                }
            }
        }
    }

    // 8. Goods in transit.
    for (const RoutePacket& pk : w.packets_of(route.id)) {
        const float t = std::clamp(pk.progress + pk.speed * hour_progress, 0.0f, 1.0f);
        if (!std::isfinite(t)) continue;
        const ImVec2 q(p0.x + d.x * t, p0.y + d.y * t);
        if (!near_clip(dl, q, 40.0f)) continue;   // its amount label reaches 40 px to the right
        if (plain) {   // far off, a bare dot the size of the ringed one's colour
            map_draw::flat_disc(dl, q, 3.0f, pal.accent, 6);
            continue;
        }
        map_draw::disc(dl, q, 3.6f, pal.accent, 8);
        map_draw::ring(dl, q, 3.6f, pal.paper, 8, 1.0f);
        if (zoom >= 20.0f && pk.amount >= 0.5f) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "+%.0f", double(pk.amount));
            draw_text(dl, ImVec2(q.x + 5.0f, q.y - 7.0f), pal.accent, buf);
        }
    }

    // 9. Mode label on long wires at close zoom.
    if (len > 64.0f && zoom >= 16.0f) {
        char buf[32];
        if (state.signal_value > 0.01f) {
            std::snprintf(buf, sizeof buf, "%s %.1f", route.eval.code.c_str(), double(state.signal_value));
        } else {
            std::snprintf(buf, sizeof buf, "%s", route.eval.code.c_str());
        }
        const ImVec2 ts = text_size(buf);
        const ImVec2 mid(p0.x + d.x * 0.5f, p0.y + d.y * 0.5f);
        const ImVec2 tp(mid.x - ts.x * 0.5f, mid.y - ts.y * 0.5f);
        const ImVec2 b0(tp.x - 3.0f, tp.y - 1.0f), b1(tp.x + ts.x + 3.0f, tp.y + ts.y + 1.0f);
        dl->AddRectFilled(b0, b1, pal.card, 2.0f);
        dl->AddRect(b0, b1, style.color, 2.0f, 0, 1.0f);
        draw_text(dl, tp, pal.ink_strong, buf);
    }
}

// ---- 4. survey benchmarks and scout parties ----

void ControlRoomUI::render_scouts_and_benchmarks(ImDrawList* dl) {
    hovered_scout = -1;
    if (!world) return;
    const ThemePalette& pal = palette();
    const ImVec2 mouse = ImGui::GetIO().MousePos;

    for (const SurveyBenchmark& bm : world->benchmarks) {
        if (!std::isfinite(bm.x) || !std::isfinite(bm.y)) continue;
        if (fog_of_war && world->terrain.get_vis(int(std::floor(bm.x)), int(std::floor(bm.y))) == 0) continue;
        const ImVec2 p = world_to_screen(bm.x + 0.5f, bm.y + 0.5f);
        if (p.x < map_x - 40.0f || p.x > map_x + map_w + 40.0f || p.y < map_y - 40.0f || p.y > map_y + map_h + 40.0f) {
            continue;
        }
        dl->AddTriangle(ImVec2(p.x, p.y - 5.5f), ImVec2(p.x - 5.5f, p.y + 4.4f), ImVec2(p.x + 5.5f, p.y + 4.4f),
                        pal.accent, 1.5f);
        map_draw::disc(dl, ImVec2(p.x, p.y + 1.0f), 1.5f, pal.accent);
        if (zoom >= 14.0f) draw_text(dl, ImVec2(p.x + 7.0f, p.y - 6.0f), with_alpha(pal.accent, 0.88f), bm.label);
    }

    const float r = std::clamp(0.42f * zoom, 8.5f, 14.0f);
    for (size_t k = 0; k < world->scouts.size(); ++k) {
        const ScoutExpedition& sc = world->scouts[k];
        const ImVec2 p = world_to_screen(sc.x, sc.y);
        if (!finite2(p)) continue;
        const int32_t index = static_cast<int32_t>(k);

        // 1. Hover.
        const float reach = std::max(r + 6.0f, 18.0f);
        bool hovered = false;
        if (!wiring_mode && dist_sq(mouse, p) <= reach * reach) {
            hovered_scout = index;
            hovered = true;
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        }
        const bool selected = index == selected_scout;

        // 2. Selection pulse or hover ring.
        if (selected) {
            const float q = 5.0f + 3.0f * std::sin(7.0f * anim_clock);
            map_draw::ring(dl, p, r + q, pal.accent, 24, 2.5f);
            map_draw::ring(dl, p, r + 0.55f * q, pal.info, 20, 1.6f);
        } else if (hovered) {
            map_draw::ring(dl, p, r + 4.5f, pal.info, 20, 1.8f);
        }

        // 3. Route to the target.
        const ImVec2 t = world_to_screen(sc.target_x, sc.target_y);
        if (finite2(t)) {
            draw_dashed_line(dl, p, t, with_alpha(pal.info, 0.75f), 1.5f, 5.0f, 4.0f);
            map_draw::ring(dl, t, 4.0f, pal.info, 10, 1.4f);
        }

        // 4. Sight ring.
        const float sight = sc.survey_radius * zoom;
        if (sight >= 4.0f) draw_dashed_circle(dl, p, sight, with_alpha(pal.info, 0.42f), 1.2f, 32);

        // 5. Body: a diamond with a cross and a centre dot.
        const ImVec2 top(p.x, p.y - r), right(p.x + r, p.y), bottom(p.x, p.y + r), left(p.x - r, p.y);
        dl->AddQuadFilled(top, right, bottom, left, selected ? pal.accent : pal.card);
        dl->AddQuad(top, right, bottom, left, selected ? pal.accent : pal.info, 2.2f);
        const uint32_t cross = selected ? pal.card : pal.accent;
        map_draw::line(dl, ImVec2(p.x - 0.6f * r, p.y), ImVec2(p.x + 0.6f * r, p.y), cross, 1.4f);
        map_draw::line(dl, ImVec2(p.x, p.y - 0.6f * r), ImVec2(p.x, p.y + 0.6f * r), cross, 1.4f);
        map_draw::disc(dl, p, 2.2f, selected ? pal.card : pal.info);

        // 6. Name.
        if (zoom >= 10.0f) {
            const ImVec2 ts = text_size(sc.name);
            dl->AddRectFilled(ImVec2(p.x - ts.x / 2.0f - 2.0f, p.y + r + 2.0f),
                              ImVec2(p.x + ts.x / 2.0f + 2.0f, p.y + r + ts.y + 2.0f), pal.card);
            draw_text(dl, ImVec2(p.x - ts.x / 2.0f, p.y + r + 2.0f), selected ? pal.accent : pal.info, sc.name);
        }
    }
}

// ---- 5. sites: body and glyph ----

namespace {

// A body polygon of n segments inscribed in the circle: filled with card, outlined in the body colour.
// The plain (far) body is the outline's colour filled out to the stroke's outer edge with the card
// laid inside its inner edge, unfringed: half the vertices, and round bodies of a dozen corners.
void body(ImDrawList* dl, ImVec2 c, float radius, int segments, uint32_t card, uint32_t outline, float thickness,
          bool plain) {
    if (plain) {
        const int n = far_segments(segments, true);
        const float half = 0.5f * thickness;
        map_draw::disc(dl, c, radius - 0.5f + half, outline, n);
        map_draw::flat_disc(dl, c, radius - 0.5f - half, card, n);
        return;
    }
    map_draw::disc(dl, c, radius, card, segments);
    map_draw::ring(dl, c, radius, outline, segments, thickness);
}

void diagonal_cross(ImDrawList* dl, float cx, float cy, float half, uint32_t col, float thickness) {
    map_draw::line(dl, ImVec2(cx - half, cy - half), ImVec2(cx + half, cy + half), col, thickness);
    map_draw::line(dl, ImVec2(cx - half, cy + half), ImVec2(cx + half, cy - half), col, thickness);
}

bool has(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// What an environmental source's diamond holds, read from its label.
enum class EnvMark : uint8_t { Water, Forest, Other };

EnvMark env_mark(const SiteNode& site) {
    const std::string_view label = site.label;
    if (has(label, "AQUIFER") || has(label, "SPRING") || has(label, "RIVER") || has(label, "WATER")) return EnvMark::Water;
    if (has(label, "FOREST") || has(label, "WOOD") || has(label, "TIMBER") || has(label, "BRUSH")) return EnvMark::Forest;
    return EnvMark::Other;
}

void env_glyph(ImDrawList* dl, const ThemePalette& pal, EnvMark mark, float cx, float cy, float R) {
    const ImVec2 top(cx, cy - 1.08f * R), right(cx + 1.08f * R, cy), bottom(cx, cy + 1.08f * R), left(cx - 1.08f * R, cy);
    dl->AddQuadFilled(top, right, bottom, left, pal.card);
    dl->AddQuad(top, right, bottom, left, pal.good, 1.8f);
    if (mark == EnvMark::Water) {
        map_draw::ring(dl, ImVec2(cx, cy - 1.0f), 0.36f * R, pal.info, 12, 1.5f);
        map_draw::line(dl, ImVec2(cx - 0.45f * R, cy + 0.32f * R), ImVec2(cx + 0.45f * R, cy + 0.32f * R), pal.info, 1.6f);
    } else if (mark == EnvMark::Forest) {
        dl->AddTriangleFilled(ImVec2(cx, cy - 0.62f * R), ImVec2(cx - 0.48f * R, cy + 0.25f * R),
                              ImVec2(cx + 0.48f * R, cy + 0.25f * R), pal.good);
        map_draw::line(dl, ImVec2(cx, cy + 0.25f * R), ImVec2(cx, cy + 0.6f * R), pal.good, 1.8f);
    } else {
        diagonal_cross(dl, cx, cy, 0.42f * R, pal.accent, 1.8f);
    }
}

// A stock: its face, and around it the arc of how full it is.
void stock_face(ImDrawList* dl, const ThemePalette& pal, ImVec2 c, float R, uint32_t B, bool plain) {
    body(dl, c, R, 8, pal.card, B, 1.8f, plain);
    map_draw::ring(dl, c, 0.48f * R, pal.info, far_segments(16, plain), 1.4f);
    dl->PathArcTo(c, 0.48f * R, 0.5f * kPi, 1.5f * kPi, plain ? 6 : 10);   // straight down through west to straight up
    dl->PathFillConvex(pal.info);
}

void stock_fill(ImDrawList* dl, const ThemePalette& pal, const SiteState& site, ImVec2 c, float R, bool plain) {
    const float fill = site.stock / std::max(site.capacity, 1.0f);
    if (std::isfinite(fill) && std::clamp(fill, 0.0f, 1.0f) > 0.01f) {
        if (plain) {
            draw_far_clockwise_arc(dl, c, R + 2.8f, std::clamp(fill, 0.0f, 1.0f), pal.info, kFarRoundSegments, 2.4f);
        } else {
            draw_clockwise_arc(dl, c, R + 2.8f, std::clamp(fill, 0.0f, 1.0f), pal.info, 20, 2.4f);
        }
    }
}

void compass_glyph(ImDrawList* dl, const ThemePalette& pal, float cx, float cy, float R, uint32_t B, uint32_t A,
                   bool plain) {
    body(dl, ImVec2(cx, cy), R, 16, pal.card, B, 1.8f, plain);
    const float t = 0.78f * R, w = 0.24f * R;
    dl->AddTriangleFilled(ImVec2(cx, cy - t), ImVec2(cx - w, cy), ImVec2(cx + w, cy), pal.info);
    dl->AddTriangleFilled(ImVec2(cx, cy + t), ImVec2(cx - w, cy), ImVec2(cx + w, cy), A);
    dl->AddTriangleFilled(ImVec2(cx - t, cy), ImVec2(cx, cy - w), ImVec2(cx, cy + w), A);
    dl->AddTriangleFilled(ImVec2(cx + t, cy), ImVec2(cx, cy - w), ImVec2(cx, cy + w), A);
    map_draw::disc(dl, ImVec2(cx, cy), 2.0f, pal.paper);
}

void water_glyph(ImDrawList* dl, const ThemePalette& pal, float cx, float cy, float R, uint32_t B, bool plain) {
    const ImVec2 c(cx, cy);
    body(dl, c, R, 18, pal.card, B, 1.8f, plain);
    map_draw::ring(dl, c, 0.56f * R, pal.info, far_segments(14, plain), 1.4f);
    for (int k = 0; k < 6; ++k) {
        const float a = float(k) * kPi / 3.0f;
        map_draw::line(dl, c, ImVec2(cx + std::cos(a) * 0.7f * R, cy + std::sin(a) * 0.7f * R), pal.info, 1.4f);
    }
}

void forest_glyph(ImDrawList* dl, const ThemePalette& pal, float cx, float cy, float R, uint32_t B, uint32_t A,
                  bool plain) {
    body(dl, ImVec2(cx, cy), R, 6, pal.card, B, 1.8f, plain);
    map_draw::line(dl, ImVec2(cx, cy - 0.65f * R), ImVec2(cx, cy + 0.65f * R), A, 2.0f);
    const ImVec2 apex(cx, cy - 0.15f * R);
    dl->AddTriangleFilled(apex, ImVec2(cx - 0.58f * R, cy - 0.5f * R), ImVec2(cx - 0.58f * R, cy + 0.18f * R), pal.good);
    dl->AddTriangleFilled(apex, ImVec2(cx + 0.58f * R, cy + 0.18f * R), ImVec2(cx + 0.58f * R, cy - 0.5f * R), pal.good);
}

void class_glyph(ImDrawList* dl, const ThemePalette& pal, std::span<const PinBuffer> outputs, uint8_t process_class,
                 float cx, float cy, float R, uint32_t B, uint32_t A, bool plain) {
    const ImVec2 c(cx, cy);
    switch (process_class) {
    case 0: {   // extraction: a pick over a cross
        body(dl, c, R, 6, pal.card, B, 1.8f, plain);
        const float k = 0.52f * R;
        diagonal_cross(dl, cx, cy, k, A, 1.8f);
        map_draw::line(dl, ImVec2(cx - k, cy - k), ImVec2(cx - 0.35f * k, cy - 1.15f * k), B, 1.6f);
        map_draw::line(dl, ImVec2(cx + k, cy - k), ImVec2(cx + 0.35f * k, cy - 1.15f * k), B, 1.6f);
        break;
    }
    case 1: {   // thermal: coals under a flame
        body(dl, c, R, 16, pal.card, B, 1.8f, plain);
        const float k = 0.25f * R;
        for (int j = -1; j <= 1; ++j) {
            map_draw::ring(dl, ImVec2(cx + float(j) * 1.65f * k, cy + 0.18f * R), k, A, plain ? 6 : 10, 1.5f);
        }
        dl->AddTriangleFilled(ImVec2(cx, cy - 0.65f * R), ImVec2(cx - 0.3f * R, cy - 0.08f * R),
                              ImVec2(cx + 0.3f * R, cy - 0.08f * R), pal.bad);
        break;
    }
    case 2: {   // mechanical: a gear
        body(dl, c, R, 16, pal.card, B, 1.6f, plain);
        const float k = 0.52f * R;
        for (int j = 0; j < 8; ++j) {
            const float a = float(j) * kPi / 4.0f;
            const float ca = std::cos(a), sa = std::sin(a);
            map_draw::line(dl, ImVec2(cx + ca * 0.6f * k, cy + sa * 0.6f * k), ImVec2(cx + ca * 1.38f * k, cy + sa * 1.38f * k),
                        A, 2.2f);
        }
        map_draw::disc(dl, c, 0.85f * k, pal.card, plain ? 8 : 14);
        map_draw::ring(dl, c, 0.85f * k, B, plain ? 8 : 14, 1.6f);
        map_draw::disc(dl, c, 2.2f, A);
        break;
    }
    case 3: {   // vessel: a U with its contents
        body(dl, c, R, 14, pal.card, B, 1.8f, plain);
        const float k = 0.52f * R;
        const ImVec2 pts[4] = {ImVec2(cx - k, cy - 0.6f * k), ImVec2(cx - k, cy + 0.85f * k),
                               ImVec2(cx + k, cy + 0.85f * k), ImVec2(cx + k, cy - 0.6f * k)};
        dl->AddPolyline(pts, 4, A, 0, 1.8f);
        dl->AddRectFilled(ImVec2(cx - k + 1.5f, cy), ImVec2(cx + k - 1.5f, cy + 0.8f * k), with_alpha(pal.good, 0.75f));
        break;
    }
    case 4: {   // carrier: a double chevron pointing east
        body(dl, c, R, 14, pal.card, B, 1.8f, plain);
        const float k = 0.38f * R;
        map_draw::line(dl, ImVec2(cx - k, cy - k), ImVec2(cx, cy), A, 2.0f);
        map_draw::line(dl, ImVec2(cx - k, cy + k), ImVec2(cx, cy), A, 2.0f);
        map_draw::line(dl, ImVec2(cx, cy - k), ImVec2(cx + k, cy), A, 2.0f);
        map_draw::line(dl, ImVec2(cx, cy + k), ImVec2(cx + k, cy), A, 2.0f);
        break;
    }
    case 5: {   // signal: a knife switch, closed while the signal is on
        body(dl, c, R, 8, pal.card, B, 1.8f, plain);
        const float k = 0.48f * R;
        const ImVec2 l(cx - k, cy), rt(cx + k, cy);
        map_draw::disc(dl, l, 2.3f, B);
        map_draw::disc(dl, rt, 2.3f, B);
        if (outputs.empty() || outputs.front().signal) {
            map_draw::line(dl, l, rt, pal.good, 2.2f);
        } else {
            map_draw::line(dl, l, ImVec2(cx + 0.75f * k, cy - 0.85f * k), pal.bad, 2.2f);
        }
        break;
    }
    case 6: {   // care: a cross of two bars
        body(dl, c, R, 16, pal.card, B, 1.8f, plain);
        const float half = std::max(0.24f * R, 2.2f) * 0.5f;
        dl->AddRectFilled(ImVec2(cx - 0.55f * R, cy - half), ImVec2(cx + 0.55f * R, cy + half), pal.bad);
        dl->AddRectFilled(ImVec2(cx - half, cy - 0.55f * R), ImVec2(cx + half, cy + 0.55f * R), pal.bad);
        break;
    }
    default: {   // general: a roof on two posts
        body(dl, c, R, 6, pal.card, B, 1.8f, plain);
        const float k = 0.54f * R;
        dl->AddTriangleFilled(ImVec2(cx, cy - 1.05f * k), ImVec2(cx - 1.1f * k, cy - 0.1f * k),
                              ImVec2(cx + 1.1f * k, cy - 0.1f * k), A);
        dl->AddRectFilled(ImVec2(cx - 0.75f * k, cy - 0.1f * k), ImVec2(cx - 0.35f * k, cy + 0.85f * k), B);
        dl->AddRectFilled(ImVec2(cx + 0.35f * k, cy - 0.1f * k), ImVec2(cx + 0.75f * k, cy + 0.85f * k), B);
        map_draw::line(dl, ImVec2(cx - 0.95f * k, cy + 0.85f * k), ImVec2(cx + 0.95f * k, cy + 0.85f * k), B, 1.8f);
        break;
    }
    }
}

// The glyph a site wears: by its kind, its unit, or its role's process class.
struct SiteGlyph {
    enum Kind : uint8_t { Env, Stock, Compass, Water, Forest, Class } kind = Class;
    EnvMark mark = EnvMark::Other;   // Env
    uint8_t process_class = 7;       // Class: 0 to 6, 7 (or any other) the general role
    bool signal_on = true;           // Class 5: the knife switch closed
};

SiteGlyph site_glyph(const ColonyWorld* world, const SiteNode& site) {
    SiteGlyph g;
    if (site.kind == EndpointKind::ENV) {
        g.kind = SiteGlyph::Env;
        g.mark = env_mark(site);
        return g;
    }
    if (site.kind == EndpointKind::STOCK) {
        g.kind = SiteGlyph::Stock;
        return g;
    }
    // A role, or a site whose record is gone (drawn as a general role).
    const RoleSpec* role = world ? world->role_of(site) : nullptr;
    const std::string_view unit = role ? std::string_view(role->unit_code) : std::string_view();
    if (site.is_scout_or_lookout || unit == "SIG") {
        g.kind = SiteGlyph::Compass;
    } else if (unit == "WAT") {
        g.kind = SiteGlyph::Water;
    } else if (unit == "FOR") {
        g.kind = SiteGlyph::Forest;
    } else {
        g.process_class = role ? role->process_class : uint8_t(7);
        if (g.process_class == 5) {
            const std::span<const PinBuffer> outputs = world ? world->outputs_of(site.id) : std::span<const PinBuffer>();
            g.signal_on = outputs.empty() || outputs.front().signal;
        }
    }
    return g;
}

// The glyph drawn as shapes (a stock's fill arc apart).
void draw_glyph(ImDrawList* dl, const ThemePalette& pal, const SiteGlyph& g, float cx, float cy, float R, uint32_t B,
                uint32_t A, bool plain) {
    switch (g.kind) {
    case SiteGlyph::Env: env_glyph(dl, pal, g.mark, cx, cy, R); break;
    case SiteGlyph::Stock: stock_face(dl, pal, ImVec2(cx, cy), R, B, plain); break;
    case SiteGlyph::Compass: compass_glyph(dl, pal, cx, cy, R, B, A, plain); break;
    case SiteGlyph::Water: water_glyph(dl, pal, cx, cy, R, B, plain); break;
    case SiteGlyph::Forest: forest_glyph(dl, pal, cx, cy, R, B, A, plain); break;
    case SiteGlyph::Class: {
        PinBuffer off;
        off.signal = false;
        const std::span<const PinBuffer> outputs = g.signal_on ? std::span<const PinBuffer>() : std::span<const PinBuffer>(&off, 1);
        class_glyph(dl, pal, outputs, g.process_class, cx, cy, R, B, A, plain);
        break;
    }
    }
}

// ---- 5b. far sites' bodies and glyphs as pictures ----

// Every far glyph in each of the five colours a body takes (its status, or info when picked out),
// then the environmental sources' three, which keep their own colours.
constexpr int32_t kBodyColours = 5;
constexpr int32_t kColouredGlyphs = 13;   // stock, compass, water, forest, classes 0 to 7, the open switch
constexpr int32_t kEnvPictures = kColouredGlyphs * kBodyColours;
constexpr int32_t kFarPictures = kEnvPictures + 3;
static_assert(kFarPictures <= kSpriteCapacity);

uint32_t body_colour(const ThemePalette& pal, int32_t k) {
    const uint32_t colours[kBodyColours] = {pal.bad, pal.accent, pal.good, pal.ink, pal.info};
    return colours[k];
}

int32_t body_colour_index(const ThemePalette& pal, uint32_t c) {
    for (int32_t k = 0; k < kBodyColours; ++k) {
        if (body_colour(pal, k) == c) return k;
    }
    return -1;
}

int32_t coloured_glyph_index(const SiteGlyph& g) {
    switch (g.kind) {
    case SiteGlyph::Stock: return 0;
    case SiteGlyph::Compass: return 1;
    case SiteGlyph::Water: return 2;
    case SiteGlyph::Forest: return 3;
    case SiteGlyph::Env: return -1;
    case SiteGlyph::Class: break;
    }
    if (g.process_class == 5 && !g.signal_on) return 12;
    return 4 + std::min<int32_t>(g.process_class, 7);
}

// The picture of a glyph in a body colour; -1 for a colour no picture has.
int32_t far_picture_key(const SiteGlyph& g, int32_t colour) {
    if (g.kind == SiteGlyph::Env) return kEnvPictures + static_cast<int32_t>(g.mark);
    if (colour < 0) return -1;
    return coloured_glyph_index(g) * kBodyColours + colour;
}

SiteGlyph glyph_of_picture(int32_t key, int32_t& colour) {
    SiteGlyph g;
    colour = 0;
    if (key >= kEnvPictures) {
        g.kind = SiteGlyph::Env;
        g.mark = static_cast<EnvMark>(key - kEnvPictures);
        return g;
    }
    colour = key % kBodyColours;
    const int32_t shape = key / kBodyColours;
    const SiteGlyph::Kind kinds[4] = {SiteGlyph::Stock, SiteGlyph::Compass, SiteGlyph::Water, SiteGlyph::Forest};
    if (shape < 4) {
        g.kind = kinds[shape];
    } else if (shape == 12) {
        g.process_class = 5;
        g.signal_on = false;
    } else {
        g.process_class = static_cast<uint8_t>(shape - 4);
    }
    return g;
}

}  // namespace

void ControlRoomUI::prepare_far_sprites() {
    // A picture is as many pixels as the symbol covers on a frame of the display's own pixels; on
    // a denser frame it would be drawn magnified, so the shapes are drawn there.
    const ImVec2 fb_scale = ImGui::GetIO().DisplayFramebufferScale;
    if (fb_scale.x != 1.0f || fb_scale.y != 1.0f) {
        far_sprites.ready = false;
        far_sprites.failed = false;
        return;
    }
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    const ThemePalette& pal = palette();
    // What the pictures depend on: the colours they are painted in and the atlas they lie in.
    ContentDigest d;
    for (const uint32_t c : {pal.card, pal.paper, pal.ink, pal.accent, pal.info, pal.bad, pal.good}) d.add(c);
    d.add(atlas.TexPixelsRGBA32);
    d.add(atlas.TexID);
    d.add(atlas.TexWidth);
    d.add(atlas.TexHeight);
    d.add(layer_seam.upload_atlas != nullptr);
    if (d.value == far_sprites.painted_for && (far_sprites.ready || far_sprites.failed)) return;
    far_sprites.painted_for = d.value;
    far_sprites.ready = false;
    far_sprites.failed = true;
    const ImFontAtlasCustomRect* sheet = find_sprite_sheet(atlas);
    if (!layer_seam.upload_atlas || !sheet) return;
    const bool painted = far_sprites.paint(atlas, kFarPictures, [&pal](int32_t key, ImDrawList& list, ImVec2 c) {
        int32_t colour = 0;
        const SiteGlyph g = glyph_of_picture(key, colour);
        draw_glyph(&list, pal, g, c.x, c.y, kFarSiteRadius, body_colour(pal, colour), pal.accent, true);
    });
    if (!painted || !layer_seam.upload_atlas(layer_seam.context, sheet->X, sheet->Y, sheet->Width, sheet->Height)) return;
    far_sprites.ready = true;
    far_sprites.failed = false;
}

void ControlRoomUI::render_unit_distinctive_icon(ImDrawList* dl, const SiteNode& site, float cx, float cy, float radius,
                                                 uint32_t body_color, uint32_t accent_color) const {
    const ThemePalette& pal = palette();
    const float R = radius;
    const bool plain = zoom < kFarMapZoom;
    const SiteGlyph g = site_glyph(world, site);
    // Far away, the body and glyph as one picture where one is painted for them.
    const bool pictured = plain && R == kFarSiteRadius && accent_color == pal.accent && far_sprites.ready &&
                          far_sprites.draw(dl, far_picture_key(g, body_colour_index(pal, body_color)), ImVec2(cx, cy));
    if (!pictured) draw_glyph(dl, pal, g, cx, cy, R, body_color, accent_color, plain);
    if (g.kind == SiteGlyph::Stock) {
        stock_fill(dl, pal, world ? world->state_of(site.id) : SiteState{}, ImVec2(cx, cy), R, plain);
    }
}

// ---- 6. sites: rings, pips, badge and name ----

namespace {

uint32_t status_color(const ThemePalette& pal, const SiteNode& site, const SiteState& state) {
    if (!site.breaker_closed || !state.gate_open) return pal.bad;
    if (state.status.word == SiteWord::STARVED_IDLE || state.status.word == SiteWord::UNSTAFFED) return pal.accent;
    if (site.kind == EndpointKind::ROLE && site.built && !site.crew.empty()) return pal.good;
    return site.built ? pal.ink : pal.info;
}

uint32_t badge_color(const ThemePalette& pal, int32_t status_code) {
    if (status_code == -3) return pal.info;
    if (status_code == -2 || status_code == -4) return pal.accent;
    return pal.bad;
}

// A click on a site's status badge: the quick fix its status asks for.
void act_on_status_badge(ControlRoomUI& ui, int32_t site_index) {
    ColonyWorld* world = ui.world;
    if (!world || site_index < 0 || site_index >= static_cast<int32_t>(world->sites.size())) return;
    SiteNode& site = world->sites[static_cast<size_t>(site_index)];
    const int32_t code = std::as_const(*world).state_of(site_index).status_code;
    if (code == -4) {   // output not wired: start a wire from here
        ui.begin_wiring(site_index, -1, -1);
    } else if (code == -3) {   // under construction: finish it now
        world->finish_construction(site_index);
    } else if (code == -2) {   // unstaffed: assign one idle colonist
        const std::string tag = site.callsign;
        world->staff_site(site_index, +1);
        ui.show_toast("ASSIGNED +1 COLONIST TO [" + tag + "]", kToastSeconds);
    } else if (code >= 0) {   // lacking a good: pick a source to feed it
        ui.begin_wiring(-1, site_index, code);
        ui.show_toast("SELECT ANY GREEN-HIGHLIGHTED SOURCE ON THE MAP TO FEED [" + site.callsign + "]", kToastSeconds);
    }
}

}  // namespace

void ControlRoomUI::render_site_node(ImDrawList* dl, const SiteNode& site) {
    if (!world) return;
    const ThemePalette& pal = palette();
    const ImVec2 p = world_to_screen(site.x, site.y);
    const float R = std::clamp(0.54f * zoom, kFarSiteRadius, 19.5f);

    // 1. Culling: a site far outside the map is neither drawn nor hoverable.
    if (!finite2(p)) return;
    if (p.x < map_x - 80.0f || p.x > map_x + map_w + 80.0f || p.y < map_y - 80.0f || p.y > map_y + map_h + 80.0f) return;

    // 2. Hover.
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 mouse = io.MousePos;
    const float reach = R + 5.0f;
    const bool hovered = dist_sq(mouse, p) <= reach * reach;
    if (hovered) hovered_node = site.id;
    const bool selected = selected_node == site.id;
    const bool highlighted = hovered || selected;
    const int32_t n_sites = static_cast<int32_t>(world->sites.size());

    // 3. Candidate ring while wiring: this site is a good partner for the wiring origin.
    const int32_t origin = wire_source_node >= 0 ? wire_source_node : wire_feed_target_node;
    if (wiring_mode && origin >= 0 && origin < n_sites && origin != site.id) {
        const SiteNode& o = world->sites[static_cast<size_t>(origin)];
        const EndpointRef here{site.kind, site.catalog_index};
        const EndpointRef there{o.kind, o.catalog_index};
        const ConnectionEval best = wire_feed_target_node >= 0 ? world->catalog.evaluate_connection(here, there)
                                                                : world->catalog.evaluate_connection(there, here);
        const bool carries_wanted = wire_target_pin >= 0 && best.good == wire_target_pin;
        if (carries_wanted || best.tier == CompatTier::CANONICAL_BLUEPRINT || best.tier == CompatTier::EXACT_COMMODITY) {
            map_draw::ring(dl, p, R + 5.5f + 2.5f * std::sin(6.0f * anim_clock), pal.good, 20, 2.5f);
        }
    }

    // 4. Under construction: a dashed ring and the progress arc.
    if (!site.built) {
        draw_dashed_circle(dl, p, R + 2.0f, pal.info, 2.0f, 16);
        draw_clockwise_arc(dl, p, R + 4.5f, std::clamp(site.build_progress, 0.0f, 1.0f), pal.accent, 20, 2.8f);
    }

    // 5, 6. Status colour and highlight.
    const SiteState& state = std::as_const(*world).state_of(site.id);
    const uint32_t status = status_color(pal, site, state);
    if (highlighted) {
        map_draw::ring(dl, p, R + 4.5f, with_alpha(pal.info, 0.85f), 20, 2.0f);
        if (site.is_scout_or_lookout || selected) {
            draw_dashed_circle(dl, p, site.reveal_radius * zoom, with_alpha(pal.info, 0.28f), 1.1f, 36);
        }
    }

    // 7. Body and glyph.
    render_unit_distinctive_icon(dl, site, p.x, p.y, R, highlighted ? pal.info : status, pal.accent);

    const RoleSpec* role = site.kind == EndpointKind::ROLE ? world->role_of(site) : nullptr;

    // 8. Working arc: sweeps once per game hour, each site offset by its id.
    if (role && site.built && !site.crew.empty() && state.status.word == SiteWord::OPERATIONAL) {
        const float sweep = std::fmod(float(site.id) * 0.19f + hour_progress, 1.0f);
        if (zoom < kFarMapZoom) {
            draw_far_clockwise_arc(dl, p, R + 2.5f, sweep, with_alpha(pal.good, 0.78f), kFarRoundSegments, 2.0f);
        } else {
            draw_clockwise_arc(dl, p, R + 2.5f, sweep, with_alpha(pal.good, 0.78f), 18, 2.0f);
        }
    }

    // 9. Pin callouts: inputs on the left, outputs on the right.
    if (role && show_pin_callouts && zoom >= 18.0f) {
        const auto column = [&](size_t count, float x, uint32_t col) {
            const int n = static_cast<int>(std::min<size_t>(count, 3));
            for (int k = 0; k < n; ++k) {
                map_draw::disc(dl, ImVec2(x, p.y + (float(k) - float(n - 1) * 0.5f) * 5.5f), 2.2f, col);
            }
        };
        column(role->inputs.size(), p.x - R - 2.5f, pal.ink);
        column(role->outputs.size(), p.x + R + 2.5f, pal.accent);
    }

    // 10. Crew pips.
    if (site.kind == EndpointKind::ROLE && zoom >= 13.0f) {
        const int32_t crew = static_cast<int32_t>(std::min<size_t>(site.crew.size(), 5));
        const int32_t slots = std::clamp(std::max(site.crew_target, crew), 1, 5);
        const float y = p.y - R - 5.0f;
        for (int32_t k = 0; k < slots; ++k) {
            const ImVec2 q(p.x + (float(k) - float(slots - 1) * 0.5f) * 5.5f, y);
            if (k < crew) {
                map_draw::disc(dl, q, 2.2f, pal.good);
            } else {
                map_draw::ring(dl, q, 2.2f, pal.accent, 8, 1.2f);
            }
        }
    }

    // 11. Status badge, which answers a click.
    const std::string tag = in_main_menu || zoom < 13.0f ? std::string() : world->status_tag(site.id);
    if (!tag.empty()) {
        const ImVec2 ts = text_size(tag);
        const ImVec2 b0(p.x - ts.x / 2.0f - 4.0f, p.y - R - ts.y - 11.0f);
        const ImVec2 b1(p.x + ts.x / 2.0f + 4.0f, p.y - R - 9.0f);
        const uint32_t col = badge_color(pal, state.status_code);
        const bool badge_hovered = !wiring_mode && (hovered_node == -1 || hovered_node == site.id) &&
                                   mouse.x >= b0.x && mouse.x <= b1.x && mouse.y >= b0.y && mouse.y <= b1.y;
        dl->AddRectFilled(b0, b1, badge_hovered ? col : with_alpha(pal.card, 0.94f), 3.0f);
        dl->AddRect(b0, b1, col, 3.0f, 0, 1.4f);
        draw_text(dl, ImVec2(b0.x + 4.0f, b0.y + 1.0f), badge_hovered ? pal.paper : col, tag);
        if (badge_hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left, false) && !io.WantCaptureMouse &&
            site.id >= 0 && site.id < n_sites) {
            badge_took_click = true;
            act_on_status_badge(*this, site.id);
        }
    }

    // 12. Name.
    map_draw::draw_site_name(*this, dl, site, highlighted);
}

// The callsign below a site, and the start of its label up close or when it is picked out.
void map_draw::draw_site_name(const ControlRoomUI& ui, ImDrawList* dl, const SiteNode& site, bool highlighted) {
    if (!highlighted && ui.zoom < 11.0f) return;
    const ThemePalette& pal = ui.palette();
    const ImVec2 p = ui.world_to_screen(site.x, site.y);
    const float R = std::clamp(0.54f * ui.zoom, kFarSiteRadius, 19.5f);
    std::string name = site.callsign;
    if (highlighted || ui.zoom >= 24.0f) {
        name += ' ';
        name += first_chars(site.label, 14);
    }
    const ImVec2 ts = text_size(name);
    const ImVec2 tp(p.x - ts.x / 2.0f, p.y + R + 3.0f);
    const ImVec2 b0(tp.x - 3.0f, tp.y - 1.0f), b1(tp.x + ts.x + 3.0f, tp.y + ts.y + 1.0f);
    dl->AddRectFilled(b0, b1, with_alpha(pal.card, 0.9f), 2.0f);
    if (highlighted) dl->AddRect(b0, b1, pal.info, 2.0f, 0, 1.0f);
    draw_text(dl, tp, highlighted ? pal.info : pal.ink_strong, name);
}

}  // namespace colony
