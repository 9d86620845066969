// Typing as a practised player types, with real key events from xdotool: lines typed at 25 characters a second, each right after the previous Return, arrive whole in both console views.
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

extern char** environ;

using namespace colony::playtest;

namespace {

// One go at the keyboard: what is typed ("\n" is a Return; everything at 25 characters a second,
// with no pause after a Return), and the lines
// that must run, each with a text its first reply line holds ("" for any reply that is not an
// error).
struct TypedLine {
    std::string line;
    std::string reply;
};

struct Burst {
    std::string what;
    std::vector<std::string> parts;
    std::vector<TypedLine> runs;
    bool log_cleared_by_a_line = false;   // `clear` empties the scrollback with its own echo
};

// One `key` command for the whole burst, a key every 40 ms, Return included (xdotool's `type`
// types a newline as Linefeed, which is no Return, and no command can follow it in one call).
std::vector<std::string> xdotool_commands(const std::vector<std::string>& parts) {
    std::vector<std::string> args = {"key", "--delay", "40"};
    for (const std::string& p : parts) {
        for (const char c : p) {
            if (c == '\n') {
                args.push_back("Return");
            } else if (c == ' ') {
                args.push_back("space");
            } else {
                args.push_back(std::string(1, c));
            }
        }
    }
    return args;
}

// Runs xdotool with these arguments while the frames go on, and waits for it to end (two minutes
// at most: then it is stopped).
void run_xdotool(Scenario& s, const std::string& what, std::vector<std::string> args) {
    auto pid = std::make_shared<pid_t>(-1);
    s.step([what, args, pid](Run& r) {
        if (r.step_calls == 0) {
            std::vector<std::string> all = args;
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
        if (r.frame->seconds - r.step_started > 120.0) {
            kill(*pid, SIGKILL);
            waitpid(*pid, &status, 0);
            r.check(false, "in time: xdotool " + what);
            return true;
        }
        return false;
    });
}

bool begins_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Types one burst and checks every line it ran and every reply.
void type_burst(Scenario& s, const std::string& view, const Burst& b) {
    auto history_before = std::make_shared<size_t>(0);
    s.act([history_before](Run& r) {
        r.ui().terminal.clear();
        *history_before = r.ui().terminal.history.size();
    });
    run_xdotool(s, view + ": " + b.what, xdotool_commands(b.parts));
    const size_t count = b.runs.size();
    s.wait_until(view + ": " + b.what + ": every line ran", [history_before, count](Run& r) {
        return r.ui().terminal.history.size() >= *history_before + count;
    });
    s.wait_frames(3);
    s.check(view + ": " + b.what + ": the lines ran whole and in order", [history_before, b](Run& r) {
        const std::vector<std::string>& h = r.ui().terminal.history;
        std::vector<std::string> ran(h.begin() + long(std::min(*history_before, h.size())), h.end());
        std::vector<std::string> typed;
        for (const TypedLine& l : b.runs) typed.push_back(l.line);
        if (ran != typed) {
            for (const std::string& line : ran) std::printf("  ran: '%s'\n", line.c_str());
            std::printf("  the line holds '%s'\n", r.ui().terminal.input_buf);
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

std::vector<Burst> bursts() {
    return {
        {"a line after an empty Return", {"\n", "status", "\n"}, {{"status", kStatusReply}}},
        {"a line after `shot ui`",
         {"shot ui", "\n", "status water", "\n"},
         {{"shot ui", "Capturing full screen screenshot"}, {"status water", ""}}},
        {"a line after `clear`", {"clear", "\n", "status", "\n"}, {{"clear", ""}, {"status", kStatusReply}}, true},
        {"three lines at speed 2500",
         {"decree speed 2500", "\n", "status", "\n", "help", "\n"},
         {{"decree speed 2500", "acceleration set to 2500x"}, {"status", kStatusReply}, {"help", kHelpReply}}},
    };
}

void type_every_burst(Scenario& s, const std::string& view) {
    for (const Burst& b : bursts()) {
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
    s.wait_frames(2);
    s.act([](Run& r) {
        r.ui().in_main_menu = false;
        r.ui().game_started = true;
        r.ui().paused = true;
        r.ui().autosave_interval_hours = 0;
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
}
