// Benchmarks of the map canvas: one frame of the grown colony's map at 1920x1080, up close and from afar, over cached and new ground.
#include "app_ui.h"
#include "headless_ui.h"
#include "bench_colonies.h"
#include "ui_setup.h"
#include "ui_keys.h"
#include "ui_theme.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdlib>
#include <memory>

using namespace colony;
using colony::bench::make_grown;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// An interface-library context with no window or renderer, as the headless tests build it.
struct MapBench {
    ImGuiContext* context = nullptr;
    std::unique_ptr<ColonyWorld> world;
    std::unique_ptr<ControlRoomUI> ui;

    MapBench() {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);   // the music player runs on the silent device
        context = headless::create_ui_context(float(kWidth), float(kHeight));

        world = make_grown(48);
        // A day of hours lays every site's sight into the fog of war.
        for (int h = 0; h < 24; ++h) world->tick_hour();
        ui = std::make_unique<ControlRoomUI>(world.get());
        ui->in_main_menu = false;
        ui->paused = true;
        ui->anim_clock = 3.0f;
        ui->hour_progress = 0.4f;
    }
    ~MapBench() {
        ui.reset();
        ImGui::DestroyContext(context);
    }

    // One frame of the map alone: the library's frame around the canvas.
    void frame() {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(float(kWidth), float(kHeight));
        io.MousePos = ImVec2(ui->map_center_x + 37.0f, ui->map_center_y - 21.0f);
        ImGui::NewFrame();
        ui->compute_layout(kWidth, kHeight);
        ui->render_map_canvas();
        ImGui::Render();
    }

    void look_at_base(float zoom) {
        ui->camera_x = world->base_x;
        ui->camera_y = world->base_y;
        ui->zoom = zoom;
    }
};

void report(benchmark::State& state, const MapBench& b) {
    state.counters["sites"] = static_cast<double>(b.world->sites.size());
    state.counters["routes"] = static_cast<double>(b.world->routes.size());
    state.counters["vertices"] = static_cast<double>(ImGui::GetBackgroundDrawList()->VtxBuffer.Size);
    state.counters["chunks"] = static_cast<double>(b.world->terrain.chunks.size());
}

// Every overlay on (the defaults), the camera on the base, the chunks in view already built.
void BM_MapCanvasGrownColony(benchmark::State& state) {
    MapBench b;
    b.look_at_base(static_cast<float>(state.range(0)) / 10.0f);
    b.ui->fog_of_war = state.range(1) != 0;
    b.frame();   // builds the chunks in view
    for (auto _ : state) b.frame();
    report(state, b);
}
BENCHMARK(BM_MapCanvasGrownColony)
    ->ArgNames({"zoom_x10", "fog"})
    ->Args({260, 1})
    ->Args({45, 1})
    ->Args({760, 1})
    ->Args({45, 0})
    ->Unit(benchmark::kMillisecond);

// The first frame over ground no frame has visited: every chunk in view is built on the way.
void BM_MapCanvasFirstFrameOverNewGround(benchmark::State& state) {
    MapBench b;
    b.look_at_base(static_cast<float>(state.range(0)) / 10.0f);
    float x = b.world->base_x;
    for (auto _ : state) {
        x += 4000.0f;   // far beyond everything built so far
        b.ui->camera_x = x;
        b.frame();
    }
    report(state, b);
}
BENCHMARK(BM_MapCanvasFirstFrameOverNewGround)->ArgNames({"zoom_x10"})->Arg(45)->Arg(260)->Unit(benchmark::kMillisecond);

}  // namespace
