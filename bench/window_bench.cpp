// The real window's figures: start-up to the first drawn frame, and frames per second of the game screen on the grown colony through the real renderer (run under Xvfb by make bench).
#include <cstdio>
#include <cstring>
#include <string>

#include "app_ui.h"
#include "bench_colonies.h"
#include "shell_loop.h"
#include "world.h"

// Usage: quelmaron_window_bench [--startup]
//   with no argument: the game's own shell from the working folder (its pack or loose assets);
//   the sandbox grown to about 1,000 sites is shown on the game screen, then the frames drawn are
//   counted over 10 s at speed 1 and over 10 s at speed 2500 (each after 2 s to settle);
//   --startup: quits after the first drawn frame (a whole-process start-up figure for outside
//   timers); both print the shell's own start-up time.

namespace {

struct Phase {
    const char* name;
    int32_t speed;
};

constexpr Phase kPhases[] = {{"speed 1", 1}, {"speed 2500", 2500}};
constexpr double kSettleSeconds = 2.0;
constexpr double kMeasureSeconds = 10.0;

struct WindowBench {
    bool startup_only = false;
    bool set_up = false;
    bool failed = false;
    size_t phase = 0;
    double phase_started = -1.0;
    int64_t frames_at_start = 0;
    int64_t hours_at_start = 0;

    void begin_phase(colony::ShellFrame& f) {
        f.ui->sim_speed = kPhases[phase].speed;
        f.ui->paused = false;
        phase_started = f.seconds;
        frames_at_start = -1;
    }

    void before_frame(colony::ShellFrame& f) {
        if (startup_only) return;
        if (!set_up) {
            set_up = true;
            if (!f.world_ready) {
                std::fprintf(stderr, "window bench: the world did not start (no catalog?)\n");
                failed = true;
                f.ui->quit_requested = true;
                return;
            }
            colony::bench::grow_colony(f.world, 48);
            f.world->immortal_colonists = true;
            f.ui->reset_after_world_change();
            f.ui->in_main_menu = false;
            f.ui->game_started = true;
            f.ui->autosave_interval_hours = 0;
            begin_phase(f);
            return;
        }
        const double t = f.seconds - phase_started;
        if (frames_at_start < 0 && t >= kSettleSeconds) {
            frames_at_start = f.frames_drawn;
            hours_at_start = f.world->hours_elapsed;
            phase_started = f.seconds - kSettleSeconds;
            return;
        }
        if (frames_at_start >= 0 && t >= kSettleSeconds + kMeasureSeconds) {
            const double frames = double(f.frames_drawn - frames_at_start);
            const double seconds = t - kSettleSeconds;
            std::printf("window frame, grown colony (%zu sites, %dx%d), %s: %.1f frames/s over %.1f s "
                        "(%.2f ms a frame, %.1f game hours a frame)\n",
                        f.world->sites.size(), f.fb_width, f.fb_height, kPhases[phase].name, frames / seconds, seconds,
                        1000.0 * seconds / frames, double(f.world->hours_elapsed - hours_at_start) / frames);
            std::fflush(stdout);
            if (++phase >= sizeof kPhases / sizeof kPhases[0]) {
                f.ui->quit_requested = true;
            } else {
                begin_phase(f);
            }
        }
    }

    void after_frame(colony::ShellFrame& f) {
        if (f.frames_drawn == 1) {
            std::printf("start-up to the first drawn frame: %.3f s\n", f.startup_seconds);
            std::fflush(stdout);
            if (startup_only) f.ui->quit_requested = true;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    WindowBench bench;
    if (argc == 2 && std::strcmp(argv[1], "--startup") == 0) {
        bench.startup_only = true;
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--startup]\n", argv[0]);
        return 2;
    }
    colony::ShellScript script;
    script.before_frame = [&bench](colony::ShellFrame& f) { bench.before_frame(f); };
    script.after_frame = [&bench](colony::ShellFrame& f) { bench.after_frame(f); };
    const int rc = colony::run_shell(&script);
    return rc != 0 ? rc : (bench.failed ? 1 : 0);
}
