// The console's two views: the docked panel of the bottom strip and the full-screen command centre.
#include "qlm_terminal.h"

// Sections:
//   1. the line colours of the theme (the tables are in the theme palette, ui_theme.cpp)
//   2. the parts both views share: scrollback and input row
//   3. the docked panel
//   4. the full-screen command centre and its reference lists

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "terrain.h"
#include "ui_keys.h"
#include "ui_theme.h"
#include "world.h"

namespace colony {

namespace {

// ---- 1. line colours ----

struct LinePalette {
    const ConsoleColors& colors;   // of the theme palette

    // A colour value outside Command..Header draws like Normal.
    const ImVec4& of(QLMColor c) const {
        const unsigned v = static_cast<unsigned>(c);
        return colors.line[v >= 1 && v <= 5 ? v : 0];
    }
    const ImVec4& normal() const { return colors.line[0]; }
    const ImVec4& command() const { return colors.line[1]; }
    const ImVec4& success() const { return colors.line[2]; }
    const ImVec4& telemetry() const { return colors.line[3]; }
    const ImVec4& header() const { return colors.line[5]; }
};

// The console's colours of the interface's theme; a console with no interface draws dark.
LinePalette choose_palette(const TerminalScreen& screen) {
    const UiTheme theme = screen.attached() ? screen.theme() : UiTheme::Dark;
    return LinePalette{theme_palette(static_cast<int32_t>(theme)).console};
}

// ---- 2. scrollback and input row ----

constexpr const char* kInputHint = "type command ('help', 'status', 'scout V21')...";

// Every line of the scrollback, oldest first, unwrapped. The text is never a format string,
// and its whole length shows, however long.
void draw_scrollback(QLMTerminal& t, const LinePalette& pal) {
    for (const QLMLogLine& line : t.log) {
        ImGui::PushStyleColor(ImGuiCol_Text, pal.of(line.color));
        ImGui::TextUnformatted(line.text.data(), line.text.data() + line.text.size());
        ImGui::PopStyleColor();
    }
    if (t.scroll_to_bottom) {
        ImGui::SetScrollHereY(1.0f);
        t.scroll_to_bottom = false;
    }
}

// The frame after the line was given the keyboard the library makes it the active field, but
// that frame's typed characters reach no field: they are added to the line here, so the letters
// typed right after F1, Enter or a line just run are not lost (none are taken in the frame of
// the key itself, so a '/' that asked for the line stays out of it). The shell holds back the
// keys that would change their meaning (Return, Backspace, the arrows) until the next frame.
void take_characters_typed_while_focusing(QLMTerminal& t, const char* id) {
    ImGuiIO& io = ImGui::GetIO();
    if (io.InputQueueCharacters.Size == 0 || ImGui::GetActiveID() == ImGui::GetID(id)) return;
    size_t used = std::strlen(t.input_buf);
    for (const ImWchar c : io.InputQueueCharacters) {
        if (c < 32 || c == 127) continue;
        char utf8[5] = {};
        const size_t n = std::strlen(ImTextCharToUtf8(utf8, c));
        if (used + n >= sizeof t.input_buf) break;
        std::memcpy(t.input_buf + used, utf8, n);
        used += n;
        t.input_buf[used] = '\0';
    }
    io.InputQueueCharacters.resize(0);
}

// The line is given the keyboard in this frame and takes it in the next.
void keyboard_arrives_next_frame(QLMTerminal& t) {
    t.focus_arriving = true;
    t.focus_asked_frame = ImGui::GetFrameCount();
}

// After Enter the line takes the keyboard back at once: the library gives it in the next frame,
// which is then the frame of arrival, so the letters typed right after Return land in the line
// (asked for only in the next frame, the line would come a frame later and the letters of the
// frame in between would reach nothing). A click in this frame moves the window focus at its
// end, which would drop the request: it waits for the next frame then.
// When the line just run switched the view ("max", "min") or asked for the focus itself, the
// view drawn next takes the keyboard on that request; the letters of the frame in between are
// taken then.
void take_keyboard_back(QLMTerminal& t, bool view_switched) {
    keyboard_arrives_next_frame(t);
    if (view_switched || t.focus_input_requested || ImGui::IsMouseClicked(ImGuiMouseButton_Left, false)) {
        t.focus_input_requested = true;
        return;
    }
    ImGui::SetKeyboardFocusHere(-1);
}

// The prompt and the input line. Enter runs the line and keeps the focus in it.
void draw_input_row(QLMTerminal& t, const LinePalette& pal, const char* id) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(pal.command(), ">");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1.0f);
    const bool arriving = t.focus_arriving;
    t.focus_arriving = false;
    if (arriving) take_characters_typed_while_focusing(t, id);
    // The library keeps the keyboard it was asked to give for one frame: when no console was
    // drawn in the frame after the request (the frame of the map alone that a clean-map capture
    // draws, the main menu), the keyboard went nowhere and is asked for again now.
    if (arriving && ImGui::GetFrameCount() != t.focus_asked_frame + 1) t.focus_input_requested = true;
    // A click moves the window focus at the end of its frame, which drops a keyboard-focus
    // request made during that frame: a request waits for a frame without a click.
    if (t.focus_input_requested && !ImGui::IsMouseClicked(ImGuiMouseButton_Left, false)) {
        ImGui::SetKeyboardFocusHere(0);
        t.focus_input_requested = false;
        keyboard_arrives_next_frame(t);
    }
    ImGui::PushStyleColor(ImGuiCol_FrameBg, pal.colors.frame_bg);
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, pal.colors.frame_hovered);
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, pal.colors.frame_active);
    ImGui::PushStyleColor(ImGuiCol_Text, pal.normal());
    ImGui::PushStyleColor(ImGuiCol_Border, pal.command());
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 2.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    const ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackCompletion |
                                      ImGuiInputTextFlags_CallbackHistory | ImGuiInputTextFlags_CallbackAlways;
    const bool entered = ImGui::InputTextWithHint(id, kInputHint, t.input_buf, sizeof t.input_buf, flags,
                                                  &QLMTerminal::input_callback_stub, &t);
    // A line freshly given the keyboard would start with its whole text selected, and the next
    // letter would replace what was typed so far: the cursor goes to its end instead.
    if (arriving && ImGui::IsItemActivated()) {
        if (ImGuiInputTextState* state = ImGui::GetInputTextState(ImGui::GetItemID())) {
            state->ClearSelection();
            state->Stb.cursor = state->CurLenW;
        }
    }
    // Escape ends the editing in this library before any callback sees it, and puts back the
    // text the line had when editing began; the line is emptied here instead.
    if (ImGui::IsItemDeactivated() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
        t.input_buf[0] = '\0';
    }
    if (entered) {
        const bool was_full_screen = t.fullscreen;
        if (t.input_buf[0] != '\0') {
            const std::string line(t.input_buf);
            t.execute(line);
            t.input_buf[0] = '\0';
        }
        take_keyboard_back(t, t.fullscreen != was_full_screen);
    }
    t.line_had_keyboard = ImGui::IsItemActive() || t.focus_arriving || t.focus_input_requested;
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(5);
}

