// The window's input as the shell takes it, for headless frames: keys, characters and the mouse queued in arrival order and handed to the library a frame's share at a time.
#pragma once

// The events queue as the shell's window callbacks queue them (ui_input_queue.h); before each
// frame the share of that frame reaches the library as the shell hands it over: a key's state
// and the modifiers as the platform backend sets them, the characters, the wheel, and the mouse
// the handed-over events leave.

#include <imgui.h>

#include <cfloat>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "qlm_terminal.h"
#include "ui_harness.h"
#include "ui_input_queue.h"

namespace colony::testing {

struct WindowInput {
    UiHarness& h;
    const QLMTerminal& terminal;   // tells the queue when its line takes the keyboard
    std::function<void()> draw;    // one frame of what is under test
    WindowInputQueue queue;

    WindowInput(UiHarness& harness, const QLMTerminal& t, std::function<void()> draw_frame)
        : h(harness), terminal(t), draw(std::move(draw_frame)) {}

    void key(int k, int action = 1, int mods = 0) { queue.push_key(k, 0, action, mods); }
    // A key pressed and released at once, between two frames.
    void tap(int k, int mods = 0) {
        key(k, 1, mods);
        key(k, 0, mods);
    }
    // Text typed as a keyboard types it: each character's key pressed, its character, the key
    // released (the key codes of GLFW: a letter's capital, a digit or a sign its own code).
    void type(std::string_view text) {
        for (const char ch : text) {
            const int c = static_cast<unsigned char>(ch);
            const int k = (c >= 'a' && c <= 'z') ? c - 32 : (c >= 32 && c <= 96 ? c : -1);
            key(k, 1);
            queue.push_character(static_cast<uint32_t>(c));
            key(k, 0);
        }
    }
    void move(ImVec2 p) { queue.push_mouse_move(p.x, p.y); }
    // A move to p, a press and a release of the button, all at once.
    void click(ImVec2 p, int button = 0) {
        move(p);
        queue.push_mouse_button(button, 1);
        queue.push_mouse_button(button, 0);
    }
    void wheel(float dy) { queue.push_wheel(0.0f, dy); }

    // The coming frame's share, put into the library's IO, then the frame.
    void frame() {
        ImGui::SetCurrentContext(h.context);
        ImGuiIO& io = ImGui::GetIO();
        const WindowInputState state = window_input_state_between_frames(terminal.focus_arriving);
        queue.hand_over_frame(state, [this, &io](const WindowInputEvent& e) {
            if (e.kind == WindowInputEvent::Kind::Character) {
                io.AddInputCharacter(e.codepoint);
            } else if (e.kind == WindowInputEvent::Kind::Key && e.key >= 0 && e.key < IM_ARRAYSIZE(io.KeysDown) &&
                       e.action != 2) {
                io.KeysDown[e.key] = e.action == 1;
                h.sync_modifiers();
            } else if (e.kind == WindowInputEvent::Kind::Wheel) {
                io.MouseWheel += e.y;
            }
        });
        queue.apply_mouse(io);
        draw();
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) frame();
    }
    // Frames until the queue is empty and two more (a frame count of at most 1,000).
    void frames_until_taken() {
        for (int k = 0; k < 1000 && !queue.empty(); ++k) frame();
        frame();
        frame();
    }
};

}  // namespace colony::testing
