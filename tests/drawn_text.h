// Where the last rendered frame drew a text, read back from its draw lists: for the headless interface tests and the real-window scenarios alike.
#pragma once

// Finds where a text was drawn in the last frame, so a test can click a button, a row, a tab or
// a checkbox by the words the player sees. The text is read back from the frame's draw lists:
// every glyph of the atlas's fonts is a quad whose texture corners name the glyph, and glyphs
// drawn one after another on a line, at the font's advance (plus whole blanks), make one string.
// This sees text drawn by widgets and text drawn straight on a draw list alike, but only what
// the frame actually drew, whole: a row the list clipped or cut at its edge, a closed popup or a
// tab not shown has no text. A character the font lacks reads as its fallback "?".
//
// Two lookups stand on that reader: find_text matches within one drawn string, the topmost
// first; find_screen_texts / screen_has_text match a draw list's strings joined with their blanks
// removed (a text may run over a line wrap), every occurrence.

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace colony::testing {

struct ScreenText {
    std::string text;
    std::vector<float> char_x;   // left edge of each character
    float right = 0.0f;          // right edge of the last character
    float top = 0.0f;
    float bottom = 0.0f;
    int list = 0;                // index of its draw list; later lists lie on top
    ImU32 color = 0;             // colour of its first glyph
};

// Every string of the last rendered frame, in drawing order.
inline std::vector<ScreenText> screen_texts() {
    struct GlyphInfo {
        const ImFontGlyph* glyph;
        const ImFont* font;
    };
    // Glyphs by the texture coordinates of their two corners.
    std::map<std::pair<std::pair<float, float>, std::pair<float, float>>, GlyphInfo> by_corner;
    for (ImFont* font : ImGui::GetIO().Fonts->Fonts) {
        for (const ImFontGlyph& g : font->Glyphs) {
            if (g.Visible) by_corner[{{g.U0, g.V0}, {g.U1, g.V1}}] = GlyphInfo{&g, font};
        }
    }
    auto find_glyph = [&](ImVec2 uv0, ImVec2 uv1) -> const GlyphInfo* {
        auto it = by_corner.find({{uv0.x, uv0.y}, {uv1.x, uv1.y}});
        return it == by_corner.end() ? nullptr : &it->second;
    };

    std::vector<ScreenText> out;
    ImDrawData* data = ImGui::GetDrawData();
    if (!data || !data->Valid) return out;
    for (int li = 0; li < data->CmdListsCount; ++li) {
        const ImDrawList* dl = data->CmdLists[li];
        bool open = false;        // a string is being collected
        float pen_x = 0.0f;       // where the next glyph of the string would start
        float line_y = 0.0f;
        float blank = 0.0f;       // advance of a blank at the string's scale
        for (const ImDrawCmd& cmd : dl->CmdBuffer) {
            if (cmd.UserCallback) continue;
            const ImDrawIdx* idx = dl->IdxBuffer.Data + cmd.IdxOffset;
            const ImDrawVert* vtx = dl->VtxBuffer.Data + cmd.VtxOffset;
            for (unsigned k = 0; k + 6 <= cmd.ElemCount;) {
                const unsigned i0 = idx[k];
                const bool quad = idx[k + 1] == i0 + 1 && idx[k + 2] == i0 + 2 && idx[k + 3] == i0 &&
                                  idx[k + 4] == i0 + 2 && idx[k + 5] == i0 + 3;
                const GlyphInfo* gi = quad ? find_glyph(ImVec2(vtx[i0].uv.x, vtx[i0].uv.y),
                                                        ImVec2(vtx[i0 + 2].uv.x, vtx[i0 + 2].uv.y))
                                           : nullptr;
                if (!gi) {
                    k += 3;
                    continue;
                }
                k += 6;
                const ImFontGlyph& g = *gi->glyph;
                const ImVec2 a = vtx[i0].pos, b = vtx[i0 + 2].pos;
                // Only glyphs wholly inside their clip rectangle count: a line cut by a list's
                // edge is scrolled into view before it is clicked.
                if (a.x < cmd.ClipRect.x || b.x > cmd.ClipRect.z || a.y < cmd.ClipRect.y || b.y > cmd.ClipRect.w) {
                    open = false;
                    continue;
                }
                const float scale = (g.X1 - g.X0) != 0.0f ? (b.x - a.x) / (g.X1 - g.X0) : 1.0f;
                const float origin_x = a.x - g.X0 * scale;
                const float origin_y = a.y - g.Y0 * scale;
                const ImFontGlyph* space = gi->font->FindGlyphNoFallback(' ');
                const float space_adv = (space ? space->AdvanceX : gi->font->FallbackAdvanceX) * scale;
                int blanks = -1;
                if (open && std::fabs(origin_y - line_y) < 0.5f && space_adv > 0.0f) {
                    const float gap = origin_x - pen_x;
                    const float n = std::round(gap / space_adv);
                    if (n >= 0.0f && n <= 3.0f && std::fabs(gap - n * space_adv) < 0.26f) blanks = int(n);
                }
                if (blanks < 0) {
                    out.push_back(ScreenText{});
                    out.back().top = origin_y;
                    out.back().bottom = origin_y + gi->font->FontSize * scale;
                    out.back().list = li;
                    out.back().color = vtx[i0].col;
                    blank = space_adv;
                    blanks = 0;
                }
                ScreenText& s = out.back();
                for (int n = 0; n < blanks; ++n) {
                    s.char_x.push_back(pen_x + float(n) * blank);
                    s.text.push_back(' ');
                }
                char utf8[5] = {};
                ImTextCharToUtf8(utf8, g.Codepoint);
                for (const char* c = utf8; *c; ++c) {
                    s.char_x.push_back(origin_x);
                    s.text.push_back(*c);
                }
                pen_x = origin_x + g.AdvanceX * scale;
                s.right = pen_x;
                line_y = origin_y;
                open = true;
            }
        }
    }
    return out;
}

// Where a text was drawn: the rectangle of the matched characters.
struct TextHit {
    bool found = false;
    ImVec2 min;
    ImVec2 max;
    std::string line;   // the whole string it was found in
    ImU32 color = 0;    // colour of that string's first glyph
    ImVec2 centre() const { return ImVec2(0.5f * (min.x + max.x), 0.5f * (min.y + max.y)); }
};

// The rectangle of characters [at, at + n) of a drawn string.
inline TextHit text_hit(const ScreenText& s, size_t at, size_t n) {
    const size_t last = at + n - 1;
    TextHit hit;
    hit.found = true;
    hit.min = ImVec2(s.char_x[at], s.top);
    hit.max = ImVec2(last + 1 < s.char_x.size() ? s.char_x[last + 1] : s.right, s.bottom);
    hit.line = s.text;
    hit.color = s.color;
    return hit;
}

// The topmost occurrence of `needle` in the last frame; with `whole` only a string that is
// exactly `needle` counts.
inline TextHit find_text(std::string_view needle, bool whole = false) {
    if (needle.empty()) return TextHit{};
    std::vector<ScreenText> texts = screen_texts();
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
        const size_t at = whole ? (it->text == needle ? 0 : std::string::npos) : it->text.find(needle);
        if (at != std::string::npos) return text_hit(*it, at, needle.size());
    }
    return TextHit{};
}

