// Benchmarks of the game screen's frame on the grown colony (map, bands, right panel with each tab, bottom strip), and of the right panel alone with the log at its bound and a roster of a thousand.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app_ui.h"
#include "headless_ui.h"
#include "bench_colonies.h"
#include "ui_keys.h"
#include "ui_probe.h"
#include "ui_setup.h"
#include "ui_theme.h"

using namespace colony;

namespace {

const char* const kTabs[] = {"Somatic", "Resources", "Labor & Units", "Pathology", "Scouts & Crew", "Log"};

// An ImGui context with no window or renderer, as the interface tests make it, around an interface
// on a given world, with the main menu closed and simulated time paused.
struct Screen {
    ImGuiContext* ctx = nullptr;
    std::unique_ptr<ColonyWorld> world;
    std::unique_ptr<ControlRoomUI> ui;
    ui_probe::Probe probe;

    explicit Screen(std::unique_ptr<ColonyWorld> w) : world(std::move(w)) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ctx = headless::create_ui_context();
        ui = std::make_unique<ControlRoomUI>(world.get());
        ui->in_main_menu = false;
        ui->game_started = true;
        ui->paused = true;
    }
    ~Screen() {
        ui.reset();
        ImGui::DestroyContext(ctx);
    }

    void frame() {
        ImGui::NewFrame();
        ui->update_and_render(0.0f, 1920, 1080);
        ImGui::Render();
    }
    // The right panel alone, as the frame draws it.
    void panel_frame() {
        ImGui::NewFrame();
        ui->compute_layout(1920, 1080);
        ui->render_right_vertical_panel();
        ImGui::Render();
    }
    // Opens a tab by a click on it, as the player would.
    void open_tab(const char* tab) {
        ui_probe::install(&probe);
        frame();
        frame();
        const auto it = probe.items.find(std::string("tab:") + tab);
        if (it != probe.items.end()) {
            ImGuiIO& io = ImGui::GetIO();
            io.MousePos = it->second.centre();
            frame();
            io.MouseDown[0] = true;
            frame();
            io.MouseDown[0] = false;
            frame();
            io.MousePos = ImVec2(-1, -1);
            frame();
        }
        ui_probe::install(nullptr);
    }
};

std::unique_ptr<ColonyWorld> grown_with_full_log() {
    auto w = bench::make_grown(48);
    for (int day = 0; day < 3; ++day) {
        for (int h = 0; h < 24; ++h) w->tick_hour();
    }
    // The log at its bound, each entry long enough to wrap in the panel.
    while (w->log.size() < kMaxLogEntries) {
        w->push_log(3, static_cast<int32_t>(w->log.size() % w->sites.size()),
                    "CONSTRUCTION COMPLETE: [Woodland Feller Alpha] AT THE RIDGE ABOVE THE SPRING, CREW OF FOUR");
    }
    return w;
}

void BM_GameScreenFrame(benchmark::State& state) {
    Screen s(grown_with_full_log());
    s.open_tab(kTabs[state.range(0)]);
    for (auto _ : state) s.frame();
    state.SetLabel(kTabs[state.range(0)]);
    state.counters["sites"] = static_cast<double>(s.world->sites.size());
    state.counters["people"] = static_cast<double>(s.world->people.size());
}
BENCHMARK(BM_GameScreenFrame)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_RightPanelLogAtBound(benchmark::State& state) {
    Screen s(grown_with_full_log());
    s.open_tab("Log");
    for (auto _ : state) s.panel_frame();
    state.counters["log"] = static_cast<double>(s.world->log.size());
}
BENCHMARK(BM_RightPanelLogAtBound)->Unit(benchmark::kMicrosecond);

void BM_RightPanelRosterOfAThousand(benchmark::State& state) {
    auto w = bench::make_sandbox();
    w->populate_colonists(1000);
    Screen s(std::move(w));
    s.open_tab("Scouts & Crew");
    for (auto _ : state) s.panel_frame();
    state.counters["people"] = static_cast<double>(s.world->people.size());
}
BENCHMARK(BM_RightPanelRosterOfAThousand)->Unit(benchmark::kMicrosecond);

}  // namespace
