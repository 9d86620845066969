// Benchmarks of the map canvas: one frame of the grown colony's map at 1920x1080, up close and from afar, over cached and new ground.
#include "app_ui.h"
#include "headless_ui.h"
#include "bench_colonies.h"
#include "bench_layer_seam.h"
#include "ui_setup.h"
#include "ui_keys.h"
#include "ui_theme.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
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

// Every overlay on (the defaults), the camera on the base, the chunks in view already built;
// drawn straight into the frame (cached 0, as headless), or through the layer cache as the game
// draws it (cached 1; the interface's side of it, with textures that cost nothing).
void BM_MapCanvasGrownColony(benchmark::State& state) {
    MapBench b;
    b.look_at_base(static_cast<float>(state.range(0)) / 10.0f);
    b.ui->fog_of_war = state.range(1) != 0;
    if (state.range(2) != 0) b.ui->layer_seam = colony::bench::layer_seam_without_gpu();
    b.frame();   // builds the chunks in view
    b.frame();   // and their pictures
    for (auto _ : state) b.frame();
    report(state, b);
}
BENCHMARK(BM_MapCanvasGrownColony)
    ->ArgNames({"zoom_x10", "fog", "cached"})
    ->Args({260, 1, 0})
    ->Args({260, 1, 1})
    ->Args({45, 1, 0})
    ->Args({45, 1, 1})
    ->Args({760, 1, 0})
    ->Args({760, 1, 1})
    ->Args({45, 0, 0})
    ->Args({45, 0, 1})
    ->Unit(benchmark::kMillisecond);

// The first frame over ground no frame has visited: every chunk in view is built on the way
// (background 0), or queued to the worker pool as the game does and drawn uncharted until a later
// frame adopts it (background 1; the batch of the previous iteration is let finish untimed).
void BM_MapCanvasFirstFrameOverNewGround(benchmark::State& state) {
    MapBench b;
    b.look_at_base(static_cast<float>(state.range(0)) / 10.0f);
    b.ui->chunk_builds.in_background = state.range(1) != 0;
    float x = b.world->base_x;
    for (auto _ : state) {
        x += 4000.0f;   // far beyond everything built so far
        b.ui->camera_x = x;
        b.frame();
        state.PauseTiming();
        b.ui->chunk_builds.job.wait();
        state.ResumeTiming();
    }
    report(state, b);
}
BENCHMARK(BM_MapCanvasFirstFrameOverNewGround)
    ->ArgNames({"zoom_x10", "background"})
    ->Args({45, 0})
    ->Args({45, 1})
    ->Args({260, 0})
    ->Args({260, 1})
    ->Unit(benchmark::kMillisecond);

// A pan across the whole charted map and beyond (twice its width, from a chunk row of it), at
// 24 pixels a frame, with chunks built on the worker pool: the longest frame of the pan is the
// figure ("max_ms"), beside the mean.
void BM_MapCanvasPanAcrossTheChartedMap(benchmark::State& state) {
    MapBench b;
    const float zoom = static_cast<float>(state.range(0)) / 10.0f;
    b.look_at_base(zoom);
    b.ui->chunk_builds.in_background = true;
    float x0 = 1e9f, x1 = -1e9f;
    for (const auto& [key, ch] : b.world->terrain.chunks) {
        if (!ch.touched) continue;
        x0 = std::min(x0, 16.0f * float(ch.cx));
        x1 = std::max(x1, 16.0f * float(ch.cx + 1));
    }
    const float span = x1 - x0;
    b.frame();   // the library's first frame (its font atlas) is no frame of the pan
    double longest_ms = 0.0, total_ms = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        for (float x = x0 - 0.5f * span; x <= x1 + 0.5f * span; x += 24.0f / zoom) {
            b.ui->camera_x = x;
            const auto t0 = std::chrono::steady_clock::now();
            b.frame();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            longest_ms = std::max(longest_ms, ms);
            total_ms += ms;
            ++frames;
        }
    }
    state.counters["max_ms"] = longest_ms;
    state.counters["mean_ms"] = frames > 0 ? total_ms / double(frames) : 0.0;
    state.counters["frames"] = double(frames);
    report(state, b);
}
BENCHMARK(BM_MapCanvasPanAcrossTheChartedMap)->ArgNames({"zoom_x10"})->Arg(45)->Arg(260)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
