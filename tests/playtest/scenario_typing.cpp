// Typing as a practised player types, with real key and mouse events from xdotool: lines typed at 25 characters a second, each right after the previous Return, arrive whole in both console views, with keys tapped twice, clicks among the keys, view changes and captures.
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "playtest.h"
#include "ui_probe.h"

extern char** environ;

using namespace colony::playtest;

namespace {

// One go at the keyboard: what is typed ("\n" is a Return; everything at 25 characters a second,
// with no pause after a Return; a part in braces is a key by its X name, "{sleep N}" a pause of N
// seconds, "{click pause}" a click on the top bar's pause button), and the lines that must run,
// each with a text its first reply line holds ("" for any reply that is not an error).
struct TypedLine {
    std::string line;
    std::string reply;
};

struct Burst {
    std::string what;
    std::vector<std::string> parts;
    std::vector<TypedLine> runs;
    bool log_cleared_by_a_line = false;   // `clear` empties the scrollback with its own echo
    bool docked_only = false;             // a click on the top bar, a game key: the map must show
    // Set up before the burst; checked after it (the view, the game's state).
    std::function<void(Run&)> before = nullptr;
    std::string after_what = {};
    std::function<bool(Run&)> after = nullptr;
    // Called every frame while the keys go: a game key's every press is seen there.
    std::function<void(Run&)> watch = nullptr;
};

// The probe the screens note their items into (the pause button), installed for the whole run.
colony::ui_probe::Probe g_probe;

// The xdotool commands for a burst, worked out when it starts (a click goes where the button is
// drawn then): one `key` command a key every 40 ms, Return included (xdotool's `type` types a
// newline as Linefeed, which is no Return, and no command can follow it in one call), broken by
// the pauses and clicks. The window fills the screen, so its positions are the screen's.
std::vector<std::string> xdotool_commands(const std::vector<std::string>& parts) {
    std::vector<std::string> args;
    bool in_keys = false;
    auto key = [&](const std::string& name) {
        if (!in_keys) args.insert(args.end(), {"key", "--delay", "40"});
        in_keys = true;
        args.push_back(name);
    };
    for (const std::string& p : parts) {
        if (p.size() > 2 && p.front() == '{' && p.back() == '}') {
            const std::string inner = p.substr(1, p.size() - 2);
            if (inner.rfind("sleep ", 0) == 0) {
                args.insert(args.end(), {"sleep", inner.substr(6)});
                in_keys = false;
            } else if (inner == "click pause") {
                const auto it = g_probe.items.find("pause");
                const ImVec2 c = it == g_probe.items.end() ? ImVec2(-1.0f, -1.0f) : it->second.centre();
                args.insert(args.end(), {"mousemove", std::to_string(int(c.x)), std::to_string(int(c.y)), "click", "1"});
                in_keys = false;
            } else {
                key(inner);
            }
            continue;
        }
        for (const char c : p) {
            if (c == '\n') {
                key("Return");
            } else if (c == ' ') {
                key("space");
            } else {
                key(std::string(1, c));
            }
        }
    }
    return args;
}

// Runs xdotool with the arguments worked out when the step begins, while the frames go on, and
// waits for it to end (two minutes and as many frames at most: then it is stopped); `watch` is
// called every frame meanwhile.
void run_xdotool(Scenario& s, const std::string& what, std::function<std::vector<std::string>(Run&)> make_args,
                 std::function<void(Run&)> watch = nullptr) {
    auto pid = std::make_shared<pid_t>(-1);
    s.step([what, make_args, watch, pid](Run& r) {
        if (watch) watch(r);
        if (r.step_calls == 0) {
            std::vector<std::string> all = make_args(r);
            all.insert(all.begin(), "xdotool");
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            if (posix_spawnp(pid.get(), "xdotool", nullptr, nullptr, argv.data(), environ) != 0) {
                r.check(false, "xdotool started: " + what + " (tools/install_deps.sh installs it)");
                return true;
            }
            return false;
        }
        int status = 0;
        const pid_t done = waitpid(*pid, &status, WNOHANG);
        if (done == *pid) {
            r.check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "xdotool ran: " + what);
            return true;
        }
        if (r.waited_past(120.0)) {
            kill(*pid, SIGKILL);
            waitpid(*pid, &status, 0);
            r.check(false, "in time: xdotool " + what);
            return true;
        }
        return false;
    });
}

void run_xdotool(Scenario& s, const std::string& what, std::vector<std::string> args) {
    run_xdotool(s, what, [args](Run&) { return args; });
}

bool begins_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The frames drawn and the loop time when a burst began, when its last key was sent and when
// its last line had run.
struct BurstStart {
    size_t history = 0;
    int64_t frames = 0;
    double seconds = 0.0;
    double keys_sent = 0.0;
    double lines_ran = 0.0;
    int64_t frames_when_ran = 0;
};

