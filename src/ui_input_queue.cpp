// The ordered queue of the window's input events (keys, characters, the mouse) and the rules by which each frame takes its share.
#include "ui_input_queue.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <vector>

namespace colony {

namespace {

// GLFW's numbering (the queue needs no windowing header).
constexpr int32_t kRelease = 0;
constexpr int32_t kPress = 1;
constexpr int32_t kModShift = 0x0001;
constexpr int32_t kModCapsLock = 0x0010;
constexpr int32_t kModNumLock = 0x0020;
constexpr int32_t kFirstModifierKey = 340;   // left shift
constexpr int32_t kLastModifierKey = 347;    // right super

bool is_modifier_key(int32_t key) { return key >= kFirstModifierKey && key <= kLastModifierKey; }

bool is_printing_key(int32_t key) {
    if (key < 0) return true;   // a key the library has no code for comes with its character
    if (key >= 32 && key <= 96) return true;       // space to grave accent: digits, letters, signs
    if (key == 161 || key == 162) return true;     // the two "world" keys of national layouts
    if (key >= 320 && key <= 334) return true;     // keypad digits, point and the four signs
    return key == 336;                             // keypad equals
}

}  // namespace

bool key_changes_meaning_of_text(int32_t key, int32_t mods) {
    if (is_modifier_key(key)) return false;
    if (!is_printing_key(key)) return true;
    // Shift and the two locks only choose the character; Ctrl, Alt or Super make it a command.
    return (mods & ~(kModShift | kModCapsLock | kModNumLock)) != 0;
}

bool text_field_being_edited() {
    const ImGuiID active = ImGui::GetActiveID();
    return active != 0 && ImGui::GetInputTextState(active) != nullptr;
}

WindowInputState window_input_state_between_frames(bool console_line_arriving) {
    WindowInputState state;
    state.text_field_has_keyboard = text_field_being_edited();
    state.text_field_arriving = console_line_arriving;
    return state;
}

void WindowInputQueue::push_key(int32_t key, int32_t scancode, int32_t action, int32_t mods) {
    WindowInputEvent e;
    e.kind = WindowInputEvent::Kind::Key;
    e.key = key;
    e.scancode = scancode;
    e.action = action;
    e.mods = mods;
    pending.push_back(e);
}

void WindowInputQueue::push_character(uint32_t codepoint) {
    WindowInputEvent e;
    e.kind = WindowInputEvent::Kind::Character;
    e.codepoint = codepoint;
    pending.push_back(e);
}

void WindowInputQueue::push_mouse_move(float x, float y) {
    WindowInputEvent e;
    e.kind = WindowInputEvent::Kind::MouseMove;
    e.x = x;
    e.y = y;
    pending.push_back(e);
}

void WindowInputQueue::push_mouse_button(int32_t button, int32_t action) {
    if (action != kRelease && action != kPress) return;
    WindowInputEvent e;
    e.kind = WindowInputEvent::Kind::MouseButton;
    e.button = button;
    e.action = action;
    pending.push_back(e);
}

void WindowInputQueue::push_wheel(float dx, float dy) {
    WindowInputEvent e;
    e.kind = WindowInputEvent::Kind::Wheel;
    e.x = dx;
    e.y = dy;
    pending.push_back(e);
}

namespace {

// What a frame has taken so far, to tell where its share ends.
struct FrameShare {
    bool typing = false;              // a text field has the keyboard or is taking it
    bool hold_for_arrival = false;    // the field takes it in this frame: meaningful keys and clicks wait
    bool characters = false;          // characters were taken
    bool pressed = false;             // a key press the library must see was taken
    bool moved_while_held = false;    // a mouse move was taken with a button down
    std::vector<int32_t> pressed_keys;    // their release waits for the next frame
    std::vector<int32_t> released_keys;   // their next press waits for the next frame

