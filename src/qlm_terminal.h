// The field terminal (QLMTerminal): the console's state, scrollback, command execution, views and verbs.
#pragma once

// Where the operations live (one file per verb group):
//   qlm_terminal.cpp            construction, the scrollback (print, clear), execute, the
//                               tokenizer and the verb dispatch
//   qlm_terminal_input.cpp      the input line's callback: history browsing, Tab completion, Ctrl+L
//   qlm_terminal_views.cpp      the docked panel and the full-screen command centre
//   qlm_terminal_view_cmds.cpp  cam, theme, shot, help
//   qlm_terminal_status.cpp     status reports
//   qlm_terminal_probe.cpp      the pin probe
//   qlm_terminal_routes.cpp     route, sever, isolate
//   qlm_terminal_sites.cpp      scout, rename, valve
//   qlm_terminal_aliases.cpp    alias, unalias
//   qlm_terminal_rules.cpp      when, unrule and the hourly rule evaluation (tick_hour)
//   qlm_terminal_decree.cpp     decree directives
//
// The console knows nothing of the interface that draws it but the face the interface hands it
// (qlm_terminal_screen.h); no console file includes a screen's header.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "qlm_terminal_screen.h"

struct ImGuiInputTextCallbackData;

namespace colony {

struct ColonyWorld;

// Colour class of a scrollback line; values outside 1..5 draw as Normal.
enum class QLMColor : uint8_t { Normal = 0, Command = 1, Success = 2, Telemetry = 3, Error = 4, Header = 5 };

// One line of the scrollback.
struct QLMLogLine {
    std::string text;
    QLMColor color = QLMColor::Normal;
};

inline constexpr size_t kTerminalLogLines = 600;     // the scrollback keeps the newest 600
inline constexpr size_t kTerminalHistoryLines = 100; // the history keeps the newest 100
inline constexpr size_t kTerminalInputBytes = 256;   // input line, terminator included

struct QLMTerminal {
    bool fullscreen = false;
    bool focus_input_requested = false;
    bool focus_arriving = false;        // the input line takes the keyboard in the coming frame
    int32_t focus_asked_frame = -1;     // the library's frame in which it was given it (it takes it in the next)
    bool line_had_keyboard = false;     // the line drawn last was being edited, or taking the keyboard
    ColonyWorld* world = nullptr;       // not owned; null until init
    TerminalScreen screen;              // the screen the console drives; none until init
    std::deque<QLMLogLine> log;         // oldest first, at most kTerminalLogLines
    char input_buf[kTerminalInputBytes] = {};
    std::vector<std::string> history;   // typed lines, trimmed, before alias expansion; oldest first
    int32_t history_pos = -1;           // history entry being browsed, -1 none
    bool scroll_to_bottom = false;

    QLMTerminal();
    ~QLMTerminal();
    QLMTerminal(const QLMTerminal&) = delete;
    QLMTerminal& operator=(const QLMTerminal&) = delete;

    void init(ColonyWorld* w, const TerminalScreen& s = TerminalScreen{});

    // ---- qlm_terminal.cpp: scrollback and execution ----
    void print(const std::string& text, QLMColor color);
    void print_success(const std::string& text);
    void print_error(const std::string& text);
    void print_telemetry(const std::string& text);
    void clear();
    void execute(std::string_view line);
    bool exec_single_command(std::string_view command);
    // The command's tokens: words, quoted texts (without their quotes) and the separator tokens
    // ":", ";", "->", "=>", "--", "&&".
    static std::vector<std::string> tokenize(std::string_view command);

    // ---- qlm_terminal_input.cpp: the input line's callback ----
    static int input_callback_stub(ImGuiInputTextCallbackData* data);
    int32_t handle_input_callback(ImGuiInputTextCallbackData* data);
    std::vector<std::string> get_autocomplete_candidates(std::string_view prefix) const;

    // ---- qlm_terminal_views.cpp: the two views ----
    void render_docked(float x, float y, float w, float h);
    void render_fullscreen(float w, float h);
    // Opening the full-screen view gives its input line the keyboard and scrolls to the newest
    // line; closing it goes back to the docked panel (Escape, the RESTORE button: the keyboard
    // goes back to the map). Toggling (F1) switches the view and leaves the keyboard where the
    // player was typing: in the line of the view it opens when the line had it.
    void open_fullscreen();
    void close_fullscreen();
    void toggle_fullscreen();
    // Escape on a line with text in the full-screen view: the line is emptied and keeps the
    // keyboard.
    void empty_input_line();

    // ---- verbs (one file per group) ----
    void cmd_status(const std::vector<std::string>& args);
    void cmd_probe(const std::vector<std::string>& args);
    void cmd_route(const std::vector<std::string>& args);
    void cmd_sever(const std::vector<std::string>& args);
    void cmd_isolate(const std::vector<std::string>& args);
    void cmd_scout(const std::vector<std::string>& args);
    void cmd_rename(const std::vector<std::string>& args);
    void cmd_valve(const std::vector<std::string>& args);
    void cmd_cam(const std::vector<std::string>& args);
    void cmd_theme(const std::vector<std::string>& args);
    void cmd_shot(const std::vector<std::string>& args);
    void cmd_help(const std::vector<std::string>& args);
    void cmd_alias(const std::vector<std::string>& args);
    void cmd_unalias(const std::vector<std::string>& args);
    void cmd_when(const std::vector<std::string>& args);
    void cmd_unrule(const std::vector<std::string>& args);
    void cmd_decree(const std::vector<std::string>& args);

    // ---- qlm_terminal_rules.cpp: the terminal's hour ----
    void tick_hour();
};

}  // namespace colony