// ---- 3. the docked panel ----

constexpr const char* kMaxButtonLabel = "[^] MAX (F1)";

// The MAX button's width: its label at the current font and scale, with the frame's padding.
float max_button_width() {
    return ImGui::CalcTextSize(kMaxButtonLabel).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

}  // namespace

void QLMTerminal::render_docked(float x, float y, float w, float h) {
    if (fullscreen) return;
    const LinePalette pal = choose_palette(screen);

    ImGui::SetCursorScreenPos(ImVec2(x, y));
    ImGui::BeginChild("##QLMDockedBay", ImVec2(w, h), /*border=*/true,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);

    ImGui::AlignTextToFramePadding();   // the title's baseline meets the button's label
    ImGui::TextColored(pal.command(), "QLM-1872 FIELD TERMINAL");
    ImGui::SameLine();
    ImGui::TextDisabled("|");
    ImGui::SameLine();
    ImGui::TextDisabled("SECTOR 0");
    // The button sits at the right edge when the title leaves room for it, else on a line of
    // its own under the title.
    const float button_w = max_button_width();
    const float right = ImGui::GetWindowWidth() - button_w - ImGui::GetStyle().WindowPadding.x;
    const float after_title = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x + ImGui::GetStyle().ItemSpacing.x;
    if (after_title <= right) ImGui::SameLine(right);
    if (ImGui::Button(kMaxButtonLabel, ImVec2(button_w, 0.0f))) open_fullscreen();
    ImGui::Separator();

    const float log_h = std::max(ImGui::GetContentRegionAvail().y - ImGui::GetFrameHeightWithSpacing(), 20.0f);
    ImGui::BeginChild("##QLMLogScroll", ImVec2(0.0f, log_h), /*border=*/false,
                      ImGuiWindowFlags_AlwaysVerticalScrollbar);
    if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left, false)) focus_input_requested = true;
    draw_scrollback(*this, pal);
    ImGui::EndChild();

    // MAX pressed this frame: the full-screen view, drawn later in it, takes the keyboard.
    if (!fullscreen) draw_input_row(*this, pal, "##QLMInput");
    ImGui::EndChild();
}

// ---- 4. the full-screen command centre ----

namespace {

// Every site with its grid cell; a click writes its status command into the input line (not
// run: Enter runs it). Only the rows in sight are laid out.
void draw_site_list(QLMTerminal& t) {
    const std::vector<SiteNode>& sites = t.world->sites;
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(sites.size()));
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const SiteNode& site = sites[size_t(i)];
            ImGui::PushID(i);
            const std::string name = site.display_name();
            const std::string cell = GridCoords::from_world(site.x, site.y).to_string();
            ImGui::BulletText("%s @ %s", name.c_str(), cell.c_str());
            if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) {
                std::snprintf(t.input_buf, sizeof t.input_buf, "status #%d", site.id + 1);
                t.history_pos = -1;
                t.focus_input_requested = true;
            }
            ImGui::PopID();
        }
    }
}

