// Benchmarks of the main menu: a whole menu frame over its drifting backdrop at 1920 x 1080, in both themes.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdlib>
#include <memory>

#include "app_ui.h"
#include "bench_colonies.h"
#include "ui_keys.h"
#include "ui_setup.h"
#include "ui_theme.h"

using namespace colony;

namespace {

// An interface library context with no window, as the headless tests make it.
struct HeadlessContext {
    ImGuiContext* ctx = nullptr;
    HeadlessContext() {
        ctx = ImGui::CreateContext();
        ImGui::SetCurrentContext(ctx);
        configure_interface_io(false);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1920.0f, 1080.0f);
        io.DeltaTime = 1.0f / 60.0f;
        io.Fonts->AddFontDefault();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        // The key map as the GLFW platform backend fills it (keyboard navigation needs it).
        const int map[][2] = {{ImGuiKey_Tab, keys::kTab},       {ImGuiKey_LeftArrow, keys::kLeft},
                              {ImGuiKey_RightArrow, keys::kRight}, {ImGuiKey_UpArrow, keys::kUp},
                              {ImGuiKey_DownArrow, keys::kDown},   {ImGuiKey_PageUp, keys::kPageUp},
                              {ImGuiKey_PageDown, keys::kPageDown}, {ImGuiKey_Home, keys::kHome},
                              {ImGuiKey_End, keys::kEnd},         {ImGuiKey_Insert, keys::kInsert},
                              {ImGuiKey_Delete, keys::kDelete},   {ImGuiKey_Backspace, keys::kBackspace},
                              {ImGuiKey_Space, keys::kSpace},     {ImGuiKey_Enter, keys::kEnter},
                              {ImGuiKey_Escape, keys::kEscape},   {ImGuiKey_KeyPadEnter, keys::kKeypadEnter},
                              {ImGuiKey_A, keys::kA},             {ImGuiKey_C, keys::kC},
                              {ImGuiKey_V, keys::kV},             {ImGuiKey_X, keys::kX},
                              {ImGuiKey_Y, keys::kY},             {ImGuiKey_Z, keys::kZ}};
        for (const auto& m : map) io.KeyMap[m[0]] = m[1];
        apply_base_style(1.0f);
    }
    ~HeadlessContext() { ImGui::DestroyContext(ctx); }
};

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
