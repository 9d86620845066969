// The driver's entry point and the scenario steps: runs one named scenario through the real shell and reports its checks.

// Sections: the registry and the run; steps; the driver (the steps before each frame, the end
// bound, the stall watch); the entry point.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include <GLFW/glfw3.h>

#include "playtest.h"

namespace colony::playtest {

// ---- the registry and the run ----

std::vector<ScenarioEntry>& scenario_registry() {
    // Built on first call, so the list exists whenever it is first used, whatever order the static
    // initializers of other files run in.
    static std::vector<ScenarioEntry> entries;
    return entries;
}

void Run::check(bool ok, const std::string& what) {
    if (ok) {
        std::printf("ok: %s\n", what.c_str());
    } else {
        // The frame is null after the shell has returned (main clears it before its closing
        // checks), and such a failure reports frame -1.
        std::printf("FAIL: %s (frame %lld)\n", what.c_str(), static_cast<long long>(frame ? frame->frames_drawn : -1));
        failures.push_back(what);
    }
    // Flushed at once so every line already printed survives a run that the stall watch ends with
    // std::_Exit.
    std::fflush(stdout);
}

bool Run::waited_past(double bound_s) const {
    // Both the frame clock and the call count must reach the bound. For example, with a bound of
    // 30, a step at 31 s that has seen only 10 calls keeps waiting, and so does one at 40 calls
    // but 12 s. A null frame never counts as past.
    return frame && frame->seconds - step_started >= bound_s && double(step_calls) >= bound_s;
}

void Run::key_down(int key) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeysDown[key] = true;
    // The modifiers are worked out again from the held keys, so letting go of one Ctrl while the
    // other is still down leaves KeyCtrl true. Alt follows the left key only.
    io.KeyCtrl = io.KeysDown[keys::kLeftControl] || io.KeysDown[keys::kRightControl];
    io.KeyShift = io.KeysDown[keys::kLeftShift] || io.KeysDown[keys::kRightShift];
    io.KeyAlt = io.KeysDown[keys::kLeftAlt];
}

void Run::key_up(int key) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeysDown[key] = false;
    io.KeyCtrl = io.KeysDown[keys::kLeftControl] || io.KeysDown[keys::kRightControl];
    io.KeyShift = io.KeysDown[keys::kLeftShift] || io.KeysDown[keys::kRightShift];
    io.KeyAlt = io.KeysDown[keys::kLeftAlt];
}

// ---- steps ----

void Scenario::act(std::function<void(Run&)> f) {
    // Wrapped as a step that finishes on its first call, so the action runs exactly once.
    step([f](Run& r) {
        f(r);
        return true;
    });
}

void Scenario::wait_frames(int n) {
    // step_calls is 0 on the first call and counts the calls before it, so wait_frames(2) returns
    // false at 0 and 1 and true at 2: n frames go by before the step ends.
    step([n](Run& r) { return r.step_calls >= n; });
}

void Scenario::wait_until(const std::string& what, std::function<bool(Run&)> cond, double timeout_s) {
    step([what, cond, timeout_s](Run& r) {
        // The condition is tested before the bound, so a condition met on the bounding frame still
        // passes. A timeout is logged as a failure but ends the step, so the scenario goes on.
        if (cond(r)) return true;
        if (r.waited_past(timeout_s)) {
            r.check(false, "in time: " + what);
            return true;
        }
        return false;
    });
}

void Scenario::tap(int key) { hold(key, 2); }

void Scenario::hold(int key, int frames) {
    step([key, frames](Run& r) {
        // Pressed on call 0 and released on call `frames`. For example, tap holds for 2, so the
        // key is down during calls 0 and 1 and goes up at call 2.
        if (r.step_calls == 0) r.key_down(key);
        if (r.step_calls < frames) return false;
        r.key_up(key);
        return true;
    });
}

void Scenario::type(const std::string& utf8) {
    act([utf8](Run&) { ImGui::GetIO().AddInputCharactersUTF8(utf8.c_str()); });
}

void Scenario::move_mouse(float x, float y) {
    act([x, y](Run& r) { r.mouse = ImVec2(x, y); });
    wait_frames(1);
}

void Scenario::click(float x, float y, int button) {
    click_at([x, y](Run&) { return ImVec2(x, y); }, button);
}