// Every string of the last frame, one a line: the failure message of a text not found.
inline std::string all_screen_text() {
    std::string out;
    for (const ScreenText& s : screen_texts()) out += s.text + "\n";
    return out;
}

inline std::string without_blanks(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\t') out += c;
    return out;
}

// The strings of one draw list joined with their blanks removed, with where each character was
// drawn and the colour of the string it belongs to.
struct ListText {
    std::string text;
    std::vector<TextHit> chars;   // one a character of `text`
};

// The last frame's draw lists that drew text, in drawing order.
inline std::vector<ListText> screen_list_texts() {
    std::vector<ListText> lists;
    const std::vector<ScreenText> texts = screen_texts();
    for (size_t t = 0; t < texts.size(); ++t) {
        if (t == 0 || texts[t].list != texts[t - 1].list) lists.emplace_back();
        for (size_t c = 0; c < texts[t].text.size(); ++c) {
            if (texts[t].text[c] == ' ') continue;
            lists.back().text += texts[t].text[c];
            lists.back().chars.push_back(text_hit(texts[t], c, 1));
        }
    }
    return lists;
}

// Every occurrence of a text in the last frame, in drawing order, matched over each draw list's
// strings joined with their blanks removed: the box around its characters (over a wrap, the box
// around both lines' parts) and the colour of the string it starts in.
inline std::vector<TextHit> find_screen_texts(std::string_view text) {
    std::vector<TextHit> hits;
    const std::string needle = without_blanks(text);
    if (needle.empty()) return hits;
    for (const ListText& list : screen_list_texts()) {
        for (size_t at = list.text.find(needle); at != std::string::npos; at = list.text.find(needle, at + 1)) {
            TextHit hit = list.chars[at];
            for (size_t k = at + 1; k < at + needle.size(); ++k) {
                const TextHit& part = list.chars[k];
                hit.min = ImVec2(std::min(hit.min.x, part.min.x), std::min(hit.min.y, part.min.y));
                hit.max = ImVec2(std::max(hit.max.x, part.max.x), std::max(hit.max.y, part.max.y));
            }
            hits.push_back(hit);
        }
    }
    return hits;
}

// Whether the last frame drew the text (blanks ignored; it may run over a line wrap).
inline bool screen_has_text(std::string_view text) { return !find_screen_texts(text).empty(); }

}  // namespace colony::testing