    static bool holds(const std::vector<int32_t>& keys, int32_t key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }
};

// How an event stands in the frame being filled.
enum class Fit { Take, TakeAndEnd, Wait, WaitForArrival };

Fit fit_key(FrameShare& f, const WindowInputEvent& e) {
    if (e.action == kRelease) {
        if (FrameShare::holds(f.pressed_keys, e.key)) return Fit::Wait;
        f.released_keys.push_back(e.key);
        return Fit::Take;
    }
    // Key repeats and the modifier keys pass as they come: the library makes its own repeats
    // from the time a key is held, and reads the modifiers with the next key.
    if (e.action != kPress || is_modifier_key(e.key)) return Fit::Take;
    const bool meaningful = key_changes_meaning_of_text(e.key, e.mods);
    // A letter pressed while a field has the keyboard is not seen as a key (its character is what
    // counts, and the game's keys are off), so typing is not slowed to one letter a frame.
    if (!meaningful && f.typing) return Fit::Take;
    if (FrameShare::holds(f.released_keys, e.key)) return Fit::Wait;
    if (meaningful) {
        if (f.characters || f.pressed) return Fit::Wait;
        if (f.hold_for_arrival) return Fit::WaitForArrival;
        f.pressed_keys.push_back(e.key);
        f.pressed = true;
        return Fit::TakeAndEnd;
    }
    if (f.pressed) return Fit::Wait;
    f.pressed_keys.push_back(e.key);
    f.pressed = true;
    return Fit::Take;
}

// A press or a release of a mouse button ends its frame, after the characters and key presses
// of an earlier one, and after the moves made with a button held: the library reads the buttons
// and the position as levels, so a drag whose moves and release shared a frame would be seen
// going up where it ended, never held where it went (a quick right flick a click, not a pan).
Fit fit_mouse_button(const FrameShare& f) {
    if (f.characters || f.pressed || f.moved_while_held) return Fit::Wait;
    if (f.hold_for_arrival) return Fit::WaitForArrival;
    return Fit::TakeAndEnd;
}

}  // namespace

size_t WindowInputQueue::hand_over_frame(const WindowInputState& state, const WindowInputSink& sink) {
    // A field taking the keyboard holds the meaningful keys and the clicks back for one frame,
    // never two in a row: a field that does not come after all cannot stall the input.
    FrameShare f;
    f.hold_for_arrival = state.text_field_arriving && !held_for_arrival;
    f.typing = state.text_field_has_keyboard || state.text_field_arriving;
    held_for_arrival = false;
    size_t handed = 0;
    while (!pending.empty()) {
        const WindowInputEvent e = pending.front();
        Fit fit = Fit::Take;
        switch (e.kind) {
            case WindowInputEvent::Kind::Character:
                f.characters = true;
                break;
            case WindowInputEvent::Kind::Key:
                fit = fit_key(f, e);
                break;
            case WindowInputEvent::Kind::MouseButton:
                fit = fit_mouse_button(f);
                break;
            case WindowInputEvent::Kind::MouseMove:
            case WindowInputEvent::Kind::Wheel:
                break;
        }
        if (fit == Fit::WaitForArrival) held_for_arrival = true;
        if (fit == Fit::Wait || fit == Fit::WaitForArrival) break;
        if (e.kind == WindowInputEvent::Kind::MouseMove) {
            mouse.position_known = true;
            mouse.x = e.x;
            mouse.y = e.y;
            f.moved_while_held = f.moved_while_held || mouse.any_down();
        } else if (e.kind == WindowInputEvent::Kind::MouseButton && e.button >= 0 && e.button < HandedMouse::kButtons) {
            mouse.down[e.button] = e.action == kPress;
        }
        sink(e);
        pending.pop_front();
        ++handed;
        if (fit == Fit::TakeAndEnd) break;
    }
    return handed;
}

void WindowInputQueue::apply_mouse(ImGuiIO& io) const {
    constexpr int n = std::min(HandedMouse::kButtons, int(IM_ARRAYSIZE(io.MouseDown)));
    for (int b = 0; b < n; ++b) io.MouseDown[b] = mouse.down[b];
    if (mouse.position_known) io.MousePos = ImVec2(mouse.x, mouse.y);
}

}  // namespace colony