// Over the whole run: the lowest frame rate of a burst, and the longest time from a burst's last
// key to its last line run.
double g_lowest_fps = 1e9;
double g_longest_lag_s = 0.0;

// Types one burst and checks every line it ran and every reply.
void type_burst(Scenario& s, const std::string& view, const Burst& b) {
    auto start = std::make_shared<BurstStart>();
    s.act([start, b](Run& r) {
        r.ui().terminal.clear();
        if (b.before) b.before(r);
        start->history = r.ui().terminal.history.size();
        start->frames = r.frame->frames_drawn;
        start->seconds = r.frame->seconds;
    });
    const std::vector<std::string> parts = b.parts;
    run_xdotool(s, view + ": " + b.what, [parts](Run&) { return xdotool_commands(parts); }, b.watch);
    s.act([start](Run& r) { start->keys_sent = r.frame->seconds; });
    const size_t count = b.runs.size();
    const std::function<void(Run&)> watch = b.watch;   // the queue may still hold keys: watched on
    s.wait_until(view + ": " + b.what + ": every line ran", [start, count, watch](Run& r) {
        if (watch) watch(r);
        if (r.ui().terminal.history.size() < start->history + count) return false;
        start->lines_ran = r.frame->seconds;
        start->frames_when_ran = r.frame->frames_drawn;
        return true;
    });
    s.wait_frames(3);
    s.act([start, view, b](Run&) {
        const double seconds = start->lines_ran - start->seconds;
        const double fps = seconds > 0.0 ? double(start->frames_when_ran - start->frames) / seconds : 0.0;
        const double lag = std::max(start->lines_ran - start->keys_sent, 0.0);
        g_lowest_fps = std::min(g_lowest_fps, fps);
        g_longest_lag_s = std::max(g_longest_lag_s, lag);
        std::printf("%s: %s: %.1f frames a second over %.1f s, the last line ran %.2f s after the last key\n",
                    view.c_str(), b.what.c_str(), fps, seconds, lag);
    });
    if (b.after) s.check(view + ": " + b.what + ": " + b.after_what, b.after);
    s.check(view + ": " + b.what + ": the lines ran whole and in order", [start, b](Run& r) {
        const std::vector<std::string>& h = r.ui().terminal.history;
        std::vector<std::string> ran(h.begin() + long(std::min(start->history, h.size())), h.end());
        std::vector<std::string> typed;
        for (const TypedLine& l : b.runs) typed.push_back(l.line);
        if (ran != typed) {
            for (const std::string& line : ran) std::printf("  ran: '%s'\n", line.c_str());
            std::printf("  the line holds '%s'%s\n", r.ui().terminal.input_buf,
                        r.world().colony_lost ? "; the colony is lost" : "");
        }
        return ran == typed;
    });
    s.check(view + ": " + b.what + ": every reply", [b](Run& r) {
        const auto& log = r.ui().terminal.log;
        // The echoes in the scrollback, each with the first line after it.
        std::vector<std::pair<std::string, std::string>> replies;
        for (size_t i = 0; i < log.size(); ++i) {
            if (begins_with(log[i].text, "> ")) {
                replies.emplace_back(log[i].text.substr(2), i + 1 < log.size() ? log[i + 1].text : "");
            }
        }
        bool ok = true;
        for (const auto& [line, reply] : replies) {
            if (begins_with(reply, "[ERR]")) {
                std::printf("  '%s' replied: %s\n", line.c_str(), reply.c_str());
                ok = false;
            }
        }
        // Everything a `clear` in the burst removed is no longer there to read.
        size_t first = 0;
        if (b.log_cleared_by_a_line) {
            for (size_t i = 0; i < b.runs.size(); ++i) {
                if (b.runs[i].line == "clear") first = i + 1;
            }
        }
        if (replies.size() != b.runs.size() - first) {
            std::printf("  %zu echoes for %zu lines\n", replies.size(), b.runs.size() - first);
            return false;
        }
        for (size_t i = first; i < b.runs.size(); ++i) {
            const auto& [line, reply] = replies[i - first];
            if (line != b.runs[i].line || reply.find(b.runs[i].reply) == std::string::npos) {
                std::printf("  '%s' replied '%s', expected '%s' with '%s'\n", line.c_str(), reply.c_str(),
                            b.runs[i].line.c_str(), b.runs[i].reply.c_str());
                ok = false;
            }
        }
        return ok;
    });
}

const char* const kStatusReply = "EXPEDITION TELEMETRY";
const char* const kHelpReply = "QLM-1872 COMMAND DIRECTORY";
const char* const kWaterReply = "POTABLE WATER";

