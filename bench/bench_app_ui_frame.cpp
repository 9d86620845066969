// CPU cost of one interface frame at 1920x1080 (the library's new frame, update_and_render, render) on the sandbox and the grown colony, at speed 1 and at speed 2500, of frames that start an autosave (written on a worker), and of the first frames after loading a file at every limit.
#include <benchmark/benchmark.h>

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app_ui.h"
#include "bench_colonies.h"
#include "bench_layer_seam.h"
#include "every_limit_file.h"
#include "ui_keys.h"
#include "ui_setup.h"
#include "ui_theme.h"

namespace colony::bench {
namespace {

// A headless interface on a world: an ImGui context with no window or renderer, in a fresh
// working folder (the autosave variant writes there).
struct UiBench {
    std::filesystem::path previous;
    std::filesystem::path dir;
    ImGuiContext* context = nullptr;
    std::unique_ptr<ColonyWorld> world;
    std::unique_ptr<ControlRoomUI> ui;
    int clusters = 0;

    explicit UiBench(int grown_clusters) : clusters(grown_clusters) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::error_code ec;
        previous = std::filesystem::current_path(ec);
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "qlm_ui_bench_XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data())) {
            dir = buf.data();
            std::filesystem::current_path(dir, ec);
        }
        context = ImGui::CreateContext();
        ImGui::SetCurrentContext(context);
        configure_interface_io(false);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1920.0f, 1080.0f);
        io.DeltaTime = 1.0f / 60.0f;
        io.Fonts->AddFontDefault();
        unsigned char* pixels = nullptr;
        int tw = 0, th = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &tw, &th);
        // The key map as the GLFW platform backend fills it.
        const int map[][2] = {
            {ImGuiKey_Tab, keys::kTab},         {ImGuiKey_LeftArrow, keys::kLeft},   {ImGuiKey_RightArrow, keys::kRight},
            {ImGuiKey_UpArrow, keys::kUp},      {ImGuiKey_DownArrow, keys::kDown},   {ImGuiKey_PageUp, keys::kPageUp},
            {ImGuiKey_PageDown, keys::kPageDown}, {ImGuiKey_Home, keys::kHome},      {ImGuiKey_End, keys::kEnd},
            {ImGuiKey_Insert, keys::kInsert},   {ImGuiKey_Delete, keys::kDelete},    {ImGuiKey_Backspace, keys::kBackspace},
            {ImGuiKey_Space, keys::kSpace},     {ImGuiKey_Enter, keys::kEnter},      {ImGuiKey_Escape, keys::kEscape},
            {ImGuiKey_KeyPadEnter, keys::kKeypadEnter}, {ImGuiKey_A, keys::kA},      {ImGuiKey_C, keys::kC},
            {ImGuiKey_V, keys::kV},             {ImGuiKey_X, keys::kX},              {ImGuiKey_Y, keys::kY},
            {ImGuiKey_Z, keys::kZ},
        };
        for (const auto& m : map) io.KeyMap[m[0]] = m[1];
        apply_base_style(1.0f);
        reset_world();
    }

    ~UiBench() {
        ui.reset();
        world.reset();
        ImGui::DestroyContext(context);
        std::error_code ec;
        if (!previous.empty()) std::filesystem::current_path(previous, ec);
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }

    void reset_world() {
        ui.reset();
        world = clusters > 0 ? make_grown(clusters) : make_sandbox();
        ui = std::make_unique<ControlRoomUI>(world.get());
        ui->in_main_menu = false;
        ui->game_started = true;
        ui->autosave_interval_hours = 0;
    }

    // The interface on a world of its own (a game just loaded), as it stands after the load.
    void adopt(std::unique_ptr<ColonyWorld> loaded) {
        ui.reset();
        world = std::move(loaded);
        ui = std::make_unique<ControlRoomUI>(world.get());
        ui->in_main_menu = false;
        ui->game_started = true;
        ui->autosave_interval_hours = 0;
    }

    void frame(float dt) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1920.0f, 1080.0f);
        io.DeltaTime = dt;
        ImGui::NewFrame();
        ui->update_and_render(dt, 1920, 1080);
        ImGui::Render();
    }
};

// How a benchmark's frames autosave: never; as in the game (every 24 game hours, at least 30 real
// seconds apart, so at speed 2500 once in 300 frames of 0.1 s); or in every frame (the real-time
// minimum lifted and the previous save written before each frame, outside the timing): the frame
// that starts an autosave, which fills the save's buffer and hands it to a worker to write. Every
// frame's save fills the buffer the save before it kept, as in a game after its first autosave
// (one warm-up save before the timing grows it); FirstOfSession times the first autosave of a
// session instead, into a buffer of nothing.
enum class Autosave { Off, AsInGame, EveryFrame, FirstOfSession, OffAfterAPause };

