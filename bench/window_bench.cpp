// The real window's figures: start-up to the first drawn frame, frames per second of the game screen on the grown colony, near and far, of the main menu, and the process's share of a core in each, paused included (run under Xvfb by make bench).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <imgui.h>

#include "app_ui.h"
#include "bench_colonies.h"
#include "shell_loop.h"
#include "world.h"

// Usage: quelmaron_window_bench [--startup | --phase N]
//   with no argument: the game's own shell from the working folder (its pack or loose assets),
//   paced and resting as the game is; the sandbox grown to about 1,000 sites is shown on the game
//   screen, then each phase below runs 2 s to settle and is measured over 10 s: frames drawn per
//   second and the process's CPU time (user and system, from /proc/self/stat) as a share of one
//   core, with the machine's load average at its end;
//   --startup: quits after the first drawn frame (a whole-process start-up figure for outside
//   timers); both print the shell's own start-up time;
//   --phase N: only the phase numbered N (from 1, in the order below), for a profiler.
// Each phase also reports what its frames gave the renderer, on average: draw commands, vertices,
// the layer pictures copied and redrawn, and the pixels of the pictures copied against the
// screen's.

namespace {

enum class Screen { Game, Menu };

struct Phase {
    const char* name;
    Screen screen;
    int32_t speed;
    bool paused;
    float zoom;   // pixels per tile
};

constexpr Phase kPhases[] = {
    {"game screen, speed 1", Screen::Game, 1, false, 26.0f},
    {"game screen, speed 2500", Screen::Game, 2500, false, 26.0f},
    {"game screen, speed 1, zoom 4.5", Screen::Game, 1, false, 4.5f},
    {"main menu", Screen::Menu, 1, true, 26.0f},
    {"game screen, paused", Screen::Game, 1, true, 26.0f},
};
constexpr size_t kPhaseCount = sizeof kPhases / sizeof kPhases[0];
constexpr double kSettleSeconds = 2.0;
constexpr double kMeasureSeconds = 10.0;

// The process's CPU time so far (user and system), in seconds.
double process_cpu_seconds() {
    std::ifstream in("/proc/self/stat");
    std::string line;
    if (!std::getline(in, line)) return 0.0;
    // The command's name is in parentheses and may hold spaces: the fields count from after it.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && (fields >> field); ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

struct WindowBench {
    bool startup_only = false;
    size_t only_phase = 0;   // from 1; 0 runs them all
    bool set_up = false;
    bool failed = false;
    size_t phase = 0;
    double phase_started = -1.0;
    bool measuring = false;
    int64_t frames_at_start = 0;
    int64_t hours_at_start = 0;
    double cpu_at_start = 0.0;
    // What the frames of the phase gave the renderer, summed.
    struct DrawCounts {
        int64_t frames = 0;
        int64_t commands = 0;
        int64_t vertices = 0;
        int64_t copied = 0;
        int64_t redrawn = 0;
        double picture_pixels = 0.0;
        double composed_pixels = 0.0;
    } counts;

    void count_frame(const colony::ControlRoomUI& ui) {
        const ImDrawData* d = ImGui::GetDrawData();
        if (!d || !d->Valid) return;
        ++counts.frames;
        counts.vertices += d->TotalVtxCount;
        for (int i = 0; i < d->CmdListsCount; ++i) {
            for (const ImDrawCmd& cmd : d->CmdLists[i]->CmdBuffer) counts.commands += cmd.UserCallback ? 0 : 1;
        }
        const colony::LayerCache& cache = ui.in_main_menu ? ui.backdrop_layers : ui.map_layers;
        counts.copied += cache.copied + cache.redrawn;
        counts.redrawn += cache.redrawn;
        // A picture composed of the cells' (the menu's, or the game's map when it is copied onto
        // the frame) counts the pixels it puts on the frame and those composed into it; otherwise
        // the game counts the pictures drawn this frame.
        if (ui.in_main_menu || ui.frame_covers_display) {
            counts.picture_pixels += cache.frame_pixels;
            counts.composed_pixels += cache.composed_pixels;
            return;
        }
        for (const auto& [cell, e] : cache.entries) {
            if (e.last_used == cache.frame && e.texture) {
                const float k = e.zoom > 0.0f ? ui.zoom / e.zoom : 1.0f;
                counts.picture_pixels += double(e.w) * double(e.h) * double(k) * double(k);
            }
        }
    }

    void begin_phase(colony::ShellFrame& f) {
        const Phase& p = kPhases[phase];
        colony::ControlRoomUI& ui = *f.ui;
        ui.sim_speed = p.speed;
        ui.paused = p.paused;
        ui.zoom = p.zoom;
        ui.camera_x = f.world->base_x;
        ui.camera_y = f.world->base_y;
        if (p.screen == Screen::Menu && !ui.in_main_menu) ui.open_main_menu();
        if (p.screen == Screen::Game && ui.in_main_menu) ui.close_main_menu();
        phase_started = f.seconds;
        measuring = false;
    }

    void set_up_world(colony::ShellFrame& f) {
        set_up = true;
        if (!f.world_ready) {
            std::fprintf(stderr, "window bench: the world did not start (no catalog?)\n");
            failed = true;
            f.ui->quit_requested = true;
            return;
        }
        if (only_phase > 0) phase = only_phase - 1;
        colony::bench::grow_colony(f.world, 48);
        f.world->immortal_colonists = true;
        f.ui->reset_after_world_change();
        f.ui->in_main_menu = false;
        f.ui->game_started = true;
        f.ui->autosave_interval_hours = 0;
        begin_phase(f);
    }

    void report_phase(colony::ShellFrame& f, double seconds) {
        const double frames = double(f.frames_drawn - frames_at_start);
        const double cpu = process_cpu_seconds() - cpu_at_start;
        std::printf("window, grown colony (%zu sites, %dx%d), %s: %.1f frames/s, %.0f %% of a core over %.1f s",
                    f.world->sites.size(), f.fb_width, f.fb_height, kPhases[phase].name, frames / seconds,
                    100.0 * cpu / seconds, seconds);
        if (frames > 0.0 && !kPhases[phase].paused) {
            std::printf(" (%.2f ms a frame, %.1f game hours a frame)", 1000.0 * seconds / frames,
                        double(f.world->hours_elapsed - hours_at_start) / frames);
        }
        std::printf("; load average %s\n", load_average().c_str());
        if (counts.frames > 0) {
            const double n = double(counts.frames);
            const double screen = double(f.fb_width) * double(f.fb_height);
            std::printf(
                "  per frame: %.0f draw commands, %.0f vertices, %.1f pictures drawn (%.2f redrawn), "
                "pictures %.2f screens of pixels",
                double(counts.commands) / n, double(counts.vertices) / n, double(counts.copied) / n,
                double(counts.redrawn) / n, counts.picture_pixels / n / screen);
            if (counts.composed_pixels > 0.0)
                std::printf(" (%.2f composed off the frame)", counts.composed_pixels / n / screen);
            std::printf("\n");
        }
        std::fflush(stdout);
    }

    // Runs before every frame and at every wake while the game rests.
    void tick(colony::ShellFrame& f) {
        if (startup_only || failed || phase >= kPhaseCount) return;
        if (!set_up) {
            set_up_world(f);
            return;
        }
        const double t = f.seconds - phase_started;
        if (!measuring && t >= kSettleSeconds) {
            measuring = true;
            frames_at_start = f.frames_drawn;
            hours_at_start = f.world->hours_elapsed;
            cpu_at_start = process_cpu_seconds();
            counts = DrawCounts{};
            phase_started = f.seconds - kSettleSeconds;
            return;
        }
        if (measuring && t >= kSettleSeconds + kMeasureSeconds) {
            report_phase(f, t - kSettleSeconds);
            if (++phase >= kPhaseCount || only_phase > 0) {
                f.ui->quit_requested = true;
            } else {
                begin_phase(f);
            }
        }
    }

    void after_frame(colony::ShellFrame& f) {
        if (measuring) count_frame(*f.ui);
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
    } else if (argc == 3 && std::strcmp(argv[1], "--phase") == 0 && std::atoi(argv[2]) >= 1 &&
               size_t(std::atoi(argv[2])) <= kPhaseCount) {
        bench.only_phase = size_t(std::atoi(argv[2]));
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--startup | --phase N]\n", argv[0]);
        return 2;
    }
    colony::ShellScript script;
    script.like_the_game = true;
    script.before_frame = [&bench](colony::ShellFrame& f) { bench.tick(f); };
    script.while_resting = [&bench](colony::ShellFrame& f) { bench.tick(f); };
    script.after_frame = [&bench](colony::ShellFrame& f) { bench.after_frame(f); };
    const int rc = colony::run_shell(&script);
    return rc != 0 ? rc : (bench.failed ? 1 : 0);
}
