// Fuzz target: typed console lines of arbitrary content run on the started sandbox, then a game hour with its rules, a frame of the interface, a save and a load; whatever the lines built must load and save again to the very same file.
#include "app_ui.h"
#include "headless_ui.h"
#include "world.h"

#include <imgui.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

namespace {

// The game as it stands after starting up, made once; every input runs on a copy of it.
const colony::ColonyWorld& started_game() {
    static const colony::ColonyWorld* w = [] {
        auto* nw = new colony::ColonyWorld();
        // Run from the repository root, or name the catalog in COLONY_FUZZ_CATALOG.
        const char* given = std::getenv("COLONY_FUZZ_CATALOG");
        std::string err;
        if (!nw->init(given ? given : "data/colony.tsv", colony::kDefaultTerrainSeed, &err)) {
            std::fprintf(stderr, "fuzz_console: cannot load the catalog: %s\n", err.c_str());
            std::abort();
        }
        return nw;
    }();
    return *w;
}

// The world the inputs play on and the interface over it, made once (the interface opens the
// audio device, on SDL's silent driver here); each input starts them afresh.
struct Game {
    colony::ColonyWorld world;
    std::unique_ptr<colony::ControlRoomUI> ui;

    Game() {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        colony::headless::create_ui_context();
        ui = std::make_unique<colony::ControlRoomUI>(&world);
    }

    void restart() {
        world = started_game();
        colony::ControlRoomUI& u = *ui;
        u.in_main_menu = false;
        u.game_started = true;
        u.paused = false;
        u.sim_speed = 1;
        u.hour_accumulator = 0.0f;
        u.autosave_interval_hours = 0;   // nothing is written beside the fuzzer
        u.fog_of_war = true;
        u.theme = 0;
        u.show_tech_tree = u.show_save_load = u.show_compendium = false;
        u.reset_after_world_change();
        u.terminal.clear();
        u.terminal.history.clear();
        u.terminal.fullscreen = false;
    }
};

std::string temp_path(const char* what) { return "/tmp/fuzz_console_" + std::to_string(::getpid()) + what; }

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game game;
    game.restart();
    colony::ControlRoomUI& ui = *game.ui;
    colony::ColonyWorld& w = game.world;

    // One typed line per line of the input, at most 64 of them.
    std::string_view in(reinterpret_cast<const char*>(data), size);
    for (int n = 0; n < 64 && !in.empty(); ++n) {
        const size_t nl = in.find('\n');
        ui.terminal.execute(in.substr(0, nl));
        in = nl == std::string_view::npos ? std::string_view() : in.substr(nl + 1);
    }
    // A game hour with its rules, and a frame of the interface drawn over what they made.
    w.tick_hour();
    ui.terminal.tick_hour();
    ImGui::GetIO().DisplaySize = ImVec2(1920.0f, 1080.0f);
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ui.update_and_render(1.0f / 60.0f, 1920, 1080);
    ImGui::Render();

    // What the console built, the loader takes, and gives back.
    const std::string first = temp_path(".col"), again = temp_path("_again.col");
    std::string err;
    if (!w.save_to_file(first, &err)) {
        std::fprintf(stderr, "fuzz_console: the game cannot be saved: %s\n", err.c_str());
        __builtin_trap();
    }
    // Loaded into a copy of the game, as the game loads over itself: the chunks of its seed serve.
    colony::ColonyWorld loaded = w;
    if (!loaded.load_from_file(first, &err) || !loaded.save_to_file(again, &err)) {
        std::fprintf(stderr, "fuzz_console: the saved game does not load: %s\n", err.c_str());
        __builtin_trap();
    }
    if (file_text(first) != file_text(again)) {
        std::fprintf(stderr, "fuzz_console: the loaded game saves to another file\n");
        __builtin_trap();
    }
    std::remove(first.c_str());
    std::remove(again.c_str());
    return 0;
}
