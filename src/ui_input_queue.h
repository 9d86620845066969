// The window's key and character events kept in arrival order and handed to the interface library a frame's worth at a time, so that typed text keeps its order whatever the frame time.
#pragma once

// The library (1.86) takes a frame's key presses and characters together: a text field inserts
// all of the frame's characters first and acts on Return, Backspace, Tab or an arrow after them,
// so "status", Return, "h" typed within one frame would run "statush". And a field that takes the
// keyboard in a frame ignores that frame's keys. So the shell's key and character callbacks only
// queue their events; before each frame the queue hands over events in order up to a point where
// the order would be lost:
//   - a key that changes what the characters around it mean (Return, Tab, Escape, the arrows,
//     Backspace, F1, any key with Ctrl, Alt or Super...) goes in a frame of its own: the
//     characters typed before it go in the frame before, those typed after it in the next;
//   - the press and the release of a key the library must see never share a frame (it samples
//     whether a key is down once a frame, so a tap inside one frame would never be seen): a
//     meaningful key, and any key while no text field has the keyboard (the game's keys);
//   - while no text field has the keyboard, one key press a frame (a game key or the key that
//     opens the console's line; the letters typed after it are then the line's); while one has
//     it, the letters go as fast as they come;
//   - while a text field is just taking the keyboard, the keys that change what the characters
//     mean wait for the next frame (the field ignores them in the frame it takes the keyboard).
// Nothing is dropped: what a frame does not take waits at the front of the queue.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

namespace colony {

struct TypedInputEvent {
    enum class Kind : uint8_t { Key, Character };
    Kind kind = Kind::Key;
    int32_t key = -1;          // GLFW key code (-1 unknown)
    int32_t scancode = 0;
    int32_t action = 0;        // 0 release, 1 press, 2 repeat (GLFW's numbering)
    int32_t mods = 0;          // GLFW modifier bits
    uint32_t codepoint = 0;    // a character's Unicode code point
};

// What the frame about to begin knows of the keyboard's owner.
struct TypedInputState {
    bool text_field_has_keyboard = false;   // a text field was being edited at the end of the last frame
    bool text_field_arriving = false;       // a text field takes the keyboard in the coming frame
};

// The events a frame hands over, in order, to whoever feeds the library.
using TypedInputSink = std::function<void(const TypedInputEvent&)>;

struct TypedInputQueue {
    std::deque<TypedInputEvent> pending;
    bool held_for_arrival = false;   // the last frame held keys back for a field taking the keyboard

    void push_key(int32_t key, int32_t scancode, int32_t action, int32_t mods);
    void push_character(uint32_t codepoint);

    // Hands over the events of the coming frame (see above); returns how many.
    size_t hand_over_frame(const TypedInputState& state, const TypedInputSink& sink);

    bool empty() const { return pending.empty(); }
};

// Read from the library between two frames: whether a text field is being edited, and (told by
// the console, whose line is given the keyboard by code) whether one takes it in the coming frame.
TypedInputState typed_input_state_between_frames(bool console_line_arriving);

// Whether a key's press changes what the characters typed around it mean: every key but the
// printing keys (letters, digits, punctuation, space, the keypad's digits and signs) and the
// modifier keys themselves; a printing key too when Ctrl, Alt or Super is held with it.
bool key_changes_meaning_of_text(int32_t key, int32_t mods);

}  // namespace colony
