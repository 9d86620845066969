// Headless interface harness: an ImGui context with no window or renderer that drives ControlRoomUI frame by frame.
#pragma once

// Sections:
//   1. the shipped catalog, loaded once per test process
//   2. a fresh temporary working directory per test
//   3. UiHarness: the world, the interface, frames and injected input
//   4. console transcripts
//   5. text on screen: where the last frame drew a text, clicks by the words shown
//   6. frames with a step of the test's own
//   7. items noted by the screens (ui_probe): a probe per test, clicks by item name
//   8. the worker pool held busy, so that work started meanwhile waits in its queue

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "app_ui.h"
#include "drawn_text.h"
#include "headless_ui.h"
#include "qlm_terminal.h"
#include "ui_keys.h"
#include "ui_probe.h"
#include "ui_setup.h"
#include "ui_theme.h"
#include "worker_pool.h"
#include "world.h"

namespace colony::testing {

// ---- 1. the shipped catalog ----

inline const char* kShippedCatalog = COLONY_SOURCE_DIR "/data/colony.tsv";

// Loaded once per process (loading it takes a while under the sanitizers) and copied into each
// test's world.
inline const Catalog& shipped_catalog() {
    static const Catalog catalog = [] {
        Catalog c;
        std::string error;
        if (!c.load_from_tsv(kShippedCatalog, &error)) {
            ADD_FAILURE() << "shipped catalog: " << error;
        }
        return c;
    }();
    return catalog;
}

// ---- 2. a fresh temporary working directory ----

// Makes a new empty folder the working directory for its lifetime (saves/, screenshots/ and
// imgui.ini of a test land there) and removes it afterwards.
struct TempWorkDir {
    std::filesystem::path previous;
    std::filesystem::path dir;

    TempWorkDir() {
        std::error_code ec;
        previous = std::filesystem::current_path(ec);
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = previous;
        std::string pattern = (base / "qlm_ui_test_XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data()) == nullptr) {
            ADD_FAILURE() << "cannot make a temporary folder in " << base;
            return;
        }
        dir = buf.data();
        std::filesystem::current_path(dir, ec);
    }
    ~TempWorkDir() {
        std::error_code ec;
        if (!previous.empty()) std::filesystem::current_path(previous, ec);
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;
};

// ---- 3. UiHarness ----

enum class HarnessGame { None, Sandbox, Campaign };

struct UiHarness {
    TempWorkDir cwd;
    ImGuiContext* context = nullptr;
    ColonyWorld world;
    std::unique_ptr<ControlRoomUI> ui;
    int32_t width = 1920;
    int32_t height = 1080;
    float dt = 1.0f / 60.0f;

    // A world with the shipped catalog and the given game, and an interface built on it as the
    // shell builds it. With `leave_menu` the main menu is closed as if the player had started a
    // game from it; otherwise the interface opens on the main menu, as at start-up.
    explicit UiHarness(HarnessGame game = HarnessGame::Sandbox, bool leave_menu = true) {
        // Music on SDL's silent device: tests never depend on a sound card or a sound server.
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        context = headless::create_ui_context(float(width), float(height), dt);

        if (game != HarnessGame::None) {
            world.catalog = shipped_catalog();
            world.start_new_game(game == HarnessGame::Campaign ? GameMode::CAMPAIGN : GameMode::SANDBOX,
                                 kDefaultTerrainSeed, game == HarnessGame::Campaign ? 30 : 85, true);
        }
        ui = std::make_unique<ControlRoomUI>(&world);
        if (leave_menu) {
            ui->in_main_menu = false;
            ui->game_started = true;
        }
    }

    ~UiHarness() {
        ui.reset();
        ImGui::DestroyContext(context);
    }

    UiHarness(const UiHarness&) = delete;
    UiHarness& operator=(const UiHarness&) = delete;

    ImGuiIO& io() { return ImGui::GetIO(); }