bool no_game_key_worked(Run& r) {
    return !r.ui().show_tech_tree && !r.ui().show_compendium && !r.ui().wiring_mode && !r.ui().in_main_menu &&
           !r.ui().show_save_load;
}

// A burst typed after a capture the line asked for: at once, or after a pause of some seconds.
Burst after_capture(const std::string& shot, const char* capturing, int pause_s) {
    std::vector<std::string> parts = {shot, "\n"};
    if (pause_s > 0) parts.push_back("{sleep " + std::to_string(pause_s) + "}");
    parts.insert(parts.end(), {"status water", "\n"});
    return {"a line " + (pause_s > 0 ? std::to_string(pause_s) + " s " : std::string()) + "after `" + shot + "`",
            parts,
            {{shot, capturing}, {"status water", kWaterReply}},
            false,
            false,
            nullptr,
            "no game key worked, the game still paused",
            [](Run& r) { return no_game_key_worked(r) && r.ui().paused; }};
}

std::vector<Burst> bursts(const std::string& view) {
    const bool full = view == "full screen";
    auto in_the_view = [full](Run& r) { return r.ui().terminal.fullscreen == full && no_game_key_worked(r); };
    std::vector<Burst> out = {
        {"a line after an empty Return", {"\n", "status", "\n"}, {{"status", kStatusReply}}},
        {"a line after `clear`", {"clear", "\n", "status", "\n"}, {{"clear", ""}, {"status", kStatusReply}}, true},
        {"three lines at speed 2500",
         {"decree speed 2500", "\n", "status", "\n", "help", "\n"},
         {{"decree speed 2500", "acceleration set to 2500x"}, {"status", kStatusReply}, {"help", kHelpReply}}},
        {"Backspace pairs",
         {"statusxx", "{BackSpace}", "{BackSpace}", "\n", "helpqq", "{BackSpace}", "{BackSpace}", "\n"},
         {{"status", kStatusReply}, {"help", kHelpReply}}},
        {"Left pairs", {"stus", "{Left}", "{Left}", "at", "\n"}, {{"status", kStatusReply}}},
        {"Up pairs",
         {"status", "\n", "help", "\n", "{Up}", "{Up}", "\n"},
         {{"status", kStatusReply}, {"help", kHelpReply}, {"status", kStatusReply}}},
        {"F1 twice among the letters",
         {"st", "{F1}", "at", "{F1}", "us water", "\n"},
         {{"status water", kWaterReply}},
         false,
         false,
         nullptr,
         "the view is as it was and no game key worked",
         in_the_view},
        {"F1 twice, then a line a second later",
         {"{F1}", "{F1}", "{sleep 1}", "status", "\n"},
         {{"status", kStatusReply}},
         false,
         false,
         nullptr,
         "the view is as it was and no game key worked",
         in_the_view},
        after_capture("shot ui", "Capturing full screen screenshot", 0),
        after_capture("shot ui", "Capturing full screen screenshot", 1),
        after_capture("shot ui", "Capturing full screen screenshot", 3),
        after_capture("shot clean", "Capturing pristine Clean Map", 0),
        after_capture("shot clean", "Capturing pristine Clean Map", 1),
        after_capture("shot clean", "Capturing pristine Clean Map", 3),
    };
    // Docked, the map shows: a click on PAUSE after a burst at top speed lands after the burst's
    // last Return; the Return typed after it on the map gives the line the keyboard again.
    Burst click;
    click.what = "a click on PAUSE after a burst at speed 2500";
    click.parts = {"decree speed 2500", "\n", "status", "\n", "help", "\n", "{click pause}", "\n", "status water", "\n"};
    click.runs = {{"decree speed 2500", "acceleration set to 2500x"},
                  {"status", kStatusReply},
                  {"help", kHelpReply},
                  {"status water", kWaterReply}};
    click.docked_only = true;
    click.before = [](Run& r) { r.ui().paused = false; };
    click.after_what = "the game paused at speed 2500 and no game key worked";
    click.after = [](Run& r) { return r.ui().paused && r.ui().sim_speed == 2500 && no_game_key_worked(r); };
    out.push_back(click);
    // A game key tapped twice at top speed (slow frames), off the line: Escape leaves the line,
    // `e` twice turns wiring on and off again, Return gives the line the keyboard back.
    auto flips = std::make_shared<int>(0);
    auto wiring = std::make_shared<bool>(false);
    Burst twice;
    twice.what = "the game key e tapped twice at speed 2500";
    twice.parts = {"{Escape}", "e", "e", "\n", "status", "\n"};
    twice.runs = {{"status", kStatusReply}};
    twice.docked_only = true;
    twice.before = [flips, wiring](Run& r) {
        r.ui().set_speed(2500);
        *flips = 0;
        *wiring = r.ui().wiring_mode;
    };
    twice.watch = [flips, wiring](Run& r) {
        if (r.ui().wiring_mode != *wiring) ++*flips;
        *wiring = r.ui().wiring_mode;
    };
    twice.after_what = "wiring went on and off again, and the line has the keyboard";
    twice.after = [flips](Run& r) {
        if (*flips != 2) std::printf("  wiring flipped %d times\n", *flips);
        return *flips == 2 && !r.ui().wiring_mode && ImGui::GetIO().WantTextInput;
    };
    out.push_back(twice);
    std::vector<Burst> kept;
    for (const Burst& b : out) {
        if (!full || !b.docked_only) kept.push_back(b);
    }
    return kept;
}

