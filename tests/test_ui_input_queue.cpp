// The window's input queue: which of the window's key, character and mouse events each frame takes, in order, and which wait.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "ui_input_queue.h"
#include "ui_keys.h"

namespace colony {
namespace {

constexpr int kCtrl = 0x0002;

// A drag of `button` all between two frames: a move to (100, 100), the press, ten moves east to
// x = 200, the release.
void push_quick_drag(WindowInputQueue& q, int button) {
    q.push_mouse_move(100.0f, 100.0f);
    q.push_mouse_button(button, 1);
    for (int k = 1; k <= 10; ++k) q.push_mouse_move(100.0f + 10.0f * float(k), 100.0f);
    q.push_mouse_button(button, 0);
}

// Queues what a keyboard and a mouse send for a script of words separated by spaces: a run of
// lower-case letters or digits is typed (each key's press, its character, its release); "<ret>",
// "<up>", "<left>", "<tab>", "<bs>" and "<f1>" are taps of those keys; "^l" is Ctrl+L; "_" a typed
// space; "<bs~>" Backspace held with two repeats; "<click>" a move and a left click; "<flick>" a
// quick right drag (a move, the press, ten moves, the release); "<wheel>" a step of the wheel.
void queue_script(WindowInputQueue& q, const std::string& script) {
    size_t i = 0;
    auto tap = [&q](int key, int mods = 0) {
        q.push_key(key, 0, 1, mods);
        q.push_key(key, 0, 0, mods);
    };
    while (i < script.size()) {
        const size_t end = script.find(' ', i) == std::string::npos ? script.size() : script.find(' ', i);
        const std::string word = script.substr(i, end - i);
        i = end + 1;
        if (word == "<ret>") {
            tap(keys::kEnter);
        } else if (word == "<up>") {
            tap(keys::kUp);
        } else if (word == "<left>") {
            tap(keys::kLeft);
        } else if (word == "<click>") {
            q.push_mouse_move(100.0f, 40.0f);
            q.push_mouse_button(0, 1);
            q.push_mouse_button(0, 0);
        } else if (word == "<flick>") {
            push_quick_drag(q, 1);
        } else if (word == "<wheel>") {
            q.push_wheel(0.0f, 1.0f);
        } else if (word == "<tab>") {
            tap(keys::kTab);
        } else if (word == "<bs>") {
            tap(keys::kBackspace);
        } else if (word == "<f1>") {
            tap(keys::kF1);
        } else if (word == "<bs~>") {
            q.push_key(keys::kBackspace, 0, 1, 0);
            q.push_key(keys::kBackspace, 0, 2, 0);
            q.push_key(keys::kBackspace, 0, 2, 0);
            q.push_key(keys::kBackspace, 0, 0, 0);
        } else if (word == "^l") {
            q.push_key(keys::kLeftControl, 0, 1, kCtrl);
            tap(keys::kL, kCtrl);
            q.push_key(keys::kLeftControl, 0, 0, 0);
        } else {
            for (const char c : word) {
                const char typed = c == '_' ? ' ' : c;
                const int key = std::toupper(static_cast<unsigned char>(typed));
                q.push_key(key, 0, 1, 0);
                q.push_character(static_cast<uint32_t>(typed));
                q.push_key(key, 0, 0, 0);
            }
        }
    }
}

std::string key_name(int key) {
    switch (key) {
        case keys::kEnter: return "ret";
        case keys::kUp: return "up";
        case keys::kLeft: return "left";
        case keys::kTab: return "tab";
        case keys::kBackspace: return "bs";
        case keys::kF1: return "f1";
        case keys::kLeftControl: return "ctrl";
        case keys::kSpace: return "space";
        default: return std::string(1, char(std::tolower(key)));
    }
}

// The frames' shares until the queue is empty: a character as itself ("_" a space), a press as
// "+key", a release as "-key", a repeat as "~key", a mouse move as "m", a button's press and
// release as "+m0" and "-m0", the wheel as "w"; frames apart by " | ", an empty share "()".
std::string frames_taken(WindowInputQueue& q, WindowInputState state) {
    std::string out;
    for (int frame = 0; frame < 50 && !q.empty(); ++frame) {
        std::string share;
        q.hand_over_frame(state, [&share](const WindowInputEvent& e) {
            if (!share.empty()) share += ' ';
            if (e.kind == WindowInputEvent::Kind::Character) {
                share += e.codepoint == ' ' ? '_' : char(e.codepoint);
            } else if (e.kind == WindowInputEvent::Kind::MouseMove) {
                share += "m";
            } else if (e.kind == WindowInputEvent::Kind::MouseButton) {
                share += (e.action == 1 ? "+m" : "-m") + std::to_string(e.button);
            } else if (e.kind == WindowInputEvent::Kind::Wheel) {
                share += "w";
            } else {
                share += (e.action == 1 ? "+" : e.action == 0 ? "-" : "~") + key_name(e.key);
            }
        });
        if (!out.empty()) out += " | ";
        out += share.empty() ? "()" : share;
    }
    return out;
}

TEST(WindowInputQueue, EachFrameTakesEventsInOrderUpToAKeyThatChangesTheirMeaning) {
    struct Case {
        const char* what;
        WindowInputState state;
        const char* script;
        const char* frames;
    };
    const WindowInputState typing{true, false};
    const WindowInputState on_the_map{false, false};
    const WindowInputState arriving{false, true};
    const Case cases[] = {
        {"Return goes alone: the letters before it in the frame before, those after in the next", typing,
         "ab <ret> cd <ret>", "+a a -a +b b -b | +ret | -ret +c c -c +d d -d | +ret | -ret"},
        {"Backspace and Tab among the letters", typing, "ab <bs> c <tab>",
         "+a a -a +b b -b | +bs | -bs +c c -c | +tab | -tab"},
        {"Ctrl+L is a command, Ctrl itself passes", typing, "x ^l", "+x x -x +ctrl | +l | -l -ctrl"},
        {"key repeats pass as they come", typing, "<bs~>", "+bs | ~bs ~bs -bs"},
        {"on the map one key press a frame, seen down for a frame", on_the_map, "t_e",
         "+t t | -t +space _ | -space +e e | -e"},
        {"F1 on the map, then the letters", on_the_map, "<f1> ab", "+f1 | -f1 +a a | -a +b b | -b"},
        {"a line taking the keyboard lets the letters in and holds Up back one frame", arriving, "<up> ab",
         "() | +up | -up +a a -a +b b -b"},
        // A key seen as a level is seen up between two presses, or the second is never seen.
        {"Backspace twice", typing, "abc <bs> <bs>", "+a a -a +b b -b +c c -c | +bs | -bs | +bs | -bs"},
        {"Left twice, then a letter", typing, "<left> <left> x", "+left | -left | +left | -left +x x -x"},
        {"Up twice", typing, "<up> <up>", "+up | -up | +up | -up"},
        {"a game key twice on the map", on_the_map, "ee", "+e e | -e | +e e | -e"},
        {"a letter twice in the line goes at once", typing, "ee", "+e e -e +e e -e"},
        // A click lands after the keys typed before it and before those typed after it.
        {"a click after Return and the next letters", typing, "ab <ret> cd <click> ef",
         "+a a -a +b b -b | +ret | -ret +c c -c +d d -d m | +m0 | -m0 | +e e -e +f f -f"},
        {"a click on the map after a game key", on_the_map, "t <click> <wheel> e", "+t t | -t m +m0 | -m0 | w +e e | -e"},
        {"a line taking the keyboard holds a click back one frame", arriving, "<click> ab",
         "m | +m0 | () | -m0 | +a a -a +b b -b"},
        // A drag's moves are handed over held, its release after them.
        {"a quick drag, then a click and a game key", on_the_map, "<flick> <click> e",
         "m +m1 | m m m m m m m m m m | -m1 | m +m0 | -m0 | +e e | -e"},
        {"letters typed after a quick drag", typing, "<flick> ab", "m +m1 | m m m m m m m m m m | -m1 | +a a -a +b b -b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowInputQueue q;
        queue_script(q, c.script);
        EXPECT_EQ(frames_taken(q, c.state), c.frames);
    }
}

// The mouse as the library reads it after each frame of a quick drag: down where it was pressed,
// held where it moved, up where it ended, whichever button drags.
TEST(WindowInputQueue, AQuickDragIsSeenHeldWhereItMovedBeforeItsRelease) {
    struct Level {
        bool down;
        float x;
    };
    const Level expected[] = {{true, 100.0f}, {true, 200.0f}, {false, 200.0f}};
    for (const int button : {0, 1, 2}) {
        SCOPED_TRACE(button);
        WindowInputQueue q;
        push_quick_drag(q, button);
        for (const Level& level : expected) {
            q.hand_over_frame(WindowInputState{}, [](const WindowInputEvent&) {});
            EXPECT_EQ(q.mouse.down[button], level.down);
            EXPECT_FLOAT_EQ(q.mouse.x, level.x);
        }
        EXPECT_TRUE(q.empty());
    }
}

TEST(WindowInputQueue, WhichKeysChangeTheMeaningOfText) {
    for (const int key : {int('A'), int('Z'), int('0'), int('/'), int('`'), keys::kSpace, 320, 334, -1}) {
        EXPECT_FALSE(key_changes_meaning_of_text(key, 0)) << key;
        EXPECT_FALSE(key_changes_meaning_of_text(key, 0x0001 | 0x0010)) << key;   // Shift, Caps Lock
        EXPECT_TRUE(key_changes_meaning_of_text(key, kCtrl)) << key;
    }
    for (const int key : {keys::kEnter, keys::kKeypadEnter, keys::kTab, keys::kEscape, keys::kBackspace,
                          keys::kDelete, keys::kLeft, keys::kUp, keys::kHome, keys::kF1, keys::kF12}) {
        EXPECT_TRUE(key_changes_meaning_of_text(key, 0)) << key;
    }
    for (const int key : {keys::kLeftShift, keys::kLeftControl, keys::kRightShift}) {
        EXPECT_FALSE(key_changes_meaning_of_text(key, 0)) << key;
    }
}

}  // namespace
}  // namespace colony