    // One frame: the library's new frame, the interface's update with `step` seconds (the
    // harness's dt when negative), the library's render. A step of 0 (the shell's map-only
    // frames) still gives the library a tiny positive time step, as it requires.
    void frame(float step = -1.0f) {
        ImGui::SetCurrentContext(context);
        float s = step < 0.0f ? dt : step;
        ImGuiIO& i = io();
        i.DisplaySize = ImVec2(float(width), float(height));
        i.DeltaTime = s > 0.0f ? s : 1e-4f;
        ImGui::NewFrame();
        ui->update_and_render(s, width, height);
        ImGui::Render();
        i.MouseWheel = 0.0f;
    }

    void frames(int n, float step = -1.0f) {
        for (int k = 0; k < n; ++k) frame(step);
    }

    // Frames until the load under way, if any, is adopted or refused: the file is read on the
    // worker pool, so frames go on meanwhile (a millisecond apart, a minute at most).
    void finish_load() {
        for (int k = 0; k < 60000 && load_in_progress(*ui); ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            frame();
        }
        ASSERT_FALSE(load_in_progress(*ui)) << "the load did not end";
    }

    // Waits until every save under way is on the disk and reports them, as the next frame would,
    // without running a frame (so no game hour passes) and leaving the writing to the pool's
    // workers (a millisecond apart, a minute at most).
    void finish_saves() {
        report_finished_saves(*ui, 0.0f);
        for (int k = 0; k < 60000 && save_in_progress(*ui); ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            report_finished_saves(*ui, 0.0f);
        }
        ASSERT_FALSE(save_in_progress(*ui)) << "a save did not end";
    }

    // ---- keys ----
    void key_down(int key) { io().KeysDown[key] = true; sync_modifiers(); }
    void key_up(int key) { io().KeysDown[key] = false; sync_modifiers(); }
    // A press and release: one frame with the key down, one with it up.
    void tap(int key) {
        key_down(key);
        frame();
        key_up(key);
        frame();
    }
    // A press with Ctrl held (Ctrl+L and the like).
    void tap_ctrl(int key) {
        key_down(keys::kLeftControl);
        tap(key);
        key_up(keys::kLeftControl);
        frame();
    }
    void sync_modifiers() {
        ImGuiIO& i = io();
        i.KeyCtrl = i.KeysDown[keys::kLeftControl] || i.KeysDown[keys::kRightControl];
        i.KeyShift = i.KeysDown[keys::kLeftShift] || i.KeysDown[keys::kRightShift];
        i.KeyAlt = i.KeysDown[keys::kLeftAlt];
        i.KeySuper = i.KeysDown[keys::kLeftSuper];
    }
    // Characters typed into the focused text field, delivered in the next frame.
    void type(std::string_view utf8) {
        io().AddInputCharactersUTF8(std::string(utf8).c_str());
        frame();
    }

