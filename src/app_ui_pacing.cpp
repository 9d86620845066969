// Pacing of simulated time against real time: the hour accumulator, the per-frame caps, a lost colony, when an autosave starts, speed and pause.
#include "app_ui.h"

#include <algorithm>

namespace colony {

namespace {

// Game hours one frame may run at a speed: 24 up to speed 168, above it a quarter of the speed,
// at most 96 (so speed 200 runs 50 hours a frame and speed 2500 runs 96).
int32_t hour_cap_for_speed(int32_t speed) {
    if (speed <= 168) return 24;
    return std::min(speed / 4, 96);
}

}  // namespace

// One game hour takes half a second of real time at speed 1; speed S runs 2 S game hours a
// second until the frame's cap binds. Time that the cap leaves more than four hours behind is
// dropped rather than carried into later frames.
void ControlRoomUI::run_paced_time(float dt) {
    // A game being loaded replaces this one: its clock waits for it.
    if (load_in_progress(*this)) return;
    if (world->colony_lost) {
        set_paused(true);
        return;
    }
    if (paused) return;

    const int32_t speed = std::max(sim_speed, 0);
    const float step = dt > 0.0f ? dt : 0.0f;
    anim_clock += float(std::min(speed, 8)) * step;
    hour_accumulator += float(speed) * step;
    const int32_t cap = hour_cap_for_speed(speed);

    int32_t hours_run = 0;
    bool autosaved = false;   // at most one autosave a frame, however many hours it runs
    while (hour_accumulator >= 0.5f && hours_run < cap) {
        world->tick_hour();
        terminal.tick_hour();
        ++hours_run;
        if (world->colony_lost) {
            // The hour in which the colony died stays on the accumulator.
            set_paused(true);
            hour_progress = std::clamp(2.0f * hour_accumulator, 0.0f, 1.0f);
            return;
        }
        hour_accumulator -= 0.5f;
        if (!autosaved) {
            const int32_t before = last_autosave_hour;
            try_autosave();
            autosaved = last_autosave_hour != before;
        }
    }
    if (hours_run >= cap && hour_accumulator > 2.0f) hour_accumulator = 0.5f;
    hour_progress = std::clamp(2.0f * hour_accumulator, 0.0f, 1.0f);
}

// Starts an autosave once the world's clock has gone a whole interval past the last autosave, at
// least kAutosaveMinRealSeconds of real time after the previous one started and with no other save
// being written; until then the interval stays met and a later hour starts it. The save is written
// on the worker pool: its toast shows once the file is on the disk, and a failure is toasted too
// ("AUTOSAVE FAILED: " and the reason), the previous file left whole. The clock of the last
// autosave moves when the save starts, so a failed one is tried again one interval later.
void ControlRoomUI::try_autosave() {
    if (autosave_interval_hours <= 0) return;
    if (world->hours_elapsed - last_autosave_hour < autosave_interval_hours) return;
    if (autosave_cooldown_s > 0.0f || save_in_progress(*this)) return;
    last_autosave_hour = world->hours_elapsed;
    autosave_cooldown_s = kAutosaveMinRealSeconds;
    begin_save_from_interface(*this, kAutosavePath, std::string("AUTOSAVED TO [") + kAutosavePath + "]", true);
}

}  // namespace colony