// The real time the frame's thread waits before each frame of OffAfterAPause, about as long as a
// worker takes to write the grown colony's save before the next EveryFrame frame: the frame that
// follows such a wait, without a save, is the one an autosave frame compares with.
constexpr auto kPauseBeforeFrame = std::chrono::milliseconds(5);

void prepare_autosave(UiBench& b, Autosave autosave) {
    b.ui->autosave_interval_hours = autosave == Autosave::Off || autosave == Autosave::OffAfterAPause ? 0 : 24;
}

// The saves under way written by the pool's workers and reported (not waited for with
// wait_for_saves, which writes a save no worker has taken up yet on this thread, so that no save
// file is ever synced on the frame's thread, as strace -f -e trace=fsync shows).
void finish_saves_on_workers(UiBench& b) {
    report_finished_saves(*b.ui, 0.0f);
    while (save_in_progress(*b.ui)) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        report_finished_saves(*b.ui, 0.0f);
    }
}

// Before a frame that should start an autosave: the save before it written and reported, the
// real-time minimum over.
void ready_for_autosave(UiBench& b) {
    finish_saves_on_workers(b);
    b.ui->autosave_cooldown_s = 0.0f;
}

// speed: game hours per half second; dt: the frame's step (at speed 2500, 0.1 s asks for 625
// hours and the cap runs 96); cached: the map's still layers through the layer cache, as the game
// draws them (textures that cost nothing).
void run_frames(benchmark::State& state, int clusters, int32_t speed, float dt, Autosave autosave,
                bool cached = false) {
    UiBench b(clusters);
    if (cached) b.ui->layer_seam = layer_seam_without_gpu();
    b.ui->sim_speed = speed;
    prepare_autosave(b, autosave);
    const bool every_frame = autosave == Autosave::EveryFrame || autosave == Autosave::FirstOfSession;
    for (int k = 0; k < 3; ++k) b.frame(dt);   // first frames build fonts, chunks and caches
    if (every_frame) {
        ready_for_autosave(b);
        b.frame(dt);   // the warm-up save, which grows the buffer the next saves reuse
    }
    int64_t hours = 0;
    int64_t saves = 0;
    for (auto _ : state) {
        if (every_frame) {
            state.PauseTiming();
            ready_for_autosave(b);
            if (autosave == Autosave::FirstOfSession) b.ui->spare_save.reset();
            state.ResumeTiming();
        } else if (autosave == Autosave::OffAfterAPause) {
            state.PauseTiming();
            std::this_thread::sleep_for(kPauseBeforeFrame);
            state.ResumeTiming();
        }
        const int32_t before = b.world->hours_elapsed;
        const int32_t saved_before = b.ui->last_autosave_hour;
        b.frame(dt);
        hours += b.world->hours_elapsed - before;
        saves += b.ui->last_autosave_hour != saved_before ? 1 : 0;
        if (b.world->colony_lost || b.ui->paused) {
            state.PauseTiming();
            finish_saves_on_workers(b);
            b.reset_world();
            if (cached) b.ui->layer_seam = layer_seam_without_gpu();
            b.ui->sim_speed = speed;
            prepare_autosave(b, autosave);
            state.ResumeTiming();
        }
    }
    finish_saves_on_workers(b);
    state.counters["hours_per_frame"] = benchmark::Counter(double(hours) / double(state.iterations()));
    state.counters["autosaves_per_frame"] = benchmark::Counter(double(saves) / double(state.iterations()));
    state.counters["sites"] = double(b.world->sites.size());
}

// A frame that runs exactly one game hour on the grown colony, with or without the autosave that
// hour brings (the autosave clock is set one interval back before each frame, the real-time
// minimum lifted and the save before written): the difference is the autosave's cost inside a
// frame.
void run_hour_frames(benchmark::State& state, bool autosave) {
    UiBench b(48);
    b.ui->sim_speed = 1;
    b.ui->autosave_interval_hours = autosave ? 24 : 0;
    for (int k = 0; k < 3; ++k) b.frame(1.0f / 60.0f);
    // The next frame runs one hour, and with it the autosave when there is one.
    auto ready_for_one_hour = [&b] {
        ready_for_autosave(b);
        b.ui->hour_accumulator = 0.5f;   // this frame's step tops it up past one hour
        b.ui->last_autosave_hour = b.world->hours_elapsed + 1 - 24;
    };
    ready_for_one_hour();
    b.frame(1.0f / 60.0f);   // the warm-up hour, whose save grows the buffer the next saves reuse
    int64_t saves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ready_for_one_hour();
        const int32_t before = b.ui->last_autosave_hour;
        state.ResumeTiming();
        b.frame(1.0f / 60.0f);
        saves += b.ui->last_autosave_hour != before ? 1 : 0;
    }
    finish_saves_on_workers(b);
    state.counters["autosaves_per_frame"] = benchmark::Counter(double(saves) / double(state.iterations()));
    state.counters["sites"] = double(b.world->sites.size());
}