    // ---- mouse ----
    void mouse_move(float x, float y) {
        io().MousePos = ImVec2(x, y);
        frame();
    }
    // A click of `button` (0 left, 1 right, 2 middle) at (x, y) without movement.
    void click(float x, float y, int button = 0) {
        io().MousePos = ImVec2(x, y);
        frame();
        io().MouseDown[button] = true;
        frame();
        io().MouseDown[button] = false;
        frame();
    }
    // A drag of `button` from one point to another over `steps` frames.
    void drag(float x0, float y0, float x1, float y1, int button, int steps = 4) {
        io().MousePos = ImVec2(x0, y0);
        frame();
        io().MouseDown[button] = true;
        frame();
        for (int k = 1; k <= steps; ++k) {
            float t = float(k) / float(steps);
            io().MousePos = ImVec2(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
            frame();
        }
        io().MouseDown[button] = false;
        frame();
    }
    void wheel(float x, float y, float amount) {
        io().MousePos = ImVec2(x, y);
        io().MouseWheel = amount;
        frame();
    }

    // The screen position of a map tile position.
    ImVec2 screen_of(float x, float y) const { return ui->world_to_screen(x, y); }
};

// ---- 4. console transcripts ----

// The scrollback lines printed from `first` on, as texts.
inline std::vector<std::string> log_texts(const QLMTerminal& t, size_t first = 0) {
    std::vector<std::string> out;
    for (size_t i = first; i < t.log.size(); ++i) out.push_back(t.log[i].text);
    return out;
}

// Runs one typed line on an emptied scrollback and returns every line it printed, the echo
// included.
inline std::vector<std::string> run_line(QLMTerminal& t, std::string_view line) {
    t.clear();
    t.execute(line);
    return log_texts(t);
}

// ---- 5. text on screen ----
// The reader of drawn text is drawn_text.h; here are the clicks on it.

// A left click on the middle of a drawn text (a button, row, tab or checkbox label); false when
// the last frame drew no such text.
inline bool click_text(UiHarness& h, std::string_view needle, bool whole = false) {
    TextHit hit = find_text(needle, whole);
    if (!hit.found) return false;
    h.click(hit.centre().x, hit.centre().y);
    return true;
}

// Draws two frames (so that the layout has settled after the last change: the interface applies
// a new font scale after the library's frame has begun, so it shows one frame later), then clicks
// the centre of the n-th drawn occurrence of a text (a button's label clicks the button); false
// when the last of those frames did not draw it.
inline bool click_drawn_text(UiHarness& h, std::string_view text, size_t nth = 0) {
    h.frames(2);
    std::vector<TextHit> hits = find_screen_texts(text);
    if (hits.size() <= nth) return false;
    const ImVec2 c = hits[nth].centre();
    h.click(c.x, c.y);
    return true;
}

// ---- 6. frames with a step of the test's own ----

// One frame in which `before` runs right after the library's new frame and before the
// interface's update: what the map would do at the top level of the frame, such as opening a
// popup by name.
template <typename Before>
void frame_with(UiHarness& h, Before before) {
    ImGui::SetCurrentContext(h.context);
    ImGuiIO& i = h.io();
    i.DisplaySize = ImVec2(float(h.width), float(h.height));
    i.DeltaTime = h.dt;
    ImGui::NewFrame();
    before();
    h.ui->update_and_render(h.dt, h.width, h.height);
    ImGui::Render();
    i.MouseWheel = 0.0f;
}

// ---- 7. items noted by the screens ----

// Installs a probe for its lifetime: the screens note the rectangles of their clickable items
// (ui_probe.h), so a test can click them by name.
struct ProbeScope {
    ui_probe::Probe probe;
    ProbeScope() { ui_probe::install(&probe); }
    ~ProbeScope() { ui_probe::install(nullptr); }
    ProbeScope(const ProbeScope&) = delete;
    ProbeScope& operator=(const ProbeScope&) = delete;
    bool has(const std::string& name) const { return probe.has(name); }
    // Forgets what was noted, so the next frames show what is drawn now.
    void clear() { probe.items.clear(); }
};

// Clicks the centre of an item noted in an earlier frame (a failure when none was noted).
inline bool click_item(UiHarness& h, const ProbeScope& scope, const std::string& name, int button = 0) {
    auto it = scope.probe.items.find(name);
    if (it == scope.probe.items.end()) {
        ADD_FAILURE() << "no item noted as " << name;
        return false;
    }
    const ImVec2 c = it->second.centre();
    h.click(c.x, c.y, button);
    return true;
}

// ---- 8. the worker pool held busy ----

// Holds every worker of the pool busy until released (or destroyed), so that a load or a save
// started meanwhile waits in the queue and the frames in between see it under way.
struct BusyPool {
    std::atomic<bool> released{false};
    std::vector<BackgroundJob> jobs;
    BusyPool() {
        std::atomic<size_t> started{0};
        for (size_t i = 0; i < WorkerPool::instance().worker_count(); ++i)
            jobs.push_back(start_background_job([this, &started] {
                started.fetch_add(1);
                while (!released.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }));
        while (started.load() < jobs.size()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void release() {
        released = true;
        for (const BackgroundJob& j : jobs) j.wait();
    }
    ~BusyPool() { release(); }
    BusyPool(const BusyPool&) = delete;
    BusyPool& operator=(const BusyPool&) = delete;
};

}  // namespace colony::testing
