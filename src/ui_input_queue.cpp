// The ordered queue of the window's key and character events and the rules by which each frame takes its share.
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

TypedInputState typed_input_state_between_frames(bool console_line_arriving) {
    TypedInputState state;
    const ImGuiID active = ImGui::GetActiveID();
    state.text_field_has_keyboard = active != 0 && ImGui::GetInputTextState(active) != nullptr;
    state.text_field_arriving = console_line_arriving;
    return state;
}

void TypedInputQueue::push_key(int32_t key, int32_t scancode, int32_t action, int32_t mods) {
    TypedInputEvent e;
    e.kind = TypedInputEvent::Kind::Key;
    e.key = key;
    e.scancode = scancode;
    e.action = action;
    e.mods = mods;
    pending.push_back(e);
}

void TypedInputQueue::push_character(uint32_t codepoint) {
    TypedInputEvent e;
    e.kind = TypedInputEvent::Kind::Character;
    e.codepoint = codepoint;
    pending.push_back(e);
}

size_t TypedInputQueue::hand_over_frame(const TypedInputState& state, const TypedInputSink& sink) {
    // A field taking the keyboard holds the meaningful keys back for one frame, never two in a
    // row: a field that does not come after all cannot stall the keyboard.
    const bool hold_meaningful_keys = state.text_field_arriving && !held_for_arrival;
    held_for_arrival = false;
    const bool typing = state.text_field_has_keyboard || state.text_field_arriving;
    // Keys pressed in this frame that the library must see down: their release waits for the
    // next frame. A letter pressed while a field has the keyboard is not among them (its
    // character is what counts, and the game's keys are off), so typing is not slowed to one
    // letter a frame.
    std::vector<int32_t> seen_down;
    bool characters = false;
    bool pressed = false;
    size_t handed = 0;
    while (!pending.empty()) {
        const TypedInputEvent e = pending.front();
        bool last = false;
        if (e.kind == TypedInputEvent::Kind::Character) {
            characters = true;
        } else if (e.action == kRelease) {
            if (std::find(seen_down.begin(), seen_down.end(), e.key) != seen_down.end()) break;
        } else if (e.action == kPress && !is_modifier_key(e.key)) {
            if (key_changes_meaning_of_text(e.key, e.mods)) {
                if (characters || pressed) break;
                if (hold_meaningful_keys) {
                    held_for_arrival = true;
                    break;
                }
                seen_down.push_back(e.key);
                pressed = true;
                last = true;
            } else if (!typing) {
                if (pressed) break;
                seen_down.push_back(e.key);
                pressed = true;
            }
        }
        // Key repeats and the modifier keys pass as they come: the library makes its own repeats
        // from the time a key is held, and reads the modifiers with the next key.
        sink(e);
        pending.pop_front();
        ++handed;
        if (last) break;
    }
    return handed;
}

}  // namespace colony