// Every armed rule, paused ones too, as its condition and its command (two lines a rule).
void draw_rule_list(const QLMTerminal& t, const LinePalette& pal) {
    const std::vector<PersistentRule>& rules = t.world->rules;
    if (rules.empty()) {
        ImGui::TextDisabled("No rules armed.");
        return;
    }
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(rules.size()));
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const PersistentRule& rule = rules[size_t(i)];
            ImGui::PushID(i);
            ImGui::TextColored(pal.telemetry(), "#%d: %s %s %.0f", rule.id, rule.property.c_str(), rule.op.c_str(),
                               double(rule.threshold));
            ImGui::TextDisabled("  -> %s", rule.command.c_str());
            ImGui::PopID();
        }
    }
}

void draw_syntax_card(const LinePalette& pal) {
    struct Entry {
        const char* command;
        const char* meaning;
    };
    static const Entry kCard[] = {
        {"status [target]", "Global or site/tile telemetry."},
        {"route A -> B", "Connect logistics trace."},
        {"scout <V21>", "Deploy survey team to tile."},
        {"rename #1 \"Name\"", "Update unit callsign."},
        {"when A < 50 do B", "Arm automated rule daemon."},
    };
    for (const Entry& e : kCard) {
        ImGui::TextColored(pal.success(), "%s", e.command);
        ImGui::TextDisabled("%s", e.meaning);
    }
}

}  // namespace

void QLMTerminal::open_fullscreen() {
    fullscreen = true;
    focus_input_requested = true;
    scroll_to_bottom = true;
}

void QLMTerminal::close_fullscreen() { fullscreen = false; }

void QLMTerminal::empty_input_line() {
    input_buf[0] = '\0';
    focus_input_requested = true;
}

void QLMTerminal::toggle_fullscreen() {
    if (fullscreen) {
        close_fullscreen();
        if (line_had_keyboard) focus_input_requested = true;
    } else {
        open_fullscreen();
    }
}

void QLMTerminal::render_fullscreen(float w, float h) {
    const LinePalette pal = choose_palette(screen);

    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f), ImGuiCond_Always, ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(w, h), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.98f);
    const ImGuiWindowFlags window_flags =
        ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse;
    if (!ImGui::Begin("##QLMFullscreenModal", nullptr, window_flags)) {
        ImGui::End();
        return;
    }

    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(pal.header(), "QLM-1872 EXPEDITION COMMAND CENTER");
    ImGui::SameLine();
    ImGui::TextDisabled("| DISPATCH & SCRIPTING TERMINAL");
    const char* restore_label = "[v] RESTORE HUD (F1)";
    const float bw = ImGui::CalcTextSize(restore_label).x + 24.0f;
    ImGui::SameLine();
    ImGui::SameLine(std::max(w - bw - 20.0f, ImGui::GetCursorPosX() + 10.0f));
    if (ImGui::Button(restore_label, ImVec2(bw, 0.0f))) close_fullscreen();
    ImGui::Separator();

    // Left: the console.
    ImGui::BeginChild("##QLMFullConsole", ImVec2(0.7f * w, h - 70.0f), /*border=*/true,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    if (ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows) && ImGui::IsMouseClicked(ImGuiMouseButton_Left, false)) {
        focus_input_requested = true;
    }
    const float log_h = std::max(ImGui::GetContentRegionAvail().y - ImGui::GetFrameHeightWithSpacing(), 40.0f);
    ImGui::BeginChild("##QLMFullLogScroll", ImVec2(0.0f, log_h), /*border=*/false,
                      ImGuiWindowFlags_AlwaysVerticalScrollbar);
    draw_scrollback(*this, pal);
    ImGui::EndChild();
    draw_input_row(*this, pal, "##QLMFullInput");
    ImGui::EndChild();

    // Right: sites, rules and the syntax card.
    ImGui::SameLine();
    ImGui::BeginChild("##QLMFullRightPane", ImVec2(w - 0.7f * w - 24.0f, h - 70.0f), /*border=*/true, 0);
    if (ImGui::CollapsingHeader("ACTIVE EXPEDITION SITES", ImGuiTreeNodeFlags_DefaultOpen) && world != nullptr) {
        draw_site_list(*this);
    }
    if (ImGui::CollapsingHeader("REACTIVE DAEMONS (when / watch)", ImGuiTreeNodeFlags_DefaultOpen) &&
        world != nullptr) {
        draw_rule_list(*this, pal);
    }
    if (ImGui::CollapsingHeader("COMMAND SYNTAX CARD", ImGuiTreeNodeFlags_DefaultOpen)) draw_syntax_card(pal);
    ImGui::EndChild();

    ImGui::End();
}

}  // namespace colony
