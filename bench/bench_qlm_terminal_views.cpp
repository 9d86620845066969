// Benchmarks of the console's views: one frame of the full-screen command centre over a grown colony with many rules, and one of the docked panel.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <memory>
#include <string>

#include "bench_colonies.h"
#include "headless_ui.h"
#include "qlm_terminal.h"
#include "ui_keys.h"
#include "ui_setup.h"
#include "ui_theme.h"
#include "world.h"

using namespace colony;

namespace {

constexpr float kWidth = 1920.0f;
constexpr float kHeight = 1080.0f;

// A headless interface-library context as the tests' harness makes it: default font, base
// style, no window or renderer.
struct HeadlessContext {
    ImGuiContext* context = nullptr;
    HeadlessContext() {
        context = headless::create_ui_context(kWidth, kHeight);
        apply_theme_style(0);
    }
    ~HeadlessContext() { ImGui::DestroyContext(context); }
};

// The grown colony of about a thousand sites, 200 armed rules and a full scrollback.
std::unique_ptr<ColonyWorld> busy_colony(QLMTerminal& t) {
    auto w = bench::make_grown(48);
    for (int i = 0; i < 200; ++i) {
        PersistentRule r;
        r.id = i + 1;
        r.property = i % 2 ? "water" : "site" + std::to_string(i) + ".stock";
        r.op = i % 3 ? "<" : ">=";
        r.threshold = 40.0f + float(i);
        r.command = "valve #" + std::to_string(i % 40 + 1);
        w->rules.push_back(r);
    }
    for (size_t i = 0; i < kTerminalLogLines; ++i) {
        t.print("[OK] Route #" + std::to_string(i) + " established [WELL#3 -> CISTERN#4] (Tier 1: EXACT, Eff: 96.0%)",
                static_cast<QLMColor>(i % 6));
    }
    t.init(w.get());
    return w;
}

void BM_ConsoleFullscreenFrame(benchmark::State& state) {
    HeadlessContext ctx;
    QLMTerminal t;
    auto w = busy_colony(t);
    t.fullscreen = true;
    for (auto _ : state) {
        ImGui::NewFrame();
        t.render_fullscreen(kWidth, kHeight);
        ImGui::Render();
    }
    state.counters["sites"] = static_cast<double>(w->sites.size());
    state.counters["rules"] = static_cast<double>(w->rules.size());
    state.counters["log_lines"] = static_cast<double>(t.log.size());
}
BENCHMARK(BM_ConsoleFullscreenFrame)->Unit(benchmark::kMicrosecond);

void BM_ConsoleDockedFrame(benchmark::State& state) {
    HeadlessContext ctx;
    QLMTerminal t;
    auto w = busy_colony(t);
    for (auto _ : state) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, kHeight - 220.0f));
        ImGui::SetNextWindowSize(ImVec2(kWidth, 220.0f));
        ImGui::Begin("##BenchStrip", nullptr, ImGuiWindowFlags_NoDecoration);
        t.render_docked(420.0f, kHeight - 212.0f, 1060.0f, 204.0f);
        ImGui::End();
        ImGui::Render();
    }
    state.counters["log_lines"] = static_cast<double>(t.log.size());
}
BENCHMARK(BM_ConsoleDockedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
