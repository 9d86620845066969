// Headless interface harness: an ImGui context with no window or renderer that drives ControlRoomUI frame by frame.
#pragma once

// Sections:
//   1. the shipped catalog, loaded once per test process
//   2. a fresh temporary working directory per test
//   3. UiHarness: the world, the interface, frames and injected input
//   4. console transcripts
//   5. text on screen: where the last frame drew a text, clicks by the words shown
//   6. frames with a step of the test's own
//   7. items noted by the screens (ui_probe): a probe per test, clicks by item name

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app_ui.h"
#include "qlm_terminal.h"
#include "ui_keys.h"
#include "ui_probe.h"
#include "ui_setup.h"
#include "ui_theme.h"
#include "world.h"

namespace colony::testing {

// ---- 1. the shipped catalog ----

inline const char* kShippedCatalog = COLONY_SOURCE_DIR "/data/colony.tsv";

// Loaded once per process (loading it takes a while under the sanitizers) and copied into each
// test's world.
inline const Catalog& shipped_catalog() {
    static const Catalog catalog = [] {
        Catalog c;
        std::string error;
        if (!c.load_from_tsv(kShippedCatalog, &error)) {
            ADD_FAILURE() << "shipped catalog: " << error;
        }
        return c;
    }();
    return catalog;
}

// ---- 2. a fresh temporary working directory ----

// Makes a new empty folder the working directory for its lifetime (saves/, screenshots/ and
// imgui.ini of a test land there) and removes it afterwards.
struct TempWorkDir {
    std::filesystem::path previous;
    std::filesystem::path dir;

    TempWorkDir() {
        std::error_code ec;
        previous = std::filesystem::current_path(ec);
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = previous;
        std::string pattern = (base / "qlm_ui_test_XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data()) == nullptr) {
            ADD_FAILURE() << "cannot make a temporary folder in " << base;
            return;
        }
        dir = buf.data();
        std::filesystem::current_path(dir, ec);
    }
    ~TempWorkDir() {
        std::error_code ec;
        if (!previous.empty()) std::filesystem::current_path(previous, ec);
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;
};

// ---- 3. UiHarness ----

enum class HarnessGame { None, Sandbox, Campaign };

struct UiHarness {
    TempWorkDir cwd;
    ImGuiContext* context = nullptr;
    ColonyWorld world;
    std::unique_ptr<ControlRoomUI> ui;
    int32_t width = 1920;
    int32_t height = 1080;
    float dt = 1.0f / 60.0f;

    // A world with the shipped catalog and the given game, and an interface built on it as the
    // shell builds it. With `leave_menu` the main menu is closed as if the player had started a
    // game from it; otherwise the interface opens on the main menu, as at start-up.
    explicit UiHarness(HarnessGame game = HarnessGame::Sandbox, bool leave_menu = true) {
        // Music on SDL's silent device: tests never depend on a sound card or a sound server.
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        context = ImGui::CreateContext();
        ImGui::SetCurrentContext(context);
        configure_interface_io(false);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(float(width), float(height));
        io.DeltaTime = dt;
        io.Fonts->AddFontDefault();
        unsigned char* pixels = nullptr;
        int tw = 0, th = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &tw, &th);
        fill_key_map(io);
        // As the OpenGL 3 renderer backend declares on a 3.2+ context: draw lists may pass 65,536
        // vertices (the library splits their commands by vertex offset).
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        apply_base_style(1.0f);

        if (game != HarnessGame::None) {
            world.catalog = shipped_catalog();
            world.start_new_game(game == HarnessGame::Campaign ? GameMode::CAMPAIGN : GameMode::SANDBOX,
                                 kDefaultTerrainSeed, game == HarnessGame::Campaign ? 30 : 85, true);
        }
        ui = std::make_unique<ControlRoomUI>(&world);
        if (leave_menu) {
            ui->in_main_menu = false;
            ui->game_started = true;
        }
    }

    ~UiHarness() {
        ui.reset();
        ImGui::DestroyContext(context);
    }

    UiHarness(const UiHarness&) = delete;
    UiHarness& operator=(const UiHarness&) = delete;

