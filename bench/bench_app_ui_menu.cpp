// Benchmarks of the main menu: a whole menu frame over its drifting backdrop at 1920 x 1080, in both themes.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdlib>
#include <memory>

#include "app_ui.h"
#include "headless_ui.h"
#include "bench_colonies.h"
#include "ui_keys.h"
#include "ui_setup.h"
#include "ui_theme.h"

using namespace colony;

namespace {

// An interface library context with no window, as the headless tests make it.
using HeadlessContext = headless::UiContext;

void run_menu_frames(benchmark::State& state, int32_t theme, int32_t page) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    HeadlessContext context;
    auto world = bench::make_sandbox();
    auto ui = std::make_unique<ControlRoomUI>(world.get());
    ui->theme = theme;
    ui->menu_page = page;
    ui->game_started = true;
    for (auto _ : state) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1920.0f, 1080.0f);
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        ui->update_and_render(1.0f / 60.0f, 1920, 1080);
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
    }
    ui.reset();
}

}  // namespace

// The front page over the drifting map, vellum and dark.
static void BM_MainMenuFrame1080p(benchmark::State& state) { run_menu_frames(state, static_cast<int32_t>(state.range(0)), 0); }
BENCHMARK(BM_MainMenuFrame1080p)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// With the settings page open over the map.
static void BM_MainMenuSettingsFrame1080p(benchmark::State& state) { run_menu_frames(state, 0, 3); }
BENCHMARK(BM_MainMenuSettingsFrame1080p)->Unit(benchmark::kMicrosecond);