// The first frames of a game loaded from a file at every limit: 0 laid out the game's way, 1 with
// every kind of record spread apart over the land (LimitFileLayout), the view at the widest zoom
// on the base, each chunk in view built in the frame that first shows it. Reports the first
// frame's milliseconds and the slowest and the mean of the ten; the chunks the terrain holds after.
void BM_UiFrame_FirstFramesAfterLoadingAFileAtEveryLimit(benchmark::State& state) {
    UiBench b(0);
    for (int k = 0; k < 3; ++k) b.frame(1.0f / 60.0f);   // fonts and the library's windows
    const Catalog catalog = b.world->catalog;
    const std::string path = (b.dir / "every_limit.col").string();
    {
        testing::LimitFileLayout layout;
        if (state.range(0) == 1) {
            layout.sites = testing::LimitFileLayout::Sites::APART;
            layout.fog = testing::LimitFileLayout::Fog::ONE_A_CHUNK;
            layout.journals_apart = layout.parties_home = true;
        }
        std::ofstream out(path, std::ios::binary);
        out << testing::file_at_every_limit_text(catalog, layout);
    }
    double first = 0, slowest = 0, total = 0;
    size_t chunks = 0;
    constexpr int kFrames = 10;
    for (auto _ : state) {
        state.PauseTiming();
        auto loaded = std::make_unique<ColonyWorld>();
        loaded->catalog = catalog;
        std::string error;
        if (!loaded->load_from_file(path, &error)) {
            state.SkipWithError(("load failed: " + error).c_str());
            break;
        }
        b.adopt(std::move(loaded));
        b.ui->zoom = kMinZoom;
        b.ui->centre_camera(b.world->base_x, b.world->base_y);
        state.ResumeTiming();
        slowest = total = 0;
        for (int k = 0; k < kFrames; ++k) {
            const auto start = std::chrono::steady_clock::now();
            b.frame(1.0f / 60.0f);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (k == 0) first = ms;
            slowest = std::max(slowest, ms);
            total += ms;
        }
        state.PauseTiming();
        chunks = b.world->terrain.chunks.size();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) == 0 ? "packed" : "all_apart");
    state.counters["first_ms"] = first;
    state.counters["slowest_ms"] = slowest;
    state.counters["mean_ms"] = total / kFrames;
    state.counters["chunks"] = static_cast<double>(chunks);
}
BENCHMARK(BM_UiFrame_FirstFramesAfterLoadingAFileAtEveryLimit)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_UiFrame_Grown48_OneHour(benchmark::State& s) { run_hour_frames(s, false); }
void BM_UiFrame_Grown48_OneHourAutosave(benchmark::State& s) { run_hour_frames(s, true); }

void BM_UiFrame_Sandbox_Speed1(benchmark::State& s) { run_frames(s, 0, 1, 1.0f / 60.0f, Autosave::Off); }
void BM_UiFrame_Sandbox_Speed2500(benchmark::State& s) { run_frames(s, 0, 2500, 0.1f, Autosave::Off); }
void BM_UiFrame_Grown48_Speed1(benchmark::State& s) { run_frames(s, 48, 1, 1.0f / 60.0f, Autosave::Off); }
void BM_UiFrame_Grown48_Speed2500(benchmark::State& s) { run_frames(s, 48, 2500, 0.1f, Autosave::Off); }
void BM_UiFrame_Grown48_Speed2500_Autosave(benchmark::State& s) { run_frames(s, 48, 2500, 0.1f, Autosave::AsInGame); }
void BM_UiFrame_Grown48_Speed2500_AutosaveEveryFrame(benchmark::State& s) {
    run_frames(s, 48, 2500, 0.1f, Autosave::EveryFrame);
}
void BM_UiFrame_Grown48_Speed2500_AfterAPause(benchmark::State& s) {
    run_frames(s, 48, 2500, 0.1f, Autosave::OffAfterAPause);
}
void BM_UiFrame_Grown48_Speed2500_FirstAutosave(benchmark::State& s) {
    run_frames(s, 48, 2500, 0.1f, Autosave::FirstOfSession);
}
void BM_UiFrame_Grown48_Speed1_Cached(benchmark::State& s) { run_frames(s, 48, 1, 1.0f / 60.0f, Autosave::Off, true); }
void BM_UiFrame_Grown48_Speed2500_Cached(benchmark::State& s) { run_frames(s, 48, 2500, 0.1f, Autosave::Off, true); }

BENCHMARK(BM_UiFrame_Sandbox_Speed1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiFrame_Sandbox_Speed2500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiFrame_Grown48_Speed1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiFrame_Grown48_Speed2500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiFrame_Grown48_Speed1_Cached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiFrame_Grown48_Speed2500_Cached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiFrame_Grown48_Speed2500_Autosave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiFrame_Grown48_Speed2500_AfterAPause)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiFrame_Grown48_Speed2500_AutosaveEveryFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiFrame_Grown48_Speed2500_FirstAutosave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiFrame_Grown48_OneHour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiFrame_Grown48_OneHourAutosave)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace colony::bench