void Scenario::click_at(std::function<ImVec2(Run&)> where, int button) {
    auto at = std::make_shared<ImVec2>();
    step([where, at, button](Run& r) {
        // The std::function's call is const, so the position is kept through a shared pointer and
        // taken once on call 0. Then the mouse moves (0), presses (1), stays held (2) and releases
        // (3).
        if (r.step_calls == 0) *at = where(r);
        r.mouse = *at;
        if (r.step_calls == 1) r.mouse_down[button] = true;
        if (r.step_calls < 3) return false;
        r.mouse_down[button] = false;
        return true;
    });
    // One more frame lets ImGui see the release before the next step.
    wait_frames(1);
}

void Scenario::wheel(float x, float y, float amount) {
    act([x, y, amount](Run& r) {
        r.mouse = ImVec2(x, y);
        r.wheel += amount;
    });
    wait_frames(1);
}

namespace {

// Sets a capture request of the shell and waits until the capture was written (or failed).
void capture_step(Scenario& s, bool map) {
    // The capture count and the failure counter are taken on call 0. A later frame that adds a
    // capture finishes the step, and one that changes the failure counter fails it. The failure is
    // tested first.
    auto count = std::make_shared<size_t>(0);
    auto failed = std::make_shared<int32_t>(0);
    s.step([count, failed, map](Run& r) {
        if (r.step_calls == 0) {
            *count = r.frame->captures.size();
            *failed = r.frame->failed_captures;
            (map ? r.ui().clean_map_capture_requested : r.ui().screenshot_requested) = true;
            return false;
        }
        // A changed failure count is reported even if a capture was appended on the same frame.
        if (r.frame->failed_captures != *failed) {
            r.check(false, map ? "clean-map capture written" : "screenshot written");
            return true;
        }
        if (r.frame->captures.size() > *count) return true;
        // Sixty seconds and sixty calls, by the rule of waited_past.
        if (r.waited_past(60.0)) {
            r.check(false, "in time: capture");
            return true;
        }
        return false;
    });
}

}  // namespace

void Scenario::screenshot() { capture_step(*this, false); }

void Scenario::clean_map_capture() { capture_step(*this, true); }

void Scenario::check(const std::string& what, std::function<bool(Run&)> cond) {
    act([what, cond](Run& r) { r.check(cond(r), what); });
}

void Scenario::check_last_shot(const std::string& what, std::function<bool(Run&, const Png&)> cond) {
    act([what, cond](Run& r) {
        const std::string path = r.last_shot();
        // An empty path (no shot yet) reads back as an image that is not ok.
        const Png png = read_png(path);
        r.check(png.ok(), what + ": " + (path.empty() ? std::string("no shot") : path) + " reads back as a PNG");
        // The scenario's condition runs only on an image that was read, so it may assume ok().
        if (png.ok()) r.check(cond(r, png), what);
    });
}

// ---- the driver ----

namespace {

struct Driver {
    Scenario scenario;
    Run run;
    // Index of the step that runs next. It is equal to the step count once every step has
    // finished.
    size_t next = 0;
    bool quit_asked = false;
    bool end_overdue = false;   // the game ran on past the end bound after the last step

    void before_frame(ShellFrame& f) {
        // The step runs first, so mouse changes it makes this frame are applied in the same frame.
        next_step(f);
        // When window_mouse is set, the real pointer is left as the platform backend wrote it.
        if (!scenario.window_mouse) apply_mouse();
    }

    // Every step is bounded (in calls, or by its wait's bound), so the run ends unless the game
    // does not: once the last step has run, the step's clock and calls measure the end bound.
    void next_step(ShellFrame& f) {
        run.frame = &f;
        if (next < scenario.steps.size()) {
            if (scenario.steps[next](run)) {
                ++next;
                // Each new step starts with a call count of 0 and its clock at this frame.
                run.step_calls = 0;
                run.step_started = f.seconds;
            } else {
                ++run.step_calls;
            }
            // When the last step has just finished, control falls through on this same frame to
            // ask for the quit.
            if (next < scenario.steps.size()) return;
        } else {
            // After the last step, step_calls keeps counting from the time the last step ended, so
            // waited_past measures the end bound from there.
            ++run.step_calls;
        }
        // The quit is asked for once, and only for scenarios that do not end the game themselves.
        if (!quit_asked && !scenario.ends_itself) ask_quit(f);
        // The failure is reported once, and the window is then closed by force.
        if (!end_overdue && run.waited_past(Scenario::kEndBoundSeconds)) {
            end_overdue = true;
            run.check(false, scenario.ends_itself ? "the game ended itself after the scenario's last step"
                                                  : "the game quit when the driver asked it to");
            glfwSetWindowShouldClose(f.window, GLFW_TRUE);
        }
    }

