// The tile context menu: the ground at a right-clicked point, scout orders, a prepared terminal command, and placing sites there.
//
// Sections:
//   1. shared tests and texts (the filter, scout-like roles, formatting)
//   2. the survey of the clicked point
//   3. opening and closing: the interface's flag kept in step with the popup
//   4. header, survey readout, scout orders, filter row
//   5. the four placement tabs
//   6. the frame's entry
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <string>
#include <vector>

#include <imgui.h>

#include "app_ui.h"
#include "text_util.h"
#include "ui_keys.h"
#include "ui_probe.h"

namespace colony {

namespace {

constexpr const char* kPopupName = "TileSurveyMenu";
// With an empty filter the list of every unlocked role stops after this many rows.
constexpr int kAllRolesRowLimit = 250;
// A wired group is stamped in rows of four, at most twelve sites.
constexpr int kStampColumns = 4;
constexpr int kStampLimit = 12;
// Why a placement was refused when the colony holds the most sites a save file keeps.
constexpr const char* kSitesFullReason = "THE COLONY HOLDS THE MOST SITES A SAVE FILE KEEPS";
// The lists scroll sideways too: catalog rows are often wider than the menu.
constexpr ImGuiWindowFlags kListFlags = ImGuiWindowFlags_HorizontalScrollbar;

// ---- 1. shared tests and texts ----

// The filter test of every list of the menu: an empty needle is in every text; letters compare
// without case (plain ASCII letters only, every byte read as unsigned).
bool contains_case_insensitive(const std::string& text, const char* needle) {
    return str_contains_ci(text, needle);
}

// The menu's own idea of a scouting role, offered even on uncharted ground.
bool is_scout_like(const RoleSpec& role) {
    if (role.unit_code == "SIG") return true;
    for (const char* word : {"SURVEY", "SCOUT", "PROSPECT", "LOOKOUT"}) {
        if (role.title.find(word) != std::string::npos) return true;
    }
    return false;
}

ImVec4 packed_colour(uint32_t c) { return ImGui::ColorConvertU32ToFloat4(c); }

void dimmed_wrapped(const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

// ---- 2. the survey of the clicked point ----

struct TileSurvey {
    ImVec2 p;                 // the clicked point, tiles, as stored
    int32_t tx = 0;           // its tile
    int32_t ty = 0;
    bool charted = false;
    float elevation_m = 0.0f;
    float grade_pct = 0.0f;
    TileFeature feature = TileFeature::SURVEY_BENCH;
    TerrainAffinity affinity = TerrainAffinity::ANY;
    std::string label;        // grid reference
};

TileSurvey survey_point(const ControlRoomUI& ui) {
    const TerrainMap& terrain = ui.world->terrain;
    TileSurvey s;
    s.p = ui.tile_menu_world_pos;
    s.tx = terrain_detail::floor_to_i32(s.p.x);
    s.ty = terrain_detail::floor_to_i32(s.p.y);
    const uint8_t vis = ui.fog_of_war ? terrain.get_vis(s.tx, s.ty) : 2;
    s.charted = vis != 0;
    s.elevation_m = terrain.sample_elevation_m(s.p.x, s.p.y);
    float gx = 0.0f, gy = 0.0f, slope = 0.0f;
    terrain.sample_slope(s.p.x, s.p.y, gx, gy, slope);
    s.grade_pct = slope;
    s.feature = terrain.sample_feature(s.tx, s.ty);
    s.affinity = terrain.feature_affinity(s.feature);
    s.label = GridCoords::from_world(s.p.x, s.p.y).to_string();
    return s;
}

// ---- 3. opening and closing ----

// Closes the popup from inside it, and the interface's flag with it.
void close_menu(ControlRoomUI& ui) {
    ImGui::CloseCurrentPopup();
    ui.close_tile_menu();
}

// Whether the popup is to close before it draws this frame: the interface's flag was cleared
// (Escape, a new game or a load), Escape is pressed outside a text field, or a click lands
// outside the popup, which the library would only act on at the end of the frame.
bool closing_this_frame(const ControlRoomUI& ui) {
    if (!ui.tile_menu_open) return true;
    const ImGuiIO& io = ImGui::GetIO();
    if (!io.WantTextInput && ImGui::IsKeyPressed(keys::kEscape, false)) return true;
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right)) {
        const ImGuiHoveredFlags over = ImGuiHoveredFlags_RootAndChildWindows | ImGuiHoveredFlags_NoPopupHierarchy |
                                       ImGuiHoveredFlags_AllowWhenBlockedByActiveItem;
        if (!ImGui::IsWindowHovered(over)) return true;
    }
    return false;
}

// ---- 4. header, survey readout, scout orders, filter row ----

void draw_header(ControlRoomUI& ui, const TileSurvey& s) {
    const ThemePalette& pal = ui.palette();
    ImGui::TextColored(packed_colour(pal.info), "=== CARTOGRAPHIC TILE: %s ===", s.label.c_str());
    ImGui::SameLine(0.0f, 10.0f);
    if (ImGui::SmallButton("[AUTO-FILL: scout]")) {
        const std::string command = "scout " + s.label;
        text::utf8_copy_to_buffer(ui.terminal.input_buf, sizeof ui.terminal.input_buf, command);
        ui.terminal.history_pos = -1;
        ui.terminal.focus_input_requested = true;
        ui.show_toast("Prepared '" + command + "' in terminal", kToastSeconds);
    }
    ImGui::SameLine(0.0f, 6.0f);
    if (ImGui::SmallButton("[COPY]")) {
        ImGui::SetClipboardText(s.label.c_str());
        ui.show_toast("Copied '" + s.label + "' to clipboard", kToastSeconds);
    }
}

void draw_survey_readout(const ControlRoomUI& ui, const TileSurvey& s) {
    const ThemePalette& pal = ui.palette();
    ImGui::Separator();
    ImGui::PushTextWrapPos(0.0f);
    if (s.charted) {
        ImGui::TextColored(pal.text_accent, "SURVEY @ %s (World %d, %d) | ALT %.1fm | GRADE %.1f%% | %s", s.label.c_str(),
                           s.tx, s.ty, s.elevation_m, s.grade_pct, TerrainMap::feature_name(s.feature));
    } else {
        ImGui::TextColored(pal.text_bad, "UNCHARTED: %s", s.label.c_str());
    }
    ImGui::PopTextWrapPos();
}

// A button whose text is drawn as it is: a party's name may hold "##" or "%", which a button
// label would take as an identity or a format.
bool plain_text_button(const char* id, const std::string& text, ImVec2 size, ImU32 text_colour) {
    const bool pressed = ImGui::Button(id, size);
    const ImVec2 mn = ImGui::GetItemRectMin();
    const ImVec2 mx = ImGui::GetItemRectMax();
    const ImVec2 ts = ImGui::CalcTextSize(text.c_str(), text.c_str() + text.size(), false);
    const ImVec2 pos(mn.x + std::max((mx.x - mn.x - ts.x) * 0.5f, ImGui::GetStyle().FramePadding.x),
                     mn.y + (mx.y - mn.y - ts.y) * 0.5f);
    const ImVec4 clip(mn.x, mn.y, mx.x, mx.y);
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), pos, text_colour, text.c_str(),
                                        text.c_str() + text.size(), 0.0f, &clip);
    return pressed;
}

