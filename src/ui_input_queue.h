// The window's input events (keys, characters, the mouse) kept in arrival order and handed to the interface library a frame's worth at a time, so that what the player does keeps its order whatever the frame time.
#pragma once

// The library (1.86) has no queue of input events: it reads the keys, the mouse buttons and the
// mouse position as levels once a frame, and takes a frame's characters together. A text field
// inserts all of the frame's characters first and acts on Return, Backspace, Tab or an arrow
// after them, so "status", Return, "h" typed within one frame would run "statush"; a key
// released and pressed again within one frame stays down, so its second press is never seen; a
// click that reaches the library while typed keys still wait takes the keyboard from the line
// before its Return arrives. And a field that takes the keyboard in a frame ignores that frame's
// keys. So the shell's window callbacks only queue their events; before each frame the queue
// hands over events in order up to a point where the order would be lost:
//   - a key that changes what the characters around it mean (Return, Tab, Escape, the arrows,
//     Backspace, F1, any key with Ctrl, Alt or Super...) goes in a frame of its own: the
//     characters typed before it go in the frame before, those typed after it in the next;
//   - so does each press and each release of a mouse button: the characters and key presses
//     before it reach the library a frame earlier, the moves and keys after it a frame later;
//     and the moves made while a button is held reach it a frame before the next press or
//     release (a drag whose press, moves and release all come between two frames is seen in
//     three: down where it was pressed, held where it moved, up where it ended);
//   - a key the library must see (a meaningful key, and any key while no text field has the
//     keyboard: the game's keys) is seen down for a frame and up for a frame: its press and its
//     release never share a frame, nor its release and its next press;
//   - while no text field has the keyboard, one key press a frame (a game key or the key that
//     opens the console's line; the letters typed after it are then the line's); while one has
//     it, the letters go as fast as they come;
//   - while a text field is just taking the keyboard, the keys that change what the characters
//     mean and the mouse buttons wait for the next frame (the field ignores keys in the frame it
//     takes the keyboard, and a click then would take it away again).
// Mouse moves and the wheel pass as they come, between the events around them. Nothing is
// dropped: what a frame does not take waits at the front of the queue.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

struct ImGuiIO;

namespace colony {

struct WindowInputEvent {
    enum class Kind : uint8_t { Key, Character, MouseMove, MouseButton, Wheel };
    Kind kind = Kind::Key;
    int32_t key = -1;          // Key: GLFW key code (-1 unknown)
    int32_t scancode = 0;
    int32_t action = 0;        // Key, MouseButton: 0 release, 1 press, 2 repeat (GLFW's numbering)
    int32_t mods = 0;          // Key: GLFW modifier bits
    uint32_t codepoint = 0;    // Character: its Unicode code point
    int32_t button = 0;        // MouseButton: 0 left, 1 right, 2 middle, up to 4
    float x = 0.0f;            // MouseMove: window position, px (-FLT_MAX: the cursor left the
    float y = 0.0f;            // window); Wheel: horizontal and vertical steps
};

// What the frame about to begin knows of the keyboard's owner.
struct WindowInputState {
    bool text_field_has_keyboard = false;   // a text field was being edited at the end of the last frame
    bool text_field_arriving = false;       // a text field takes the keyboard in the coming frame
};

// The mouse as the events handed over so far leave it.
struct HandedMouse {
    static constexpr int kButtons = 5;
    bool position_known = false;   // a move was handed over (before the first, the platform's own)
    float x = 0.0f;                // window position, px; -FLT_MAX while outside the window
    float y = 0.0f;
    bool down[kButtons] = {};

    bool any_down() const {
        for (const bool d : down)
            if (d) return true;
        return false;
    }
};

// The events a frame hands over, in order, to whoever feeds the library.
using WindowInputSink = std::function<void(const WindowInputEvent&)>;

struct WindowInputQueue {
    std::deque<WindowInputEvent> pending;
    bool held_for_arrival = false;   // the last frame held keys back for a field taking the keyboard
    HandedMouse mouse;

    void push_key(int32_t key, int32_t scancode, int32_t action, int32_t mods);
    void push_character(uint32_t codepoint);
    void push_mouse_move(float x, float y);
    void push_mouse_button(int32_t button, int32_t action);
    void push_wheel(float dx, float dy);

    // Hands over the events of the coming frame (see above), following them in `mouse`; returns
    // how many.
    size_t hand_over_frame(const WindowInputState& state, const WindowInputSink& sink);

    // Puts the mouse the handed-over events leave into the library's IO: its buttons, and its
    // position once a move was handed over. The platform backend writes the live mouse at each of
    // its new frames, so this follows every one of them.
    void apply_mouse(ImGuiIO& io) const;

    bool empty() const { return pending.empty(); }
};

// Whether a text field of the library is being edited now. The library's own flag for it
// (io.WantTextInput) tells the frame before: in the frame after Escape or a click has ended the
// editing it still says so, and a game key pressed in that frame would reach nothing.
bool text_field_being_edited();

// Read from the library between two frames: whether a text field is being edited, and (told by
// the console, whose line is given the keyboard by code) whether one takes it in the coming frame.
WindowInputState window_input_state_between_frames(bool console_line_arriving);

// Whether a key's press changes what the characters typed around it mean: every key but the
// printing keys (letters, digits, punctuation, space, the keypad's digits and signs) and the
// modifier keys themselves; a printing key too when Ctrl, Alt or Super is held with it.
bool key_changes_meaning_of_text(int32_t key, int32_t mods);

}  // namespace colony
