// Benchmarks of the compendium browser at 1920 x 1080: the role lexicon over all 1,684 roles (empty and narrowed search) and the unit dossiers.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdio>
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

// Frames that draw only the in-game compendium window on a tab, with a search text.
void run_compendium_frames(benchmark::State& state, CompendiumTab tab, const char* search) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    HeadlessContext context;
    auto world = bench::make_sandbox();
    auto ui = std::make_unique<ControlRoomUI>(world.get());
    ui->in_main_menu = false;
    ui->game_started = true;
    ui->show_compendium = true;
    ui->compendium_tab = static_cast<int32_t>(tab);
    std::snprintf(ui->role_search, sizeof ui->role_search, "%s", search);
    apply_theme_style(ui->theme);
    for (auto _ : state) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1920.0f, 1080.0f);
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        // The layout measures text, which takes the frame's font.
        ui->compute_layout(1920, 1080);
        ui->render_compendium_window();
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
    }
    ui.reset();
}

}  // namespace

// The lexicon with an empty search: every one of the 1,684 roles is matched and measured, the
// visible rows drawn.
static void BM_CompendiumLexiconFrame1080p(benchmark::State& state) {
    run_compendium_frames(state, CompendiumTab::RoleLexicon, "");
}
BENCHMARK(BM_CompendiumLexiconFrame1080p)->Unit(benchmark::kMicrosecond);

// A search that keeps a few dozen roles: four case-insensitive tests per role.
static void BM_CompendiumLexiconSearchFrame1080p(benchmark::State& state) {
    run_compendium_frames(state, CompendiumTab::RoleLexicon, "water");
}
BENCHMARK(BM_CompendiumLexiconSearchFrame1080p)->Unit(benchmark::kMicrosecond);

// The first unit's dossier with its wrapped texts and flow tables.
static void BM_CompendiumDossierFrame1080p(benchmark::State& state) {
    run_compendium_frames(state, CompendiumTab::UnitDossiers, "");
}
BENCHMARK(BM_CompendiumDossierFrame1080p)->Unit(benchmark::kMicrosecond);