void type_every_burst(Scenario& s, const std::string& view) {
    for (const Burst& b : bursts(view)) {
        type_burst(s, view, b);
        // Back to a still game for the next burst.
        s.act([](Run& r) {
            r.ui().set_speed(1);
            r.ui().paused = true;
        });
        s.wait_frames(2);
    }
}

}  // namespace

PLAYTEST_SCENARIO(typing, "lines typed with real keys at 25 characters a second, each right after a Return, arrive whole in both console views") {
    s.window_mouse = true;
    s.like_the_game = true;
    s.act([](Run&) { colony::ui_probe::install(&g_probe); });
    s.wait_frames(2);
    s.act([](Run& r) {
        r.ui().in_main_menu = false;
        r.ui().game_started = true;
        r.ui().paused = true;
        r.ui().autosave_interval_hours = 0;
        // Years pass in the bursts at top speed: the colony lives through them, so no extinction
        // report comes over the line.
        r.world().immortal_colonists = true;
    });
    s.wait_frames(3);
    run_xdotool(s, "the game's window takes the keyboard",
                {"search", "--sync", "--name", "^QUELMARON$", "windowfocus"});

    // Docked: Return on the map gives the line the keyboard without typing itself into it.
    run_xdotool(s, "Return on the map", {"key", "Return"});
    s.wait_until("the docked line has the keyboard", [](Run&) { return ImGui::GetIO().WantTextInput; });
    s.check("Return opened the docked line empty", [](Run& r) {
        return !r.ui().terminal.fullscreen && r.ui().terminal.input_buf[0] == '\0';
    });
    type_every_burst(s, "docked");
    s.check("no game key worked while typing in the docked line", [](Run& r) {
        return !r.ui().show_tech_tree && !r.ui().show_compendium && !r.ui().wiring_mode && !r.ui().in_main_menu;
    });

    // Full screen: F1, then the same bursts.
    run_xdotool(s, "F1", {"key", "F1"});
    s.wait_until("the command centre's line has the keyboard",
                 [](Run& r) { return r.ui().terminal.fullscreen && ImGui::GetIO().WantTextInput; });
    type_every_burst(s, "full screen");

    // Escape on a line with text empties it (a line typed after it runs alone); on the empty
    // line it leaves the view.
    std::vector<std::string> escape_burst = xdotool_commands({"cam v21"});
    escape_burst.push_back("Escape");
    for (const std::string& k : xdotool_commands({"help\n"})) {
        if (k != "key" && k != "--delay" && k != "40") escape_burst.push_back(k);
    }
    auto history_before = std::make_shared<size_t>(0);
    s.act([history_before](Run& r) { *history_before = r.ui().terminal.history.size(); });
    run_xdotool(s, "a line, Escape, another line", escape_burst);
    s.wait_until("the line after Escape ran", [history_before](Run& r) {
        return r.ui().terminal.history.size() > *history_before;
    });
    s.wait_frames(3);
    s.check("Escape emptied the line with text and the command centre stayed", [history_before](Run& r) {
        const auto& h = r.ui().terminal.history;
        return r.ui().terminal.fullscreen && h.size() == *history_before + 1 && h.back() == "help" &&
               r.ui().terminal.input_buf[0] == '\0';
    });
    run_xdotool(s, "Escape on the empty line", {"key", "Escape"});
    s.wait_until("Escape on the empty line left the command centre", [](Run& r) { return !r.ui().terminal.fullscreen; });
    s.wait_frames(3);
    s.check("the control room is back, not the main menu", [](Run& r) {
        return !r.ui().terminal.fullscreen && !r.ui().in_main_menu && !r.ui().show_tech_tree;
    });
    s.act([](Run&) {
        std::printf("the lowest frame rate of a burst: %.1f frames a second; the longest wait from a burst's last key "
                    "to its last line run: %.2f s\n",
                    g_lowest_fps, g_longest_lag_s);
        colony::ui_probe::install(nullptr);
    });
}