// The two scout orders; true when one was given (the popup is then closed).
bool draw_scout_orders(ControlRoomUI& ui, const TileSurvey& s) {
    ColonyWorld& w = *ui.world;
    const ThemePalette& pal = ui.palette();
    const ImVec2 size(-FLT_MIN, ImGui::GetFrameHeight() + 4.0f);

    if (ui.selected_scout < -1 || ui.selected_scout >= static_cast<int32_t>(w.scouts.size())) ui.select_scout(-1);
    if (ui.selected_scout >= 0) {
        ScoutExpedition& party = w.scouts[ui.selected_scout];
        const std::string text =
            text::utf8_cut("[>> DIRECT SELECTED SCOUT [" + party.name + "] TO TILE " + s.label + " <<]", 127);
        ImGui::PushStyleColor(ImGuiCol_Button, pal.direct_scout_button);
        const ImU32 lettering = ImGui::GetColorU32(pal.direct_scout_text);
        const bool pressed = plain_text_button("##DirectSelectedScout", text, size, lettering);
        ImGui::PopStyleColor();
        if (pressed) {
            w.redirect_scout(ui.selected_scout, s.p.x, s.p.y);
            ui.show_toast("REDIRECTED SCOUT [" + party.name + "] TO " + s.label, kToastSeconds);
            return true;
        }
    }

    ImGui::PushStyleColor(ImGuiCol_Button, pal.dispatch_scout_button);
    const bool dispatch = ImGui::Button("[>> DISPATCH NEW SCOUT EXPEDITION HERE <<]", size);
    ui_probe::note("tile_menu:dispatch");
    ImGui::PopStyleColor();
    if (dispatch) {
        if (w.dispatch_scout(s.p.x, s.p.y, false) < 0) {
            ui.show_toast("SCOUT DISPATCH REFUSED: TILE " + s.label + " LIES OUTSIDE THE MAP", kToastSeconds);
        }
        return true;
    }
    return false;
}