    void ask_quit(ShellFrame& f) {
        quit_asked = true;
        f.ui->quit_requested = true;
    }

    // The platform backend rewrites the mouse each frame; the scenario's mouse goes over it.
    void apply_mouse() {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = run.mouse;
        for (int b = 0; b < 3; ++b) io.MouseDown[b] = run.mouse_down[b];
        // The wheel piles up across steps and is added once, then cleared, so a single scroll is
        // not repeated on later frames.
        io.MouseWheel += run.wheel;
        run.wheel = 0.0f;
    }
};

// A frame, the start-up or the shutdown that never ends leaves no step to fail it: this thread
// ends the run when the shell has shown no sign of life (a frame begun or drawn, a wake of a
// rest) for kStallSeconds, far longer than the slowest machine takes for one frame.
struct StallWatch {
    static constexpr int kStallSeconds = 600;
    // These are written on the shell's thread and read by the watch thread. They only mark
    // progress, so relaxed ordering is used.
    std::atomic<int64_t> beats{0};
    std::atomic<int64_t> frames{0};
    std::atomic<size_t> step{0};
    std::mutex mutex;
    std::condition_variable stop_cv;
    // Guarded by mutex and read by the watch loop with the lock held.
    bool stopping = false;
    std::thread thread;

    void beat(const ShellFrame& f, size_t current_step) {
        beats.fetch_add(1, std::memory_order_relaxed);
        frames.store(f.frames_drawn, std::memory_order_relaxed);
        step.store(current_step, std::memory_order_relaxed);
    }

    void start(size_t step_count) {
        thread = std::thread([this, step_count] {
            std::unique_lock<std::mutex> lock(mutex);
            int64_t seen = -1;
            auto last = std::chrono::steady_clock::now();
            while (!stopping) {
                // Wakes every second, or at once on stop. A spurious wake only repeats the check.
                stop_cv.wait_for(lock, std::chrono::seconds(1));
                const int64_t now_beats = beats.load(std::memory_order_relaxed);
                const auto now = std::chrono::steady_clock::now();
                // Any new beat restarts the stall clock. Since the loop samples once a second, a
                // stall is caught within about a second after kStallSeconds.
                if (now_beats != seen) {
                    seen = now_beats;
                    last = now;
                } else if (!stopping && now - last > std::chrono::seconds(kStallSeconds)) {
                    const size_t at = step.load();
                    // The step index counts from 0 and is shown counting from 1. An index at or
                    // past the count means every step had already run.
                    const std::string where = at < step_count ? "in step " + std::to_string(at + 1) + " of " +
                                                                    std::to_string(step_count)
                                                              : std::string("after the last step");
                    std::printf("FAIL: the game showed no sign of life for %d s (frame %lld, %s)\n", kStallSeconds,
                                static_cast<long long>(frames.load()), where.c_str());
                    std::fflush(stdout);
                    // Ends the process without destructors or joins, since the shell's thread is
                    // the one that is stuck. The exit code is 1.
                    std::_Exit(1);
                }
            }
        });
    }

    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Set under the lock, so the watch thread cannot check stopping and then sleep through
            // the notify.
            stopping = true;
        }
        stop_cv.notify_all();
        if (thread.joinable()) thread.join();
    }
};

int list_scenarios() {
    for (const ScenarioEntry& e : scenario_registry()) std::printf("%s\t%s\n", e.name, e.summary);
    return 0;
}

// Music files the game wrote to the temporary folder and left there.
std::vector<std::string> leftover_music_files() {
    std::vector<std::string> out;
    std::error_code ec;
    // The error_code forms do not throw. With no temporary folder, or one that cannot be listed,
    // the list comes back empty and the leftover check passes.
    const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    if (ec) return out;
    for (const auto& entry : std::filesystem::directory_iterator(tmp, ec)) {
        const std::string name = entry.path().filename().string();
        // rfind at position 0 is a starts-with test on the file name.
        if (name.rfind("qmx_audio_", 0) == 0) out.push_back(entry.path().string());
    }
    return out;
}

}  // namespace

}  // namespace colony::playtest

colony::playtest::RunOptions& colony::playtest::run_options() {
    static RunOptions options;
    return options;
}

