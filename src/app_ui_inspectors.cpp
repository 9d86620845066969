// The unit and scout inspectors: the floating cards beside a selected site or scouting party.
//
// Sections:
//   1. shared helpers: formatting, dimmed text, the card's place beside its subject, its title
//   2. unit inspector: identity, controls, the kind of site, routes, diagnosis
//   3. unit inspector: the role section (crew, comparator, input pins, hooks, outputs)
//   4. scout inspector
//   5. the frame's entries
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "app_ui.h"
#include "ui_probe.h"
#include "app_ui_shared.h"
#include "text_util.h"

namespace colony {

namespace {

constexpr ImGuiWindowFlags kCardFlags =
    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;

// ---- 1. shared helpers ----

void dimmed(const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
}

void coloured(const ImVec4& colour, const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
}

float fill_of(float amount, float capacity) { return std::clamp(amount / std::max(capacity, 1.0f), 0.0f, 1.0f); }

std::string grid_of(float x, float y) { return GridCoords::from_world(x, y).to_string(); }

// A label of a name and its figures ("IN-1 [WATER]: 12.0 / 40") cut to `room` pixels: the
// name ends in "..." and the figures from the last ": " on stay whole. Empty when the label has
// no figures or not even they fit after "...".
std::string label_cut_before_figures(const std::string& label, float room) {
    const size_t figures = label.rfind(": ");
    if (figures == std::string::npos) return {};
    const std::string tail = "..." + label.substr(figures);
    for (size_t n = figures; n > 0; --n) {
        if ((static_cast<unsigned char>(label[n]) & 0xC0) == 0x80) continue;   // inside a character
        std::string cut = label.substr(0, n) + tail;
        if (ImGui::CalcTextSize(cut.c_str()).x <= room) return cut;
    }
    return {};
}

// A fill bar with its label written from the bar's left end over a faint halo of the window's
// colour, so that it reads over the fill in either theme; a label longer than the bar is cut in
// its name, before its figures (else at its end), and shows whole in a tooltip.
void labelled_bar(float fraction, ImVec2 size, const std::string& label) {
    ImGui::ProgressBar(fraction, size, "");
    const ImVec2 mn = ImGui::GetItemRectMin();
    const ImVec2 mx = ImGui::GetItemRectMax();
    const float pad = ImGui::GetStyle().FramePadding.x;
    const char* begin = label.c_str();
    const char* end = begin + label.size();
    const ImVec2 ts = ImGui::CalcTextSize(begin, end, false);
    const ImVec2 pos(mn.x + pad, mn.y + 0.5f * (mx.y - mn.y - ts.y));
    const bool fits = pos.x + ts.x <= mx.x - pad;
    const std::string cut = fits ? std::string() : label_cut_before_figures(label, mx.x - pad - pos.x);
    if (!cut.empty()) {
        begin = cut.c_str();
        end = begin + cut.size();
    }
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImU32 halo = ImGui::GetColorU32(ImGuiCol_WindowBg, 0.85f);
    for (int pass = 0; pass < 2; ++pass) {
        const ImVec2 at = pass == 0 ? ImVec2(pos.x + 1.0f, pos.y + 1.0f) : pos;
        if (fits || !cut.empty()) {
            dl->AddText(at, pass == 0 ? halo : ImGui::GetColorU32(ImGuiCol_Text), begin, end);
        } else {
            if (pass == 0) ImGui::PushStyleColor(ImGuiCol_Text, halo);
            ImGui::RenderTextEllipsis(dl, at, ImVec2(mx.x - pad, mx.y), mx.x - pad, mx.x - pad, begin, end, &ts);
            if (pass == 0) ImGui::PopStyleColor();
        }
    }
    if (!fits && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", label.c_str());
}

// A line of a name and its figures, whole where it fits, else the figures on a line of their
// own (the library's own wrap also breaks after a '.', which cut "(HAND, 0.0/h)" in two).
void text_breaking_before_figures(const std::string& name, const std::string& figures) {
    const std::string whole = name + " " + figures;
    if (ImGui::CalcTextSize(whole.c_str()).x <= ImGui::GetContentRegionAvail().x) {
        ImGui::TextUnformatted(whole.c_str());
        return;
    }
    ImGui::BeginGroup();   // beside a [Grade] button, both lines start after it
    ImGui::TextUnformatted(name.c_str());
    ImGui::TextUnformatted(figures.c_str());
    ImGui::EndGroup();
}

// A tree node whose label wraps to the card's width: the node itself draws only its arrow, the
// label beside it is wrapped text, and a click on either opens or closes it.
bool wrapped_tree_node(const char* id, const char* label) {
    const ImGuiID node = ImGui::GetID(id);
    const bool open = ImGui::TreeNodeEx(id, ImGuiTreeNodeFlags_AllowItemOverlap);
    ImGui::SameLine();
    ImGui::TextWrapped("%s", label);
    if (ImGui::IsItemClicked()) ImGui::GetStateStorage()->SetInt(node, open ? 0 : 1);
    return open;
}

// Sizes and colours of one kind of card.
struct CardStyle {
    float width;
    float max_height;
    float min_height;
    float gap;           // between the subject and the card
    uint32_t leader_alpha;
    float leader_px;
    float bg_alpha;
};

CardStyle unit_card_style(const ControlRoomUI& ui) {
    const float fs = ImGui::GetFontSize();
    return CardStyle{std::min(std::max(28.5f * fs, 400.0f), 0.5f * ui.map_w),
                     std::min(std::max(28.0f * fs, 420.0f), 0.78f * ui.map_h), 160.0f, 22.0f, 198, 1.6f, 0.95f};
}

CardStyle scout_card_style(const ControlRoomUI& ui) {
    const float fs = ImGui::GetFontSize();
    return CardStyle{std::min(std::max(27.0f * fs, 390.0f), 0.48f * ui.map_w),
                     std::min(std::max(26.0f * fs, 380.0f), 0.76f * ui.map_h), 180.0f, 24.0f, 209, 1.8f, 0.96f};
}

// Puts the next window beside the subject's screen position s, flipped to its left near the
// map's right edge and held 10 pixels inside the map, and ties it to the subject with a leader.
void place_card(const ControlRoomUI& ui, ImVec2 s, const CardStyle& c) {
    if (!std::isfinite(s.x) || !std::isfinite(s.y)) s = ImVec2(ui.map_center_x, ui.map_center_y);
    const float right = ui.map_x + ui.map_w;
    const float bottom = ui.map_y + ui.map_h;
    float x = s.x + c.gap;
    if (x + c.width > right - 10.0f) x = s.x - c.width - c.gap;
    float y = s.y - 0.35f * c.max_height;
    x = std::min(std::max(right - c.width - 10.0f, ui.map_x + 10.0f), std::max(ui.map_x + 10.0f, x));
    y = std::min(std::max(bottom - c.max_height - 10.0f, ui.map_y + 10.0f), std::max(ui.map_y + 10.0f, y));

    const uint32_t leader = (ui.palette().info & 0x00FFFFFFu) | (c.leader_alpha << 24);
    ImGui::GetBackgroundDrawList()->AddLine(s, ImVec2(x + 0.5f * c.width, y + 16.0f), leader, c.leader_px);

    ImGui::SetNextWindowPos(ImVec2(x, y), ImGuiCond_Always);
    ImGui::SetNextWindowSizeConstraints(ImVec2(c.width, c.min_height), ImVec2(c.width, c.max_height));
    ImGui::SetNextWindowBgAlpha(c.bg_alpha);
}

// Writes the card's title into its title bar as it is. The window itself is named only by its
// fixed identity: a player's name in a window title would be read for "##" and "###".
void draw_card_title(const std::string& title) {
    ImGuiWindow* win = ImGui::GetCurrentWindow();
    const ImRect bar = win->TitleBarRect();
    const ImGuiStyle& st = ImGui::GetStyle();
    const float text_right = bar.Max.x - 2.0f * st.FramePadding.x - ImGui::GetFontSize() - st.ItemInnerSpacing.x;
    const ImVec2 pos(bar.Min.x + st.FramePadding.x, bar.Min.y + 0.5f * (bar.GetHeight() - ImGui::GetFontSize()));
    const ImVec4 clip(bar.Min.x, bar.Min.y, text_right, bar.Max.y);
    win->DrawList->PushClipRect(bar.Min, bar.Max, false);
    win->DrawList->AddText(ImGui::GetFont(), ImGui::GetFontSize(), pos, ImGui::GetColorU32(ImGuiCol_Text), title.c_str(),
                           title.c_str() + title.size(), 0.0f, &clip);
    win->DrawList->PopClipRect();
}

// ---- 2. unit inspector ----

ImVec4 status_colour(const ThemePalette& pal, std::string_view word) {
    if (word.find("STARVED") != std::string::npos || word == "UNSTAFFED") return pal.text_accent;
    if (word.find("BLOCKED") != std::string::npos || word.find("OPEN") != std::string::npos) return pal.text_bad;
    return pal.text_good;
}

void draw_identity(ControlRoomUI& ui, int32_t idx, const CardStyle& c) {
    const SiteNode& site = ui.world->sites[static_cast<size_t>(idx)];
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    text_wrapped_at_bars("Grid: %s | Tile (%.1f, %.1f) | Alt %.1fm | Yield %.2fx", grid_of(site.x, site.y).c_str(),
                         site.x, site.y, site.elevation_m, site.yield_multiplier);
    ImGui::PopStyleColor();
    const std::string_view word = ui.world->status_word(idx);
    coloured(status_colour(ui.palette(), word), "STATE: " + std::string(word));

    // The field shows the current name; Enter makes its text the name, so an empty entry gives
    // the site back its callsign.
    char name[kSiteNameMaxBytes + 1];
    text::utf8_copy_to_buffer(name, sizeof name, site.custom_name);
    ImGui::PushID(idx);
    ImGui::SetNextItemWidth(std::max(0.58f * c.width, 160.0f));
    if (ImGui::InputTextWithHint("##UnitCustomName", "Callsign / Tag", name, sizeof name,
                                 ImGuiInputTextFlags_EnterReturnsTrue)) {
        ui.world->rename_site(idx, name);
    }
    ImGui::PopID();
    ImGui::SameLine();
    ImGui::TextDisabled("(Callsign)");
}

void draw_controls(ControlRoomUI& ui, int32_t idx) {
    ColonyWorld& w = *ui.world;
    const float fh = ImGui::GetFrameHeight();
    SiteNode& site = w.sites[static_cast<size_t>(idx)];
    if (!site.built) {
        labelled_bar(std::clamp(site.build_progress, 0.0f, 1.0f), ImVec2(-FLT_MIN, 0.75f * fh), "CONSTRUCTION PROGRESS");
        if (ImGui::SmallButton("[COMPLETE CONSTRUCTION IMMEDIATELY]")) w.finish_construction(idx);
    }

    bool closed = w.sites[static_cast<size_t>(idx)].breaker_closed;
    if (ImGui::Checkbox("Breaker Closed", &closed)) w.set_breaker_in_play(idx, closed);
    ImGui::SameLine();
    if (ImGui::Button("[E] Wire Out")) ui.begin_wiring(idx, -1, -1);

    if (w.sites[static_cast<size_t>(idx)].is_scout_or_lookout &&
        ImGui::Button("[>> LAUNCH SCOUT EXPEDITION <<]", ImVec2(-FLT_MIN, fh + 4.0f))) {
        // Successive launches fan out around the station.
        const SiteNode& s = w.sites[static_cast<size_t>(idx)];
        const float a = 1.8f * static_cast<float>(w.scouts.size()) + 0.4f * static_cast<float>(w.hours_elapsed);
        if (w.dispatch_scout(s.x + 26.0f * std::cos(a), s.y + 26.0f * std::sin(a), false) < 0) {
            ui.show_toast("SCOUT DISPATCH REFUSED: THE TARGET LIES OUTSIDE THE MAP", kToastSeconds);
        }
    }
}

void draw_role_section(ControlRoomUI& ui, int32_t idx, const RoleSpec& role);

void draw_kind_section(ControlRoomUI& ui, int32_t idx) {
    const ColonyWorld& w = *ui.world;
    const SiteNode& site = w.sites[static_cast<size_t>(idx)];
    ImGui::Separator();
    if (const EnvSpec* env = w.env_of(site)) {
        ImGui::Text("Environmental Source: ~%s", env->code.c_str());
        ImGui::Text("Primary Yield: %s", w.catalog.good_code(env->good).c_str());
    } else if (const StockSpec* st = w.stock_of(site)) {
        ImGui::Text("Stockpile: $%s (Host: %s)", st->code.c_str(), st->label.c_str());
        const SiteState& held = w.state_of(idx);
        const float f = fill_of(held.stock, held.capacity);
        const std::string overlay = text::utf8_cut(ui_printf("%.1f / %.0f (%.0f%%)", held.stock, held.capacity, 100.0f * f), 95);
        labelled_bar(f, ImVec2(-FLT_MIN, 0.8f * ImGui::GetFrameHeight()), overlay);
    } else if (const RoleSpec* role = w.role_of(site)) {
        draw_role_section(ui, idx, *role);
    }
}

void draw_routes(ControlRoomUI& ui, int32_t idx) {
    ColonyWorld& w = *ui.world;
    ImGui::Separator();
    ImGui::TextDisabled("CONNECTED ROUTES & ROAD UPGRADES:");
    std::vector<int32_t> touching;
    for (const RouteWire& r : w.routes) {
        if (r.from_site == idx || r.to_site == idx) touching.push_back(static_cast<int32_t>(&r - w.routes.data()));
    }
    const bool grading = w.is_road_upgrade_unlocked(RoadUpgrade::GRADED_BARROW_TRACK);
    const int32_t site_count = static_cast<int32_t>(w.sites.size());
    int32_t graded = -1;
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(touching.size()));
    while (clipper.Step()) {
        for (int k = clipper.DisplayStart; k < clipper.DisplayEnd; ++k) {
            const int32_t ri = touching[static_cast<size_t>(k)];
            const RouteWire& r = w.routes[static_cast<size_t>(ri)];
            const bool leaving = r.from_site == idx;
            const int32_t other = leaving ? r.to_site : r.from_site;
            const std::string other_sign =
                other >= 0 && other < site_count ? w.sites[static_cast<size_t>(other)].callsign : std::string("?");
            ImGui::PushID(ri + 3000);
            if (r.road_upgrade == RoadUpgrade::NONE && grading) {
                if (ImGui::SmallButton("[Grade]")) graded = ri;
                ImGui::SameLine();
            }
            text_breaking_before_figures(ui_printf("#%d %s [%s]", ri + 1, leaving ? "->" : "<-", other_sign.c_str()),
                                         ui_printf("(%s, %.1f/h)", Catalog::medium_name(r.medium),
                                                   w.route_state_of(ri).signal_value));
            ImGui::PopID();
        }
    }
    if (graded >= 0) w.upgrade_route(graded, RoadUpgrade::GRADED_BARROW_TRACK);
}

// True when the site was decommissioned (the card then ends).
bool draw_diagnosis(ControlRoomUI& ui, int32_t idx) {
    ColonyWorld& w = *ui.world;
    ImGui::Separator();
    coloured(ui.palette().text_accent, "DIAGNOSTIC TRACE:");
    ImGui::TextUnformatted(w.trace_root_cause(idx).c_str());
    const bool removed = ImGui::Button("Decommission Node", ImVec2(-FLT_MIN, ImGui::GetFrameHeight() + 4.0f));
    ui_probe::note("inspector:decommission");
    if (removed) {
        w.remove_site_in_play(idx);
        ui.select_site(-1);
        return true;
    }
    return false;
}

void draw_unit_card(ControlRoomUI& ui, int32_t idx, const CardStyle& c) {
    draw_identity(ui, idx, c);
    draw_controls(ui, idx);
    draw_kind_section(ui, idx);
    draw_routes(ui, idx);
    draw_diagnosis(ui, idx);
}

// ---- 3. unit inspector: the role section ----

// A crew member's line in its parts: who they are, then their three figures. On one row the
// parts read "P-0001 (F,34y): Kcal 96% | Water 99% | Fatg 13%".
using CrewLine = std::array<std::string, 4>;
constexpr const char* kCrewJoins[] = {"", " ", " | ", " | "};

CrewLine crew_line(const std::string& name, char sex, float age, float kcal, float water, float fatigue) {
    return {ui_printf("%s (%c,%.0fy):", name.c_str(), sex, age), ui_printf("Kcal %.0f%%", kcal),
            ui_printf("Water %.0f%%", water), ui_printf("Fatg %.0f%%", fatigue)};
}

// Which parts of a line begin a row of their own when lines are wrapped to `width`.
using CrewBreaks = std::array<bool, 4>;

CrewBreaks crew_line_breaks(const CrewLine& line, float width) {
    CrewBreaks breaks{};
    float x = 0.0f;
    for (size_t k = 0; k < line.size(); ++k) {
        const float w = ImGui::CalcTextSize(line[k].c_str()).x;
        const float joined = x + ImGui::CalcTextSize(kCrewJoins[k]).x + w;
        breaks[k] = k > 0 && joined > width;
        x = breaks[k] ? w : joined;
    }
    return breaks;
}

// The rows of a line broken where `breaks` says.
std::vector<std::string> crew_rows(const CrewLine& line, const CrewBreaks& breaks) {
    std::vector<std::string> rows(1, line[0]);
    for (size_t k = 1; k < line.size(); ++k) {
        if (breaks[k]) {
            rows.push_back(line[k]);
        } else {
            rows.back() += kCrewJoins[k] + line[k];
        }
    }
    return rows;
}

// The crew, a bulleted line each, wrapped to the card between its parts. Where to break is
// decided once for the whole crew, on the widest line it can have (its longest name and its
// oldest age, figures of three digits), so that every line takes the same rows and the list's
// clipper steps over them evenly.
void draw_crew_lines(const ColonyWorld& w, const SiteNode& site) {
    const int32_t people = static_cast<int32_t>(w.people.size());
    size_t longest = 0;
    float oldest = 0.0f;
    for (const int32_t pid : site.crew) {
        if (pid < 0 || pid >= people) continue;
        const Person& p = w.people[static_cast<size_t>(pid)];
        longest = std::max(longest, p.name.size());
        oldest = std::max(oldest, p.age_years);
    }
    const float bullet_w = ImGui::GetFontSize() + 2.0f * ImGui::GetStyle().FramePadding.x;
    const float width = ImGui::GetContentRegionAvail().x - bullet_w;
    const CrewBreaks breaks = crew_line_breaks(crew_line(std::string(longest, 'W'), 'M', oldest, 100.0f, 100.0f, 100.0f), width);
    const size_t rows_per_line = crew_rows(CrewLine{}, breaks).size();

    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(site.crew.size()));
    while (clipper.Step()) {
        for (int k = clipper.DisplayStart; k < clipper.DisplayEnd; ++k) {
            const int32_t pid = site.crew[static_cast<size_t>(k)];
            std::vector<std::string> rows;
            if (pid >= 0 && pid < people) {
                const Person& p = w.people[static_cast<size_t>(pid)];
                rows = crew_rows(crew_line(p.name, p.female ? 'F' : 'M', p.age_years, p.nutrition_pct, p.hydration_pct,
                                           p.fatigue_pct),
                                 breaks);
            } else {
                rows.push_back(ui_printf("(no colonist #%d)", pid));
            }
            rows.resize(std::max(rows.size(), rows_per_line));
            ImGui::PushID(k);
            ImGui::Bullet();
            ImGui::BeginGroup();
            for (const std::string& row : rows) ImGui::TextUnformatted(row.c_str());
            ImGui::EndGroup();
            ImGui::PopID();
        }
    }
}

void draw_crew(ControlRoomUI& ui, int32_t idx) {
    ColonyWorld& w = *ui.world;
    int32_t delta = 0;
    if (ImGui::SmallButton(" - ")) delta = -1;
    ImGui::SameLine();
    if (ImGui::SmallButton(" + ")) delta = 1;
    if (delta != 0) w.staff_site(idx, delta);
    const SiteNode& site = w.sites[static_cast<size_t>(idx)];
    ImGui::SameLine();
    ImGui::Text("Crew: %d/%d (Idle Pool: %d)", static_cast<int>(site.crew.size()), site.crew_target, w.idle_count);
    draw_crew_lines(w, site);
}

// One input pin: its fill bar carrying the label and the button that starts feeding it.
void draw_input_row(ControlRoomUI& ui, int32_t idx, const PinBuffer& buffer, const std::string& label, int id) {
    const float fs = ImGui::GetFontSize();
    ImGui::PushID(id);
    labelled_bar(fill_of(buffer.amount, buffer.capacity),
                 ImVec2(ImGui::GetContentRegionAvail().x - 4.8f * fs, 0.75f * ImGui::GetFrameHeight()), label);
    ImGui::SameLine();
    const int32_t good = buffer.good;
    if (ImGui::SmallButton("Feed")) ui.begin_wiring(-1, idx, good);
    ImGui::PopID();
}

void draw_role_section(ControlRoomUI& ui, int32_t idx, const RoleSpec& role) {
    ColonyWorld& w = *ui.world;
    const ThemePalette& pal = ui.palette();
    text_wrapped_at_bars("Unit: %s.%s | Shift: %s | Tier %d", role.unit_code.c_str(), role.section.c_str(),
                         role.shift.c_str(), w.role_required_tier(role.index));
    dimmed(role.description);
    draw_crew(ui, idx);

    if (role.is_signal) {
        ImGui::Separator();
        coloured(pal.text_info, "SIGNAL / THRESHOLD COMPARATOR:");
        // The sensor is tuned through the world, so that the gates it holds follow at once.
        const SiteNode& site = w.sites[static_cast<size_t>(idx)];
        float threshold = site.threshold;
        bool invert = site.invert_signal;
        const bool slid = ImGui::SliderFloat("Threshold", &threshold, 0.05f, 0.95f, "%.2f");
        const bool ticked = ImGui::Checkbox("Invert Gate (< Threshold)", &invert);
        if (slid || ticked) w.tune_sensor_in_play(idx, threshold, invert);
    }

    ImGui::Separator();
    coloured(pal.text_accent, "PRIMARY INPUT PINS (CLICK [Feed] TO WIRE SOURCE):");
    const std::span<const PinBuffer> inputs = std::as_const(w).inputs_of(idx);
    const std::span<const PinBuffer> outputs = std::as_const(w).outputs_of(idx);
    const size_t pins = std::min(inputs.size(), role.inputs.size());
    bool any = false;
    for (size_t i = 0; i < pins; ++i) {
        const PinSpec& pin = role.inputs[i];
        if (pin.is_synthetic || pin.link_kind != LinkKind::MATERIAL) continue;
        const PinBuffer& b = inputs[i];
        const std::string& good = w.catalog.good_code(b.good);
        const std::string label =
            !pin.peer_code.empty() && pin.peer_code[0] == '~'
                ? ui_printf("%s [%s -> %s]: %.0f / %.0f (AUTO-HARVEST)", pin.name.c_str(), pin.peer_code.c_str(),
                         good.c_str(), b.amount, b.capacity)
                : ui_printf("%s [%s]: %.1f / %.0f", pin.name.c_str(), good.c_str(), b.amount, b.capacity);
        draw_input_row(ui, idx, b, text::utf8_cut(label, 111), static_cast<int>(i));
        any = true;
    }
    if (!any) ImGui::TextDisabled("No raw material inputs required (autonomous / field role).");

    if (wrapped_tree_node("##EngineeringHooks", "Optional Engineering & Signal Hooks (Power / Heat / Tools / Gate)")) {
        for (size_t i = 0; i < pins; ++i) {
            const PinSpec& pin = role.inputs[i];
            if (!pin.is_synthetic && pin.link_kind == LinkKind::MATERIAL) continue;
            const PinBuffer& b = inputs[i];
            const std::string label = ui_printf("%s [%s]: %.1f / %.0f", pin.name.c_str(), w.catalog.good_code(b.good).c_str(),
                                             b.amount, b.capacity);
            draw_input_row(ui, idx, b, text::utf8_cut(label, 95), static_cast<int>(i) + 1000);
        }
        ImGui::TreePop();
    }

    coloured(pal.text_accent, "OUTPUT PINS:");
    for (size_t i = 0; i < outputs.size(); ++i) {
        const PinBuffer& b = outputs[i];
        const std::string label =
            text::utf8_cut(ui_printf("OUT [%s]: %.1f / %.0f", w.catalog.good_code(b.good).c_str(), b.amount, b.capacity), 95);
        ImGui::PushID(static_cast<int>(i) + 2000);
        labelled_bar(fill_of(b.amount, b.capacity), ImVec2(-FLT_MIN, 0.75f * ImGui::GetFrameHeight()), label);
        ImGui::PopID();
    }
}

// ---- 4. scout inspector ----

void draw_mission_state(const ControlRoomUI& ui, const ScoutExpedition& sc) {
    const ThemePalette& pal = ui.palette();
    if (sc.returning) coloured(pal.text_accent, "MISSION STATE: RETURNING TO BASE CAMP");
    else if (sc.active) coloured(pal.text_good, "MISSION STATE: AUTONOMOUS EXPLORATION");
    else coloured(pal.text_info, "MISSION STATE: DIRECTED WAYPOINT VECTOR");
}

void draw_scout_rename(ScoutExpedition& sc, const CardStyle& c, int32_t idx) {
    char name[32];
    text::utf8_copy_to_buffer(name, sizeof name, sc.name);
    ImGui::PushID(idx);
    ImGui::SetNextItemWidth(std::max(0.54f * c.width, 140.0f));
    if (ImGui::InputTextWithHint("##ScoutCallsign", "Callsign", name, sizeof name, ImGuiInputTextFlags_EnterReturnsTrue) &&
        name[0] != '\0') {
        sc.name = name;
    }
    ImGui::PopID();
    ImGui::SameLine();
    ImGui::TextDisabled("(Callsign)");
}

void draw_survey_lines(const ControlRoomUI& ui, const ScoutExpedition& sc, int32_t idx) {
    const ColonyWorld& w = *ui.world;
    const float d = std::hypot(sc.target_x - sc.x, sc.target_y - sc.y);
    const TileFeature here = w.terrain.sample_feature(terrain_detail::floor_to_i32(sc.x), terrain_detail::floor_to_i32(sc.y));
    // Lines of parts break only between them: "| Alt" never loses its height to the next line.
    text_wrapped_at_bars("Current Tile  : %s (World %.1f, %.1f) | Alt %.1fm", grid_of(sc.x, sc.y).c_str(), sc.x, sc.y,
                         w.terrain.sample_elevation_m(sc.x, sc.y));
    ImGui::Text("Terrain Strata: %s", TerrainMap::feature_name(here));
    ImGui::Text("Destination   : %s (%.0fm remaining, %.1f tiles)", grid_of(sc.target_x, sc.target_y).c_str(), 10.0f * d, d);
    text_wrapped_at_bars("Field Records : %d tiles mapped | Survey Radius: %.0fm (%.0f tiles)", sc.tiles_mapped,
                         10.0f * sc.survey_radius, sc.survey_radius);
    // The journals of all parties hold no more than a save file keeps: a party without room sees
    // land it cannot note down until journals are debriefed at home.
    if (w.journal_room(idx) == 0)
        coloured(ui.palette().text_bad, "FIELD JOURNAL FULL: no new tiles noted until journals are debriefed at home");
    if (sc.home_site >= 0 && sc.home_site < static_cast<int32_t>(w.sites.size())) {
        const SiteNode& home = w.sites[static_cast<size_t>(sc.home_site)];
        dimmed("Home Station  : [" + home.callsign + "] " + home.display_name());
    }
}

// The survey lead, or the first living adult when the lead is gone.
void draw_survey_lead(ControlRoomUI& ui, ScoutExpedition& sc) {
    const ColonyWorld& w = *ui.world;
    const ThemePalette& pal = ui.palette();
    const int32_t count = static_cast<int32_t>(w.people.size());
    ImGui::Separator();
    if (sc.lead_person < 0 || sc.lead_person >= count || !w.people[static_cast<size_t>(sc.lead_person)].alive) {
        for (int32_t k = 0; k < count; ++k) {
            const Person& p = w.people[static_cast<size_t>(k)];
            if (p.alive && !p.child) {
                sc.lead_person = k;
                break;
            }
        }
    }
    if (sc.lead_person < 0 || sc.lead_person >= count || !w.people[static_cast<size_t>(sc.lead_person)].alive) {
        ImGui::TextDisabled("Assigned Crew: Unregistered Pioneer Party");
        return;
    }
    const Person& p = w.people[static_cast<size_t>(sc.lead_person)];
    coloured(pal.text_accent, ui_printf("SURVEY LEAD: %s (%c, %.0f yrs, Skill %.0f%%)", p.name.c_str(), p.female ? 'F' : 'M',
                                     p.age_years, 100.0f * p.skill));
    ImGui::BulletText("Nutrition : %.0f%% (Fat %.1fkg, Muscle %.1fkg)", p.nutrition_pct, p.fat_kg, p.muscle_kg);
    ImGui::BulletText("Hydration : %.0f%% (Body Water %.1fL)", p.hydration_pct, p.body_water_l);
    ImGui::BulletText("Physiology: Fatigue %.0f%% | Core Temp %.1f C", p.fatigue_pct, p.core_temp_c);
    if (p.injury_pct > 0.0f || p.sepsis_pct > 0.0f) {
        coloured(pal.text_bad, ui_printf("  [!] TRAUMA DETECTED: Injury %.0f%% | Sepsis %.0f%%", p.injury_pct, p.sepsis_pct));
    }
}

// Sends the party to the cell typed into the waypoint field; text that names no cell of the map
// is refused and left as typed.
void order_waypoint(ControlRoomUI& ui, const ScoutExpedition& sc, int32_t idx) {
    float x = 0.0f, y = 0.0f;
    GridCoords cell;
    if (!GridCoords::parse(ui.wp_buf, x, y, &cell) || !ui.world->redirect_scout(idx, x, y)) {
        ui.show_toast("INVALID TILE COORDINATE", kToastSeconds);
        return;
    }
    ui.show_toast("SCOUT [" + sc.name + "] DIRECTED TO " + cell.to_string(), kToastSeconds);
    ui.wp_buf[0] = '\0';
}

void draw_waypoint(ControlRoomUI& ui, const ScoutExpedition& sc, int32_t idx, const CardStyle& c) {
    ImGui::Separator();
    coloured(ui.palette().text_accent, "DISPATCH WAYPOINT DIRECTIVE:");
    ImGui::SetNextItemWidth(std::max(0.45f * c.width, 120.0f));
    const bool entered = ImGui::InputTextWithHint("##ScoutWPInput", "Tile (e.g. V21, K04)", ui.wp_buf, sizeof ui.wp_buf,
                                                  ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::SameLine();
    const bool pressed = ImGui::Button("[ORDER TO TILE]");
    if (entered || pressed) order_waypoint(ui, sc, idx);
}

void draw_scout_orders(ControlRoomUI& ui, const ScoutExpedition& sc, int32_t idx) {
    const ImVec2 size(-FLT_MIN, ImGui::GetFrameHeight() + 4.0f);
    if (sc.returning) {
        if (ImGui::Button("[>> RESUME AUTONOMOUS EXPLORATION <<]", size)) {
            ui.world->resume_scout(idx);
            ui.show_toast("SCOUT [" + sc.name + "] RESUMED AUTONOMOUS RECON", kToastSeconds);
        }
    } else if (ImGui::Button("[<< RECALL SCOUT TO BASE CAMP <<]", size)) {
        ui.world->recall_scout(idx);
        ui.show_toast("SCOUT [" + sc.name + "] RECALLED TO BASE", kToastSeconds);
    }

    if (ImGui::Button("[TRACK CAM]")) ui.centre_camera(sc.x, sc.y);
    ImGui::SameLine();
    if (ImGui::Button("[BASE CAMP]")) ui.centre_camera(sc.home_x, sc.home_y);
    ImGui::SameLine();
    if (ImGui::Button("[QLM CLI]")) {
        ui.terminal.open_fullscreen();
    }
}

void draw_scout_card(ControlRoomUI& ui, int32_t idx, const CardStyle& c) {
    ScoutExpedition& sc = ui.world->scouts[static_cast<size_t>(idx)];
    coloured(ui.palette().text_info, ui_printf("MOBILE RECONNAISSANCE PARTY #%d", sc.id + 1));
    ImGui::SameLine();
    ImGui::TextDisabled("| ECG: %s", grid_of(sc.x, sc.y).c_str());
    draw_mission_state(ui, sc);
    draw_scout_rename(sc, c, idx);
    ImGui::Separator();
    draw_survey_lines(ui, sc, idx);
    draw_survey_lead(ui, sc);
    draw_waypoint(ui, sc, idx, c);
    draw_scout_orders(ui, sc, idx);
}

}  // namespace

// ---- 5. the frame's entries ----

void ControlRoomUI::render_unit_inspector_popup() {
    if (!world) return;
    if (selected_node < 0 || selected_node >= static_cast<int32_t>(world->sites.size())) {
        select_site(-1);   // a stale index draws nothing
        return;
    }
    if (wiring_mode) return;
    const int32_t idx = selected_node;
    const SiteNode& site = world->sites[static_cast<size_t>(idx)];
    if (is_decommissioned(site)) {
        select_site(-1);
        return;
    }
    const CardStyle style = unit_card_style(*this);
    place_card(*this, world_to_screen(site.x, site.y), style);
    const std::string title = "[" + site.callsign + "] " + site.display_name();
    bool open = true;
    if (ImGui::Begin("###UnitInspectorCard", &open, kCardFlags)) {
        draw_card_title(title);
        ImGui::PushTextWrapPos(0.0f);
        draw_unit_card(*this, idx, style);
        ImGui::PopTextWrapPos();
    }
    ImGui::End();
    if (!open) select_site(-1);
}

void ControlRoomUI::render_scout_inspector_popup() {
    if (!world) return;
    if (selected_scout < 0 || selected_scout >= static_cast<int32_t>(world->scouts.size())) {
        select_scout(-1);   // a stale index draws nothing
        return;
    }
    if (wiring_mode) return;
    const int32_t idx = selected_scout;
    const ScoutExpedition& sc = world->scouts[static_cast<size_t>(idx)];
    const CardStyle style = scout_card_style(*this);
    place_card(*this, world_to_screen(sc.x, sc.y), style);
    const std::string title = "[" + sc.name + "] SCOUT RECONNAISSANCE PARTY";
    bool open = true;
    if (ImGui::Begin("###ScoutInspectorCard", &open, kCardFlags)) {
        draw_card_title(title);
        ImGui::PushTextWrapPos(0.0f);
        draw_scout_card(*this, idx, style);
        ImGui::PopTextWrapPos();
    }
    ImGui::End();
    if (!open) select_scout(-1);
}

}  // namespace colony