void draw_filter_row(ControlRoomUI& ui) {
    const float fs = ImGui::GetFontSize();
    ImGui::Separator();
    ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x - 13.5f * fs, 120.0f));
    ImGui::InputTextWithHint("##MenuRoleFilter", "Search roles, stocks, goods...", ui.placement_filter,
                             sizeof ui.placement_filter);
    ImGui::SameLine();
    if (ImGui::Button("Clear")) ui.placement_filter[0] = '\0';
    if (ui.world->mode == GameMode::SANDBOX) {
        ImGui::SameLine();
        ImGui::Checkbox("All Tiers", &ui.show_all_tiers);
    }
}

// ---- 5. the four placement tabs ----

// What a click on a row asks for; acted on after the lists are drawn.
struct Placement {
    bool requested = false;
    EndpointRef endpoint;
    bool force = false;
};

bool role_offered(const ControlRoomUI& ui, int32_t role) {
    return ui.show_all_tiers || ui.world->is_role_unlocked(role);
}

void role_tooltip(const RoleSpec& role) {
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("%s\nShift: %s | Nominal Crew: %d", role.description.c_str(), role.shift.c_str(), role.crew);
    }
}

// Rows of role indices, clipped to what the list shows; a click asks to place the role.
template <typename Label>
void draw_role_rows(const ControlRoomUI& ui, const std::vector<int32_t>& rows, Placement& out, Label label) {
    const Catalog& cat = ui.world->catalog;
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(rows.size()));
    while (clipper.Step()) {
        for (int k = clipper.DisplayStart; k < clipper.DisplayEnd; ++k) {
            const int32_t ri = rows[static_cast<size_t>(k)];
            const RoleSpec& role = cat.roles[static_cast<size_t>(ri)];
            ImGui::PushID(ri);
            if (ImGui::Selectable(label(ri, role).c_str())) {
                out = Placement{true, EndpointRef{EndpointKind::ROLE, ri}, ui.world->instant_build};
            }
            ui_probe::note("tile_menu:row", k);
            role_tooltip(role);
            ImGui::PopID();
        }
    }
}

void draw_recommended_tab(const ControlRoomUI& ui, const TileSurvey& s, Placement& out) {
    const ColonyWorld& w = *ui.world;
    const char* ground = s.charted ? Catalog::affinity_name(s.affinity) : "Uncharted Frontier";
    dimmed_wrapped(ui_printf("Unlocked in Tier %d/7 matching [%s]:", w.current_tier, ground));

    std::vector<int32_t> rows;
    for (const RoleSpec& role : w.catalog.roles) {
        if (!role_offered(ui, role.index)) continue;
        const bool scout = is_scout_like(role);
        if (!scout && !s.charted) continue;
        if (!scout && role.affinity != s.affinity && s.affinity != TerrainAffinity::ANY && !role.is_carrier &&
            !role.is_signal && w.current_tier > 2)
            continue;
        const char* f = ui.placement_filter;
        if (!contains_case_insensitive(role.title, f) && !contains_case_insensitive(role.unit_code, f) &&
            !contains_case_insensitive(role.description, f))
            continue;
        rows.push_back(role.index);
    }

    ImGui::BeginChild("##RecList", ImVec2(0.0f, 0.0f), true, kListFlags);
    draw_role_rows(ui, rows, out, [&w](int32_t ri, const RoleSpec& role) {
        return ui_printf("[T%d %s] %s (%s.%s)", w.role_required_tier(ri), role.designation.c_str(), role.title.c_str(),
                      role.unit_code.c_str(), role.section.c_str());
    });
    ImGui::EndChild();
}

void draw_all_roles_tab(const ControlRoomUI& ui, Placement& out) {
    const ColonyWorld& w = *ui.world;
    const char* f = ui.placement_filter;
    const bool limited = f[0] == '\0';
    std::vector<int32_t> rows;
    for (const RoleSpec& role : w.catalog.roles) {
        if (limited && static_cast<int>(rows.size()) >= kAllRolesRowLimit) break;
        if (!role_offered(ui, role.index)) continue;
        if (!contains_case_insensitive(role.title, f) && !contains_case_insensitive(role.unit_code, f) &&
            !contains_case_insensitive(role.section, f) && !contains_case_insensitive(role.description, f))
            continue;
        rows.push_back(role.index);
    }

    ImGui::BeginChild("##AllRolesMenu", ImVec2(0.0f, 0.0f), true, kListFlags);
    draw_role_rows(ui, rows, out, [&w](int32_t ri, const RoleSpec& role) {
        return ui_printf("[T%d %s] %s | %s.%s (In:%d Out:%d)", w.role_required_tier(ri), role.designation.c_str(),
                      role.title.c_str(), role.unit_code.c_str(), role.section.c_str(),
                      static_cast<int>(role.inputs.size()), static_cast<int>(role.outputs.size()));
    });
    if (limited && static_cast<int>(rows.size()) >= kAllRolesRowLimit) {
        ImGui::TextDisabled("... Showing first 250 roles (type above to filter) ...");
    }
    ImGui::EndChild();
}

