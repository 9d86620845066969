// Drives the console's views headlessly on their own: the docked panel in a host window where the bottom strip keeps it, or the full-screen command centre.
#pragma once

// The console's tests do not wait for the rest of the interface: each frame applies the theme's
// style and draws only the console, as the interface's frame would (the docked panel while not
// full screen, the command centre while it is), with input injected as in the harness.
// Sections:
//   1. the driver: frames, keys, typing, clicks
//   2. the window's input as the shell takes it: queued, handed over a frame at a time
//   3. looking into the last frame: windows, their vertex colours, the text drawn

#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "ui_harness.h"
#include "window_input.h"

namespace colony::testing {

// ---- 1. the driver ----

struct ConsoleViews {
    UiHarness h;
    QLMTerminal& t;
    // Where the bottom strip would hand the docked panel its rectangle.
    ImVec2 dock_pos = ImVec2(420.0f, 860.0f);
    ImVec2 dock_size = ImVec2(1060.0f, 210.0f);
    std::string drawn_text;   // every text the last frame drew (the library's log of it)

    explicit ConsoleViews(HarnessGame game = HarnessGame::Sandbox) : h(game), t(h.ui->terminal) {
        // The text of a frame is captured through the library's log, which hands it over as
        // clipboard text (the context's own fields are not read: their layout in the packaged
        // library differs from the header past the widget state).
        ImGuiIO& io = ImGui::GetIO();
        io.ClipboardUserData = this;
        io.SetClipboardTextFn = [](void* self, const char* text) {
            static_cast<ConsoleViews*>(self)->drawn_text = text ? text : "";
        };
    }
    ConsoleViews(const ConsoleViews&) = delete;
    ConsoleViews& operator=(const ConsoleViews&) = delete;

    void frame() {
        ImGui::SetCurrentContext(h.context);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(float(h.width), float(h.height));
        io.DeltaTime = h.dt;
        apply_theme_style(h.ui->theme);
        ImGui::NewFrame();
        drawn_text.clear();
        ImGui::LogToClipboard();
        if (t.fullscreen) {
            t.render_fullscreen(float(h.width), float(h.height));
        } else {
            ImGui::SetNextWindowPos(ImVec2(0.0f, dock_pos.y - 8.0f));
            ImGui::SetNextWindowSize(ImVec2(float(h.width), float(h.height) - dock_pos.y + 8.0f));
            ImGui::Begin("##TestStripHost", nullptr,
                         ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
            t.render_docked(dock_pos.x, dock_pos.y, dock_size.x, dock_size.y);
            ImGui::End();
        }
        ImGui::LogFinish();
        ImGui::Render();
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) frame();
    }

    // Asks for the input line's focus and lets it take it.
    void focus() {
        t.focus_input_requested = true;
        frames(2);
    }
    void tap(int key) {
        h.key_down(key);
        frame();
        h.key_up(key);
        frame();
    }
    void tap_ctrl(int key) {
        h.key_down(keys::kLeftControl);
        frame();
        tap(key);
        h.key_up(keys::kLeftControl);
        frame();
    }
    void type(std::string_view utf8) {
        ImGui::GetIO().AddInputCharactersUTF8(std::string(utf8).c_str());
        frame();
    }
    // Types a line and presses Enter.
    void enter(std::string_view line) {
        if (!line.empty()) type(line);
        tap(keys::kEnter);
    }
    void click(ImVec2 p) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = p;
        frame();
        io.MouseDown[0] = true;
        frame();
        io.MouseDown[0] = false;
        frame();
    }
    std::string line() const { return std::string(t.input_buf); }

    // ---- 2. the window's input as the shell takes it ----
    // Keys, characters and the mouse queued in arrival order; each frame takes its share first
    // (window_input.h).
    WindowInput window_input{h, t, [this] { frame(); }};

    void window_key(int key, int action = 1, int mods = 0) { window_input.key(key, action, mods); }
    void window_tap(int key, int mods = 0) { window_input.tap(key, mods); }
    void window_type(std::string_view text) { window_input.type(text); }
    void window_frame() { window_input.frame(); }
    void window_frames_until_taken() { window_input.frames_until_taken(); }
};

// ---- 3. looking into the last frame ----

// The window drawn in the last frame whose name holds `fragment` (child windows are named after
// their parents), or null. Only the window records' leading fields are read (name, position,
// size, scroll, draw list), whose layout matches the packaged library.
inline ImGuiWindow* find_drawn_window(std::string_view fragment) {
    for (ImGuiWindow* w : GImGui->Windows) {
        if (w->Active && std::string_view(w->Name).find(fragment) != std::string_view::npos) return w;
    }
    return nullptr;
}

// The colours of every vertex a window drew in the last frame.
inline std::set<ImU32> vertex_colors(const ImGuiWindow* w) {
    std::set<ImU32> out;
    if (w == nullptr || w->DrawList == nullptr) return out;
    for (const ImDrawVert& v : w->DrawList->VtxBuffer) out.insert(v.col);
    return out;
}

}  // namespace colony::testing
