// What a rendered frame cuts off: text past the edge of its window or widget, tabs hidden behind scroll arrows, numbers broken over two lines; and the game's own font for the headless frames that look for them.
#pragma once

// Sections:
//   1. the interface font in a headless context (the default font is narrower than the game's)
//   2. the audit: windows whose content runs past an edge they cannot scroll, glyphs cut by a
//      clip rectangle, tab bars too narrow for their tabs, numbers wrapped in two
//
// Text that is cut but can be scrolled into view (a list's rows at its top and bottom edge, a
// roster that scrolls sideways) is not a fault; neither is anything on the background and
// foreground draw lists (the map is a view onto a larger plane, and its labels run off its edge).

#include <imgui.h>
#include <imgui_internal.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "drawn_text.h"
#include "ui_setup.h"

namespace colony::testing {

// ---- 1. the interface font ----

// The game's font file: the project's own copy, else Debian's (fonts-croscore, a dependency of
// the build). Empty when neither is there.
inline std::vector<std::uint8_t> interface_font_bytes() {
    for (const char* path : {COLONY_SOURCE_DIR "/fonts/Cousine-Regular.ttf",
                             "/usr/share/fonts/truetype/croscore/Cousine-Regular.ttf"}) {
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!bytes.empty()) return bytes;
    }
    return {};
}

// Replaces the current context's fonts by the game's 13 px font, as the shell loads it; call it
// between frames. False (the fonts unchanged) when the font file is missing.
inline bool use_interface_font() {
    static const std::vector<std::uint8_t> bytes = interface_font_bytes();
    if (bytes.empty()) return false;
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    if (!add_interface_font(bytes, 1.0f)) return false;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    return true;
}

// ---- 2. the audit ----

struct LayoutFault {
    std::string window;   // the window's name ("##..." identifiers included)
    std::string what;     // what is cut, and how

    std::string describe() const { return window + ": " + what; }
};

namespace audit_detail {

inline std::string window_name(const ImGuiWindow* w) { return w ? std::string(w->Name) : std::string("?"); }

// The windows drawn in the last frame, by the draw list they drew into.
inline std::map<const ImDrawList*, ImGuiWindow*> drawn_windows() {
    std::map<const ImDrawList*, ImGuiWindow*> out;
    ImGuiContext& g = *ImGui::GetCurrentContext();
    for (ImGuiWindow* w : g.Windows) {
        if (w->Active && !w->Hidden) out[w->DrawList] = w;
    }
    return out;
}

// Content of a window that reaches past its inner rectangle on a side it cannot scroll.
inline void overflowing_windows(std::vector<LayoutFault>& out) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    for (ImGuiWindow* w : g.Windows) {
        if (!w->Active || w->Hidden || w->SkipItems || (w->Flags & ImGuiWindowFlags_Tooltip)) continue;
        const ImVec2 reach = w->DC.CursorMaxPos;
        const ImRect inner = w->InnerRect;
        if (!w->ScrollbarX && reach.x > inner.Max.x + 1.0f) {
            out.push_back({window_name(w), "content " + std::to_string(int(reach.x - inner.Max.x)) +
                                               " px wider than the window, which cannot scroll sideways"});
        }
        if (!w->ScrollbarY && reach.y > inner.Max.y + 1.0f) {
            out.push_back({window_name(w), "content " + std::to_string(int(reach.y - inner.Max.y)) +
                                               " px taller than the window, which cannot scroll"});
        }
    }
}

// Tab bars drawn in the last frame whose tabs do not all fit (some hide behind scroll arrows).
inline void crowded_tab_bars(std::vector<LayoutFault>& out) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    for (int i = 0; i < g.TabBars.GetBufSize(); ++i) {
        const ImGuiTabBar* bar = g.TabBars.GetByIndex(i);
        if (!bar || bar->PrevFrameVisible < g.FrameCount - 1) continue;
        if (bar->WidthAllTabs > bar->BarRect.GetWidth() + 0.5f) {
            out.push_back({"tab bar", std::to_string(bar->Tabs.Size) + " tabs need " +
                                          std::to_string(int(bar->WidthAllTabs)) + " px of " +
                                          std::to_string(int(bar->BarRect.GetWidth()))});
        }
    }
}