void draw_stocks_tab(const ControlRoomUI& ui, Placement& out) {
    const Catalog& cat = ui.world->catalog;
    const char* f = ui.placement_filter;
    std::vector<int32_t> stocks, envs;
    for (const StockSpec& st : cat.stocks)
        if (contains_case_insensitive(st.code, f)) stocks.push_back(st.index);
    for (const EnvSpec& env : cat.envs)
        if (contains_case_insensitive(env.code, f)) envs.push_back(env.index);

    ImGui::BeginChild("##AllStocksMenu", ImVec2(0.0f, 0.0f), true, kListFlags);
    ImGuiListClipper stock_clip;
    stock_clip.Begin(static_cast<int>(stocks.size()));
    while (stock_clip.Step()) {
        for (int k = stock_clip.DisplayStart; k < stock_clip.DisplayEnd; ++k) {
            const StockSpec& st = cat.stocks[static_cast<size_t>(stocks[static_cast<size_t>(k)])];
            const std::string row = text::utf8_cut(ui_printf("[%s] $%s | %s (%s)", st.designation.c_str(), st.code.c_str(),
                                                          cat.good_code(st.good).c_str(), st.label.c_str()),
                                                   195);
            ImGui::PushID(st.index);
            if (ImGui::Selectable(row.c_str())) {
                out = Placement{true, EndpointRef{EndpointKind::STOCK, st.index}, ui.world->instant_build};
            }
            ImGui::PopID();
        }
    }
    ImGui::Separator();
    ImGuiListClipper env_clip;
    env_clip.Begin(static_cast<int>(envs.size()));
    while (env_clip.Step()) {
        for (int k = env_clip.DisplayStart; k < env_clip.DisplayEnd; ++k) {
            const EnvSpec& env = cat.envs[static_cast<size_t>(envs[static_cast<size_t>(k)])];
            const std::string row = "[ENV ~" + env.code + "] (" + cat.good_code(env.good) + ")";
            ImGui::PushID(100000 + env.index);
            // Sources are always placed built.
            if (ImGui::Selectable(row.c_str())) out = Placement{true, EndpointRef{EndpointKind::ENV, env.index}, true};
            ImGui::PopID();
        }
    }
    ImGui::EndChild();
}

// Places up to twelve roles of one section of a unit in rows of four from the point and wires
// them to one another; positions the world refuses are reported in a toast.
void stamp_section(ControlRoomUI& ui, const TileSurvey& s, const UnitSpec& unit, const std::string& section) {
    ColonyWorld& w = *ui.world;
    // The unit's role list is copied: placing sites never changes the catalog, but the list is
    // walked while the world is being changed.
    const std::vector<int32_t> roles = unit.role_indices;
    std::vector<int32_t> placed;
    int taken = 0, refused = 0;
    for (int32_t ri : roles) {
        if (ri < 0 || ri >= static_cast<int32_t>(w.catalog.roles.size())) continue;
        if (w.catalog.roles[static_cast<size_t>(ri)].section != section) continue;
        const float x = s.p.x + 4.0f * static_cast<float>(taken % kStampColumns);
        const float y = s.p.y + 3.0f * static_cast<float>(taken / kStampColumns);
        const int32_t site = w.place_site_in_play(EndpointRef{EndpointKind::ROLE, ri}, x, y, w.instant_build);
        if (site >= 0) placed.push_back(site);
        else ++refused;
        if (++taken >= kStampLimit) break;
    }
    w.auto_wire_cluster_in_play(placed);
    if (refused > 0) {
        ui.show_toast(ui_printf("STAMP REFUSED FOR %d OF %d SITES OF [%s.%s]: %s", refused, taken, unit.code.c_str(),
                                section.c_str(), w.sites_full() ? kSitesFullReason : "OUTSIDE THE MAP"),
                      kToastSeconds);
    }
}

