// Frame pacing where the display gives no vertical sync, and when a frame may be left undrawn: plain decisions the shell's frame loop follows.
#pragma once

namespace colony {

// Frames begin at least one refresh period apart. Where the swap waits for the display's
// vertical sync it has spaced them so already and nothing is slept; where it returns at once
// (no sync: a virtual machine, a remote desktop, Xvfb), the loop sleeps to the next period
// instead of drawing frames nobody sees.
struct FramePacer {
    double period_s = 1.0 / 60.0;
    double last_start_s = -1.0;   // when the frame now ending began (after its wait)

    // The display's refresh rate in Hz; unknown (0 or less) paces at 60.
    void set_refresh(int hz) { period_s = hz > 0 ? 1.0 / double(hz) : 1.0 / 60.0; }
    // Called once a frame has been swapped, at `now_s`: how long to sleep before the next begins
    // (0 when the frame took its period or longer).
    double wait_after_swap(double now_s) {
        if (last_start_s < 0.0) {
            last_start_s = now_s;
            return 0.0;
        }
        const double next = last_start_s + period_s;
        if (now_s >= next) {
            last_start_s = now_s;   // late: the next frame starts now, no debt is carried
            return 0.0;
        }
        last_start_s = next;
        return next - now_s;
    }
};

// What the loop knows of the window and the interface when it decides whether to draw.
struct RestFacts {
    bool iconified = false;
    bool focused = true;
    bool interface_moving = false;     // ControlRoomUI::wants_frames: time runs, or something moves
    int frames_since_input = 0;        // frames drawn since the last input event
};

// Frames drawn after an input before a still game may rest: the interface library settles
// hovers, popups and window sizes over a few frames.
inline constexpr int kFramesAfterInput = 8;
// While resting the loop wakes this often to keep the music going.
inline constexpr double kRestWakeSeconds = 0.1;

// Whether the loop waits for events instead of drawing this turn: while nothing moves (the game
// paused, no timer, nothing loading) and the window is minimised, or not focused, or has had no
// input for a few frames.
inline bool should_rest(const RestFacts& f) {
    if (f.interface_moving) return false;
    if (f.iconified || !f.focused) return true;
    return f.frames_since_input >= kFramesAfterInput;
}

}  // namespace colony