    // The key map as the GLFW platform backend fills it.
    static void fill_key_map(ImGuiIO& io) {
        io.KeyMap[ImGuiKey_Tab] = keys::kTab;
        io.KeyMap[ImGuiKey_LeftArrow] = keys::kLeft;
        io.KeyMap[ImGuiKey_RightArrow] = keys::kRight;
        io.KeyMap[ImGuiKey_UpArrow] = keys::kUp;
        io.KeyMap[ImGuiKey_DownArrow] = keys::kDown;
        io.KeyMap[ImGuiKey_PageUp] = keys::kPageUp;
        io.KeyMap[ImGuiKey_PageDown] = keys::kPageDown;
        io.KeyMap[ImGuiKey_Home] = keys::kHome;
        io.KeyMap[ImGuiKey_End] = keys::kEnd;
        io.KeyMap[ImGuiKey_Insert] = keys::kInsert;
        io.KeyMap[ImGuiKey_Delete] = keys::kDelete;
        io.KeyMap[ImGuiKey_Backspace] = keys::kBackspace;
        io.KeyMap[ImGuiKey_Space] = keys::kSpace;
        io.KeyMap[ImGuiKey_Enter] = keys::kEnter;
        io.KeyMap[ImGuiKey_Escape] = keys::kEscape;
        io.KeyMap[ImGuiKey_KeyPadEnter] = keys::kKeypadEnter;
        io.KeyMap[ImGuiKey_A] = keys::kA;
        io.KeyMap[ImGuiKey_C] = keys::kC;
        io.KeyMap[ImGuiKey_V] = keys::kV;
        io.KeyMap[ImGuiKey_X] = keys::kX;
        io.KeyMap[ImGuiKey_Y] = keys::kY;
        io.KeyMap[ImGuiKey_Z] = keys::kZ;
    }

    ImGuiIO& io() { return ImGui::GetIO(); }

    // One frame: the library's new frame, the interface's update with `step` seconds (the
    // harness's dt when negative), the library's render. A step of 0 (the shell's map-only
    // frames) still gives the library a tiny positive time step, as it requires.
    void frame(float step = -1.0f) {
        ImGui::SetCurrentContext(context);
        float s = step < 0.0f ? dt : step;
        ImGuiIO& i = io();
        i.DisplaySize = ImVec2(float(width), float(height));
        i.DeltaTime = s > 0.0f ? s : 1e-4f;
        ImGui::NewFrame();
        ui->update_and_render(s, width, height);
        ImGui::Render();
        i.MouseWheel = 0.0f;
    }

    void frames(int n, float step = -1.0f) {
        for (int k = 0; k < n; ++k) frame(step);
    }

    // ---- keys ----
    void key_down(int key) { io().KeysDown[key] = true; sync_modifiers(); }
    void key_up(int key) { io().KeysDown[key] = false; sync_modifiers(); }
    // A press and release: one frame with the key down, one with it up.
    void tap(int key) {
        key_down(key);
        frame();
        key_up(key);
        frame();
    }
    // A press with Ctrl held (Ctrl+L and the like).
    void tap_ctrl(int key) {
        key_down(keys::kLeftControl);
        tap(key);
        key_up(keys::kLeftControl);
        frame();
    }
    void sync_modifiers() {
        ImGuiIO& i = io();
        i.KeyCtrl = i.KeysDown[keys::kLeftControl] || i.KeysDown[keys::kRightControl];
        i.KeyShift = i.KeysDown[keys::kLeftShift] || i.KeysDown[keys::kRightShift];
        i.KeyAlt = i.KeysDown[keys::kLeftAlt];
        i.KeySuper = i.KeysDown[keys::kLeftSuper];
    }
    // Characters typed into the focused text field, delivered in the next frame.
    void type(std::string_view utf8) {
        io().AddInputCharactersUTF8(std::string(utf8).c_str());
        frame();
    }