// True when a section was stamped.
bool draw_stamp_tab(ControlRoomUI& ui, const TileSurvey& s) {
    const Catalog& cat = ui.world->catalog;
    dimmed_wrapped("Stamp & auto-wire all roles in a subsystem:");
    ImGui::BeginChild("##SubsystemStamp", ImVec2(0.0f, 0.0f), true, kListFlags);
    const UnitSpec* stamp_unit = nullptr;
    std::string stamp_section_name;
    for (const UnitSpec& unit : cat.units) {
        ImGui::PushID(unit.code.c_str());
        const bool open = ImGui::TreeNode("##unit", "%s (%d roles)", unit.code.c_str(),
                                          static_cast<int>(unit.role_indices.size()));
        ui_probe::note("tile_menu:unit", static_cast<int>(&unit - cat.units.data()));
        if (open) {
            std::vector<const std::string*> sections;
            for (int32_t ri : unit.role_indices) {
                if (ri < 0 || ri >= static_cast<int32_t>(cat.roles.size())) continue;
                const std::string& sec = cat.roles[static_cast<size_t>(ri)].section;
                bool seen = false;
                for (const std::string* known : sections) seen = seen || *known == sec;
                if (!seen) sections.push_back(&sec);
            }
            for (size_t k = 0; k < sections.size(); ++k) {
                ImGui::PushID(static_cast<int>(k));
                if (ImGui::Button(("STAMP [" + unit.code + "." + *sections[k] + "]").c_str())) {
                    stamp_unit = &unit;
                    stamp_section_name = *sections[k];
                }
                ui_probe::note("tile_menu:stamp", static_cast<int>(k));
                ImGui::PopID();
            }
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
    ImGui::EndChild();
    ui_probe::note("tile_menu:stamp_list");
    if (!stamp_unit) return false;
    stamp_section(ui, s, *stamp_unit, stamp_section_name);
    return true;
}

// The tab bar; true when something was placed (the popup then closes).
bool draw_placement_tabs(ControlRoomUI& ui, const TileSurvey& s) {
    Placement want;
    bool stamped = false;
    // Each tab is noted for the real-window scenarios, drawn or not.
    auto tab = [](const char* label, int index) {
        const bool open = ImGui::BeginTabItem(label);
        ui_probe::note("tile_menu:tab", index);
        return open;
    };
    if (ImGui::BeginTabBar("##TilePlacementTabs")) {
        if (tab("1. Recommended", 0)) {
            draw_recommended_tab(ui, s, want);
            ImGui::EndTabItem();
        }
        if (tab("2. All Unlocked", 1)) {
            draw_all_roles_tab(ui, want);
            ImGui::EndTabItem();
        }
        if (tab("3. Stocks & Envs", 2)) {
            draw_stocks_tab(ui, want);
            ImGui::EndTabItem();
        }
        if (tab("4. Stamp Subsystem", 3)) {
            stamped = draw_stamp_tab(ui, s);
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    if (stamped) return true;
    if (!want.requested) return false;

    // The new site is selected, so its inspector opens beside it; a refused position selects nothing.
    ui.select_site(ui.world->place_site_in_play(want.endpoint, s.p.x, s.p.y, want.force));
    if (ui.selected_node < 0) {
        ui.show_toast(ui.world->sites_full() ? std::string("PLACEMENT REFUSED: ") + kSitesFullReason
                                             : "PLACEMENT REFUSED: TILE " + s.label + " LIES OUTSIDE THE MAP",
                      kToastSeconds);
    }
    return true;
}

}  // namespace

// ---- 6. the frame's entry ----

void ControlRoomUI::render_tile_context_menu() {
    if (!world) return;
    const float fs = ImGui::GetFontSize();
    ImGui::SetNextWindowSize(ImVec2(std::min(std::max(38.0f * fs, 560.0f), map_w - 20.0f),
                                    std::min(std::max(30.0f * fs, 440.0f), map_h - 20.0f)));
    if (!ImGui::BeginPopup(kPopupName)) {
        // Closed by the library (a click outside, Escape) or never opened: the flag follows.
        close_tile_menu();
        return;
    }
    if (closing_this_frame(*this)) {
        close_menu(*this);
        ImGui::EndPopup();
        return;
    }

    const TileSurvey survey = survey_point(*this);
    mark_target_tile(survey.label);

    draw_header(*this, survey);
    draw_survey_readout(*this, survey);
    if (draw_scout_orders(*this, survey)) {
        close_menu(*this);
        ImGui::EndPopup();
        return;
    }
    draw_filter_row(*this);
    if (draw_placement_tabs(*this, survey)) close_menu(*this);
    ImGui::EndPopup();
}

}  // namespace colony