// Glyphs of the last frame cut by their clip rectangle: drawn reaching past it (clipped by the
// renderer) or already trimmed (the library cuts a label to its frame by trimming the glyph's
// quad, so its texture corners fall inside a glyph's). A glyph cut on a side its window scrolls
// is not counted.
inline void cut_glyphs(std::vector<LayoutFault>& out) {
    struct Glyph {
        ImVec2 uv0, uv1;
        unsigned codepoint;
    };
    std::vector<Glyph> glyphs;
    std::map<std::pair<std::pair<float, float>, std::pair<float, float>>, unsigned> exact;
    for (ImFont* font : ImGui::GetIO().Fonts->Fonts) {
        for (const ImFontGlyph& gl : font->Glyphs) {
            if (!gl.Visible) continue;
            glyphs.push_back({ImVec2(gl.U0, gl.V0), ImVec2(gl.U1, gl.V1), gl.Codepoint});
            exact[{{gl.U0, gl.V0}, {gl.U1, gl.V1}}] = gl.Codepoint;
        }
    }
    const auto windows = drawn_windows();
    ImDrawData* data = ImGui::GetDrawData();
    if (!data || !data->Valid) return;
    std::map<std::string, std::string> cut_by_window;   // the cut characters, a window at a time
    for (int li = 0; li < data->CmdListsCount; ++li) {
        const ImDrawList* dl = data->CmdLists[li];
        const auto it = windows.find(dl);
        if (it == windows.end()) continue;
        const ImGuiWindow* w = it->second;
        for (const ImDrawCmd& cmd : dl->CmdBuffer) {
            if (cmd.UserCallback) continue;
            const ImDrawIdx* idx = dl->IdxBuffer.Data + cmd.IdxOffset;
            const ImDrawVert* vtx = dl->VtxBuffer.Data + cmd.VtxOffset;
            for (unsigned k = 0; k + 6 <= cmd.ElemCount;) {
                const unsigned i0 = idx[k];
                const bool quad = idx[k + 1] == i0 + 1 && idx[k + 2] == i0 + 2 && idx[k + 3] == i0 &&
                                  idx[k + 4] == i0 + 2 && idx[k + 5] == i0 + 3;
                if (!quad) {
                    k += 3;
                    continue;
                }
                k += 6;
                const ImVec2 uv0 = vtx[i0].uv, uv1 = vtx[i0 + 2].uv;
                const ImVec2 a = vtx[i0].pos, b = vtx[i0 + 2].pos;
                if (uv0.x == uv1.x || uv0.y == uv1.y) continue;   // a fill: no glyph
                unsigned cp = 0;
                bool cut_x = false, cut_y = false;
                const auto e = exact.find({{uv0.x, uv0.y}, {uv1.x, uv1.y}});
                if (e != exact.end()) {
                    cp = e->second;
                    cut_x = a.x < cmd.ClipRect.x - 0.5f || b.x > cmd.ClipRect.z + 0.5f;
                    cut_y = a.y < cmd.ClipRect.y - 0.5f || b.y > cmd.ClipRect.w + 0.5f;
                } else {
                    for (const Glyph& gl : glyphs) {
                        if (uv0.x >= gl.uv0.x && uv1.x <= gl.uv1.x && uv0.y >= gl.uv0.y && uv1.y <= gl.uv1.y) {
                            cp = gl.codepoint;
                            cut_x = uv0.x != gl.uv0.x || uv1.x != gl.uv1.x;
                            cut_y = uv0.y != gl.uv0.y || uv1.y != gl.uv1.y;
                            break;
                        }
                    }
                    if (cp == 0) continue;   // a texture quad of the atlas that is no glyph
                }
                if ((cut_x && !w->ScrollbarX) || (cut_y && !w->ScrollbarY)) {
                    char utf8[5] = {};
                    ImTextCharToUtf8(utf8, cp);
                    std::string& s = cut_by_window[window_name(w)];
                    if (s.size() < 40) s += utf8;
                }
            }
        }
    }
    for (const auto& [name, chars] : cut_by_window) out.push_back({name, "glyphs cut by their clip: \"" + chars + "\""});
}

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Numbers wrapped in two: a line of a wrapped text that ends inside a number ("1." then "40x")
// or that leaves a number's word behind ("Tier" then "7").
inline void split_numbers(std::vector<LayoutFault>& out) {
    const std::vector<ScreenText> texts = screen_texts();
    const auto windows = drawn_windows();
    ImDrawData* data = ImGui::GetDrawData();
    for (size_t i = 0; i + 1 < texts.size(); ++i) {
        const ScreenText& a = texts[i];
        const ScreenText& b = texts[i + 1];
        if (a.list != b.list || a.text.empty() || b.text.empty() || a.char_x.empty() || b.char_x.empty()) continue;
        const float line_h = a.bottom - a.top;
        const bool next_line = b.top > a.top + 0.5f * line_h && b.top < a.bottom + 0.5f * line_h;
        const bool same_start = std::fabs(b.char_x.front() - a.char_x.front()) < 1.0f;
        if (!next_line || !same_start || !is_digit(b.text.front())) continue;
        const char last = a.text.back();
        const bool cut_inside = last == '.' && a.text.size() >= 2 && is_digit(a.text[a.text.size() - 2]);
        const size_t blank = a.text.find_last_of(' ');
        const std::string last_word = blank == std::string::npos ? a.text : a.text.substr(blank + 1);
        // (a lone word over a number is a label, such as a table's column heading over its first cell)
        const bool word_left_behind = blank != std::string::npos && !last_word.empty() &&
                                      last_word.find_first_of(",;:|()[]") == std::string::npos &&
                                      (std::isupper(static_cast<unsigned char>(last_word.front())) != 0) &&
                                      std::isalpha(static_cast<unsigned char>(last)) != 0;
        if (!cut_inside && !word_left_behind) continue;
        const ImDrawList* dl = data && a.list < data->CmdListsCount ? data->CmdLists[a.list] : nullptr;
        const auto it = windows.find(dl);
        out.push_back({it == windows.end() ? std::string("?") : window_name(it->second),
                       "a number wrapped in two: \"" + a.text + "\" / \"" + b.text + "\""});
    }
}

}  // namespace audit_detail

// Everything the last rendered frame cut off or broke, a fault a line.
inline std::vector<LayoutFault> layout_faults() {
    std::vector<LayoutFault> out;
    audit_detail::overflowing_windows(out);
    audit_detail::crowded_tab_bars(out);
    audit_detail::cut_glyphs(out);
    audit_detail::split_numbers(out);
    return out;
}

inline std::string describe(const std::vector<LayoutFault>& faults) {
    std::string s;
    for (const LayoutFault& f : faults) s += "  " + f.describe() + "\n";
    return s;
}

}  // namespace colony::testing