    // ---- mouse ----
    void mouse_move(float x, float y) {
        io().MousePos = ImVec2(x, y);
        frame();
    }
    // A click of `button` (0 left, 1 right, 2 middle) at (x, y) without movement.
    void click(float x, float y, int button = 0) {
        io().MousePos = ImVec2(x, y);
        frame();
        io().MouseDown[button] = true;
        frame();
        io().MouseDown[button] = false;
        frame();
    }
    // A drag of `button` from one point to another over `steps` frames.
    void drag(float x0, float y0, float x1, float y1, int button, int steps = 4) {
        io().MousePos = ImVec2(x0, y0);
        frame();
        io().MouseDown[button] = true;
        frame();
        for (int k = 1; k <= steps; ++k) {
            float t = float(k) / float(steps);
            io().MousePos = ImVec2(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
            frame();
        }
        io().MouseDown[button] = false;
        frame();
    }
    void wheel(float x, float y, float amount) {
        io().MousePos = ImVec2(x, y);
        io().MouseWheel = amount;
        frame();
    }

    // The screen position of a map tile position.
    ImVec2 screen_of(float x, float y) const { return ui->world_to_screen(x, y); }
};

// ---- 4. console transcripts ----

// The scrollback lines printed from `first` on, as texts.
inline std::vector<std::string> log_texts(const QLMTerminal& t, size_t first = 0) {
    std::vector<std::string> out;
    for (size_t i = first; i < t.log.size(); ++i) out.push_back(t.log[i].text);
    return out;
}

// Runs one typed line on an emptied scrollback and returns every line it printed, the echo
// included.
inline std::vector<std::string> run_line(QLMTerminal& t, std::string_view line) {
    t.clear();
    t.execute(line);
    return log_texts(t);
}

// ---- 5. text on screen ----
// Finds where a text was drawn in the last frame, so a test can click a button, a row, a tab or
// a checkbox by the words the player sees. The text is read back from the frame's draw lists:
// every glyph of the atlas's fonts is a quad whose texture corners name the glyph, and glyphs
// drawn one after another on a line, at the font's advance (plus whole blanks), make one string.
// This sees text drawn by widgets and text drawn straight on a draw list alike, but only what
// the frame actually drew, whole: a row the list clipped or cut at its edge, a closed popup or a
// tab not shown has no text. A character the font lacks reads as its fallback "?".
//
// Two lookups stand on that reader: find_text / click_text match within one drawn string, the
// topmost first; find_screen_texts / screen_has_text / click_drawn_text match a draw list's
// strings joined with their blanks removed (a text may run over a line wrap), every occurrence.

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

// A left click on the middle of a drawn text (a button, row, tab or checkbox label); false when
// the last frame drew no such text.
inline bool click_text(UiHarness& h, std::string_view needle, bool whole = false) {
    TextHit hit = find_text(needle, whole);
    if (!hit.found) return false;
    h.click(hit.centre().x, hit.centre().y);
    return true;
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

// Draws two frames (so that the layout has settled after the last change: the interface applies
// a new font scale after the library's frame has begun, so it shows one frame later), then clicks
// the centre of the n-th drawn occurrence of a text (a button's label clicks the button); false
// when the last of those frames did not draw it.
inline bool click_drawn_text(UiHarness& h, std::string_view text, size_t nth = 0) {
    h.frames(2);
    std::vector<TextHit> hits = find_screen_texts(text);
    if (hits.size() <= nth) return false;
    const ImVec2 c = hits[nth].centre();
    h.click(c.x, c.y);
    return true;
}

// ---- 6. frames with a step of the test's own ----

// One frame in which `before` runs right after the library's new frame and before the
// interface's update: what the map would do at the top level of the frame, such as opening a
// popup by name.
template <typename Before>
void frame_with(UiHarness& h, Before before) {
    ImGui::SetCurrentContext(h.context);
    ImGuiIO& i = h.io();
    i.DisplaySize = ImVec2(float(h.width), float(h.height));
    i.DeltaTime = h.dt;
    ImGui::NewFrame();
    before();
    h.ui->update_and_render(h.dt, h.width, h.height);
    ImGui::Render();
    i.MouseWheel = 0.0f;
}

// ---- 7. items noted by the screens ----

// Installs a probe for its lifetime: the screens note the rectangles of their clickable items
// (ui_probe.h), so a test can click them by name.
struct ProbeScope {
    ui_probe::Probe probe;
    ProbeScope() { ui_probe::install(&probe); }
    ~ProbeScope() { ui_probe::install(nullptr); }
    ProbeScope(const ProbeScope&) = delete;
    ProbeScope& operator=(const ProbeScope&) = delete;
    bool has(const std::string& name) const { return probe.has(name); }
    // Forgets what was noted, so the next frames show what is drawn now.
    void clear() { probe.items.clear(); }
};

// Clicks the centre of an item noted in an earlier frame (a failure when none was noted).
inline bool click_item(UiHarness& h, const ProbeScope& scope, const std::string& name, int button = 0) {
    auto it = scope.probe.items.find(name);
    if (it == scope.probe.items.end()) {
        ADD_FAILURE() << "no item noted as " << name;
        return false;
    }
    const ImVec2 c = it->second.centre();
    h.click(c.x, c.y, button);
    return true;
}

}  // namespace colony::testing