int main(int argc, char** argv) {
    using namespace colony::playtest;
    // The scale option is accepted only as the exact form `SCENARIO --font-scale X`, with four
    // arguments.
    const bool scaled = argc == 4 && std::string(argv[2]) == "--font-scale";
    if (argc != 2 && !scaled) {
        std::fprintf(stderr, "usage: %s SCENARIO [--font-scale X]   (--list for the scenarios)\n", argv[0]);
        return 2;
    }
    if (scaled) {
        char* end = nullptr;
        const float scale = std::strtof(argv[3], &end);
        // This rejects no digits (end == argv[3]) and trailing text such as "1.2x". The negated
        // range test also rejects NaN.
        if (end == argv[3] || *end != '\0' || !(scale >= 0.85f && scale <= 1.35f)) {
            std::fprintf(stderr, "--font-scale takes a scale the settings offer, 0.85 to 1.35 (not '%s')\n", argv[3]);
            return 2;
        }
        run_options().font_scale = scale;
    }
    const std::string name = argv[1];
    if (name == "--list") return list_scenarios();
    const ScenarioEntry* entry = nullptr;
    for (const ScenarioEntry& e : scenario_registry()) {
        // If two entries share a name, the last registered one is used.
        if (name == e.name) entry = &e;
    }
    if (!entry) {
        std::fprintf(stderr, "no scenario named '%s' (--list shows them)\n", name.c_str());
        return 2;
    }
    std::printf("scenario %s: %s\n", entry->name, entry->summary);

    Driver driver;
    // The scenario's steps are all built before the shell starts.
    entry->build(driver.scenario);
    StallWatch watch;
    colony::ShellScript script;
    script.before_frame = [&](colony::ShellFrame& f) {
        // Each hook beats with the index of the step about to run, which the stall report shows.
        watch.beat(f, driver.next);
        driver.before_frame(f);
    };
    script.fixed_step_s = driver.scenario.fixed_step_s;
    script.like_the_game = driver.scenario.like_the_game;
    if (script.like_the_game) {
        // While the game rests between frames, steps keep running, but the scenario's mouse is not
        // applied.
        script.while_resting = [&](colony::ShellFrame& f) {
            watch.beat(f, driver.next);
            driver.next_step(f);
        };
    }
    // The frame rate by the clock on the wall (a fixed step's loop time is not), from the end of
    // the first frame to the end of the last.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point began = Clock::now();
    Clock::time_point first_drawn = began, last_drawn = began;
    double startup = -1.0;
    int64_t frames = 0;
    script.after_frame = [&](colony::ShellFrame& f) {
        watch.beat(f, driver.next);
        startup = f.startup_seconds;
        frames = f.frames_drawn;
        last_drawn = Clock::now();
        // The rate is (frames - 1) / drawing_s. For example, 601 frames whose ends span 10 s give
        // 60 frames a second. A single frame gives 0.
        if (frames == 1) first_drawn = last_drawn;
    };
    watch.start(driver.scenario.steps.size());
    const int rc = colony::run_shell(&script);
    // The watch is stopped before the closing checks, which no longer beat.
    watch.stop();
    const double whole_s = std::chrono::duration<double>(Clock::now() - began).count();
    const double drawing_s = std::chrono::duration<double>(last_drawn - first_drawn).count();
    Run& run = driver.run;
    // Cleared because the shell's frame no longer exists, and checks then print frame -1.
    run.frame = nullptr;
    run.check(rc == 0, "the shell started and ended with exit code 0");
    run.check(driver.next >= driver.scenario.steps.size(), "every step of the scenario ran");
    const std::vector<std::string> left = leftover_music_files();
    run.check(left.empty(), "no temporary music file is left after quitting" +
                                (left.empty() ? std::string() : " (" + left.front() + ")"));
    // Recorded, not judged: the pace depends on the machine and its load.
    std::printf("frames drawn: %lld, %.2f frames a second; start-up to the first frame: %.3f s; the whole run: %.1f s\n",
                static_cast<long long>(frames), drawing_s > 0.0 ? double(frames - 1) / drawing_s : 0.0, startup,
                whole_s);
    const size_t failed = run.failures.size();
    std::printf("scenario %s: %s\n", entry->name, failed == 0 ? "passed" : "FAILED");
    // Exit code 1 on any failed check, 0 when all passed. Usage errors return 2.
    return failed == 0 ? 0 : 1;
}
