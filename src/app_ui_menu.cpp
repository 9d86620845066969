// The main menu: title, entry column, and its pages (new expedition, load, settings, compendium).
//
// Sections:
//   1. starting a game from the interface, the "Randomize" seed
//   2. title, credit line and the entry column
//   3. the sub-page panel and its heading
//   4. NEW EXPEDITION
//   5. LOAD
//   6. SETTINGS
//   7. render_main_menu_screen
#include "app_ui.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

namespace colony {

// ---- 1. starting a game ----

void start_game_from_interface(ControlRoomUI& ui, GameMode mode, uint32_t seed, int32_t colonists, bool instant) {
    if (!ui.world) return;
    // The newer choice wins: a load still under way is dropped when it ends.
    if (load_in_progress(ui)) ui.pending_load.abandoned = true;
    ui.world->start_new_game(mode, seed, colonists, instant);
    ui.enter_changed_world();
    ui.set_paused(false);
}

// The result always lies between 100000 and 999998: the remainder is 0 to 899998 once made
// non-negative, and 100000 is added. For example, a clock of 12.5 gives 124662.5, whose whole part
// 124662 is below the modulus, so the seed is 224662.
int32_t randomized_seed(float anim_clock) {
    constexpr int64_t kModulus = 899999;
    // The whole part of clock x 9973 in 64 bits; far beyond any real run it saturates.
    double product = static_cast<double>(anim_clock) * 9973.0;
    // A NaN is the only value not equal to itself, so a NaN clock gives the seed 100000 instead of
    // reaching the cast to an integer.
    if (!(product == product)) product = 0.0;
    // Infinities and huge products are clamped here, so the cast to int64_t below always gets a
    // value in its range.
    product = std::clamp(product, -1.0e15, 1.0e15);
    // In C++ the remainder of a negative number is zero or negative; for example, -5 stays -5 and
    // becomes 899994 on the next line.
    int64_t r = static_cast<int64_t>(product) % kModulus;
    if (r < 0) r += kModulus;
    return static_cast<int32_t>(r + 100000);
}

namespace {

constexpr float kColumnWidth = 240.0f;

// Where the title stands; the column and the panels are placed from it.
struct MenuFrame {
    // tx and ty are the title's top-left corner on screen, fs the current font size and fh the
    // frame height; menu_frame replaces these defaults every frame.
    float tx = 0.0f;
    float ty = 0.0f;
    float fs = 13.0f;
    float fh = 19.0f;
};

MenuFrame menu_frame(const ControlRoomUI& ui) {
    MenuFrame f;
    f.fs = ImGui::GetFontSize();
    f.fh = ImGui::GetFrameHeight();
    // Both sit at a share of the display with a floor. At 1280x720 the title is at (87.04, 216);
    // at 500x250 the floors give (44, 90).
    f.tx = std::max(0.068f * ui.display_w, 44.0f);
    f.ty = std::max(0.3f * ui.display_h, 90.0f);
    return f;
}

// ---- 2. title, credit line and the entry column ----

constexpr const char* kTitle = "Q U E L M A R O N";

void draw_title(const ControlRoomUI& ui, const MenuFrame& f) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    ImFont* font = ImGui::GetFont();
    const char* title = kTitle;
    // The factor 2.65 also appears in draw_menu_column and begin_subpage_panel, which place the
    // column and the panel below and beside a title of this size, so all three must change
    // together.
    const float size = 2.65f * f.fs;
    const ThemePalette& pal = ui.palette();
    // The shadow is drawn first, 2 pixels down and right, so the title drawn next covers all but
    // its edge. The background draw list puts both behind every window.
    dl->AddText(font, size, ImVec2(f.tx + 2.0f, f.ty + 2.0f), pal.menu_title_shadow, title);
    dl->AddText(font, size, ImVec2(f.tx, f.ty), pal.menu_title, title);
    dl->AddText(font, 0.92f * f.fs, ImVec2(f.tx + 2.0f, f.ty + size + 6.0f), pal.menu_credit,
                "A CONVICT COLONY SURVEY BY THE QUELMARON MAINTAINERS");
}

// One entry of the column: an invisible button with its bar and label; answers its click.
bool menu_entry(const ControlRoomUI& ui, const MenuFrame& f, const char* label, bool selected) {
    // The position is read before the button, because InvisibleButton moves the cursor past
    // itself.
    const ImVec2 c0 = ImGui::GetCursorScreenPos();
    // The label is also the button's ID in its window, so two entries with the same label would
    // share clicks. Entries are 16 pixels narrower than the column.
    const bool clicked = ImGui::InvisibleButton(label, ImVec2(kColumnWidth - 16.0f, f.fh + 8.0f));
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ThemePalette& pal = ui.palette();
    if (hovered || selected) {
        const uint32_t bar = selected ? pal.menu_bar_selected : pal.menu_bar_hovered;
        dl->AddRectFilled(ImVec2(c0.x, c0.y + 4.0f), ImVec2(c0.x + 3.0f, c0.y + f.fh + 4.0f), bar);
    }
    // The label moves 6 pixels further right while its entry is hovered or selected, making room
    // for the 3-pixel bar.
    const float d = (hovered || selected) ? 12.0f : 6.0f;
    uint32_t col = pal.menu_entry;
    if (selected) {
        col = pal.menu_entry_selected;
    } else if (hovered) {
        col = pal.menu_entry_hovered;
    }
    const float size = 1.15f * f.fs;
    // The shadow sits 1 pixel right and down of the label drawn next.
    dl->AddText(ImGui::GetFont(), size, ImVec2(c0.x + d + 1.0f, c0.y + 4.0f), pal.menu_entry_shadow, label);
    dl->AddText(ImGui::GetFont(), size, ImVec2(c0.x + d, c0.y + 3.0f), col, label);
    return clicked;
}

void draw_menu_column(ControlRoomUI& ui, const MenuFrame& f) {
    // The column starts below the title's height plus a gap of 2.8 font sizes. With a 13-pixel
    // font and ty 216, that is 216 + 34.45 + 36.4 = 286.85.
    const float my = f.ty + 2.65f * f.fs + 2.8f * f.fs;
    ImGui::SetNextWindowPos(ImVec2(f.tx - 8.0f, my), ImGuiCond_Always);
    // The height is never less than one frame height, even on a display too short for the column.
    ImGui::SetNextWindowSize(ImVec2(kColumnWidth, std::max(ui.display_h - my - 24.0f, f.fh)), ImGuiCond_Always);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoSavedSettings;
    // End below is called whatever Begin returns, as the library requires of every Begin.
    if (ImGui::Begin("##OrvMinimalMenuNav", nullptr, flags)) {
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 2.0f));
        // RETURN TO GAME appears only once a game has started and is never drawn as selected.
        if (ui.game_started && menu_entry(ui, f, "RETURN TO GAME", false)) ui.close_main_menu();
        if (menu_entry(ui, f, "NEW GAME", ui.menu_page == static_cast<int32_t>(MenuPage::NewGame))) {
            ui.toggle_menu_page(MenuPage::NewGame);
        }
        if (menu_entry(ui, f, "LOAD GAME", ui.menu_page == static_cast<int32_t>(MenuPage::LoadGame))) {
            ui.toggle_menu_page(MenuPage::LoadGame);
        }
        if (menu_entry(ui, f, "SETTINGS", ui.menu_page == static_cast<int32_t>(MenuPage::Settings))) {
            // The edit value is reset to the live scale before the page toggles, so the slider
            // never opens on an edit that was left unapplied.
            ui.font_scale_edit = ui.font_scale;
            ui.toggle_menu_page(MenuPage::Settings);
        }
        if (menu_entry(ui, f, "COMPENDIUM", ui.menu_page == static_cast<int32_t>(MenuPage::Compendium))) {
            ui.toggle_menu_page(MenuPage::Compendium);
        }
        if (menu_entry(ui, f, "EXIT", false)) {
            // This only raises the flag; the menu itself does not close or quit.
            ui.quit_requested = true;
        }
        ImGui::PopStyleVar();
    }
    ImGui::End();
}

// ---- 3. the sub-page panel and its heading ----

// Places the panel window for the open page; answers whether its content is to be drawn.
bool begin_subpage_panel(const ControlRoomUI& ui, const MenuFrame& f) {
    const float W = ui.display_w;
    const float H = ui.display_h;
    // The compendium is centred and up to 1560x940, keeping at least 20 pixels from each screen
    // edge.
    if (ui.menu_page == static_cast<int32_t>(MenuPage::Compendium)) {
        const ImVec2 size(std::min(1560.0f, W - 40.0f), std::min(940.0f, H - 40.0f));
        ImGui::SetNextWindowPos(ImVec2((W - size.x) / 2.0f, (H - size.y) / 2.0f), ImGuiCond_Always);
        ImGui::SetNextWindowSize(size, ImGuiCond_Always);
        ImGui::SetNextWindowBgAlpha(0.97f);
    } else {
        // Beside the column, and clear of the title where the title is the wider of the two.
        const float title_w = ImGui::GetFont()->CalcTextSizeA(2.65f * f.fs, FLT_MAX, 0.0f, kTitle).x;
        const float px = f.tx + std::max(kColumnWidth, title_w) + 24.0f;
        // The width is at most 640 and never below 160, even if that runs past the screen's right
        // edge; the height is at most 500.
        const ImVec2 size(std::max(std::min(640.0f, W - px - 40.0f), 160.0f), std::min(500.0f, H - 96.0f));
        // The panel's top aims 16 pixels above the title, but moves up so its bottom stays 36
        // pixels above the screen's bottom, and never above 36. At H 720, height 500 and ty 216
        // this is min(184, 200) = 184.
        const float top = std::min(std::max(H - size.y - 36.0f, 36.0f), std::max(f.ty - 16.0f, 36.0f));
        ImGui::SetNextWindowPos(ImVec2(px, top), ImGuiCond_Always);
        ImGui::SetNextWindowSize(size, ImGuiCond_Always);
        ImGui::SetNextWindowBgAlpha(0.92f);
    }
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings;
    // The caller must call End whether this returns true or false.
    return ImGui::Begin("##MainMenuSubpagePanel", nullptr, flags);
}

// The page's heading in the accent colour with the close button "[X]" at the right, and a separator.
void page_heading(ControlRoomUI& ui, const MenuFrame& f, const char* heading) {
    ImGui::TextColored(ui.palette().text_accent, "%s", heading);
    // The close button is placed 4.5 font sizes short of the content region's right edge.
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 4.5f * f.fs);
    if (ImGui::SmallButton("[X]")) ui.show_menu_page(MenuPage::None);
    ImGui::Separator();
}

void section_heading(const ControlRoomUI& ui, const char* text) {
    ImGui::TextColored(ui.palette().text_info, "%s", text);
}

// ---- 4. NEW EXPEDITION ----

void launch_expedition(ControlRoomUI& ui) {
    // Any seed below 2, including 0 and negatives, becomes 1.
    const uint32_t seed = ui.new_game_seed < 2 ? 1u : static_cast<uint32_t>(ui.new_game_seed);
    // Any mode other than 0 starts the sandbox, which is always built instantly and ignores the
    // construction checkbox.
    if (ui.new_game_mode != 0) {
        start_game_from_interface(ui, GameMode::SANDBOX, seed, ui.new_game_colonists, true);
        // The zoom is set after the game has started, so this value is the one the new game opens
        // with.
        ui.zoom = 20.0f;
        ui.show_toast("SANDBOX MASTER TERMINAL INITIALIZED \xE2\x80\x94 ALL 1,684 ROLES UNLOCKED", kToastSeconds);
    } else {
        start_game_from_interface(ui, GameMode::CAMPAIGN, seed, ui.new_game_colonists,
                                  ui.new_game_instant_construction);
        ui.zoom = 21.0f;
        ui.show_toast("LANDFALL CAMPAIGN STARTED \xE2\x80\x94 COMPLETE TIER I COMMISSIONS", kToastSeconds);
    }
    ui.close_main_menu();
}

void new_expedition_page(ControlRoomUI& ui, const MenuFrame& f) {
    page_heading(ui, f, "NEW EXPEDITION // SELECT OPERATION MODE");
    ImGui::Spacing();
    // RadioButton answers true only on the frame it is clicked, so the mode changes once per
    // click.
    if (ImGui::RadioButton("CAMPAIGN: LANDFALL SURVIVAL (7-Tier Empirical Tech Tree)", ui.new_game_mode == 0)) {
        ui.new_game_mode = 0;
    }
    ImGui::TextDisabled("%s",
                        "    Begin at landfall with 30 survivors, 72h of water, 96h of rations, and an unwired river "
                        "aquifer.\n    Explore the fog of war, survive winter frosts, and unlock 21 empirical "
                        "breakthroughs across 7 tiers.");
    if (ImGui::RadioButton("SANDBOX: 24-UNIT MASTER TERMINAL (All 1,684 Roles Unlocked)", ui.new_game_mode != 0)) {
        ui.new_game_mode = 1;
    }
    ImGui::TextDisabled("%s",
                        "    Pre-built 20-node multi-unit settlement with all 1,684 roles, 32 stockpiles, and all 7 "
                        "tiers unlocked.");
    ImGui::Separator();
    section_heading(ui, "SURVEY & EXPEDITION PARAMETERS:");
    ImGui::SetNextItemWidth(9.0f * f.fs);
    ImGui::InputInt("Topographic Map Seed", &ui.new_game_seed, 1, 100);
    ImGui::SameLine();
    // The seed is drawn from the animation clock, so clicks at different moments give different
    // seeds.
    if (ImGui::SmallButton("Randomize")) ui.new_game_seed = randomized_seed(ui.anim_clock);
    if (ui.new_game_mode == 0) {
        ImGui::SetNextItemWidth(12.0f * f.fs);
        // A number typed into the slider (Ctrl+click) is held to its range as well.
        ImGui::SliderInt("Starting Colonists", &ui.new_game_colonists, 15, 60, "%d", ImGuiSliderFlags_AlwaysClamp);
        ImGui::Checkbox("Instant Blueprint Construction", &ui.new_game_instant_construction);
        ImGui::Checkbox("Show Commission Objective Tracker", &ui.show_commission_tracker);
    }
    ImGui::Separator();
    ImGui::PushStyleColor(ImGuiCol_Button, ui.palette().launch_button);
    const bool launch =
        ImGui::Button("[>> LAUNCH QUELMARON EXPEDITION <<]", ImVec2(ImGui::GetContentRegionAvail().x, f.fh + 12.0f));
    ImGui::PopStyleColor();
    // The button colour is popped before launching, which closes the menu, so the style stack is
    // balanced either way.
    if (launch) launch_expedition(ui);
}

// ---- 5. LOAD ----

void load_page_save_block(ControlRoomUI& ui, const MenuFrame& f) {
    ImGui::TextUnformatted("Save Current Expedition Snapshot:");
    // The name field leaves 11.5 font sizes for the button beside it, and is never narrower than
    // 120 pixels.
    ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x - 11.5f * f.fs, 120.0f));
    ImGui::InputTextWithHint("##MenuSaveName", "slot_name", ui.save_name, sizeof ui.save_name);
    ImGui::SameLine();
    if (ImGui::Button("[SAVE NOW]", ImVec2(ImGui::GetContentRegionAvail().x, 0.0f))) {
        const std::string path = save_path_for_name(ui.save_name);
        save_game_from_interface(ui, path, "SAVED TO [" + path + "]");
    }
    ImGui::Separator();
}

void load_page(ControlRoomUI& ui, const MenuFrame& f) {
    page_heading(ui, f, "LOAD EXPEDITION // SAVED ARCHIVES (.COL)");
    // The save block appears only once a game has started, since before that there is no
    // expedition to save.
    if (ui.game_started) load_page_save_block(ui, f);
    ImGui::BeginChild("##SubmenuSavesList", ImVec2(0.0f, 0.0f), true);
    ImGui::PushTextWrapPos(0.0f);
    const std::vector<SaveSlotInfo>& saves = shown_save_list(ui);
    if (saves.empty()) {
        ImGui::TextDisabled("%s",
                            "No saved expeditions found in [saves/]. Press [F5] in-game to Quick-Save at any time.");
    }
    for (const SaveSlotInfo& slot : saves) {
        // Every slot's [LOAD] button has the same label, so the slot's path is pushed as its ID to
        // keep each button apart.
        ImGui::PushID(slot.path.c_str());
        const bool load = ImGui::SmallButton("[LOAD]");
        ImGui::SameLine();
        ImGui::TextWrapped("[%s] \xE2\x80\x94 %s", slot.file_name.c_str(), slot.summary.c_str());
        // The ID is popped before any load, so the ID stack is balanced even when the loop breaks
        // after a load.
        ImGui::PopID();
        // The list is read again after a load; stop walking this frame's copy.
        if (load && load_game_from_interface(ui, slot.path, slot.file_name)) break;
    }
    ImGui::PopTextWrapPos();
    ImGui::EndChild();
}

// ---- 6. SETTINGS ----

void settings_audio(ControlRoomUI& ui) {
    section_heading(ui, "1. AUDIO & SOUNDTRACK");
    // The slider works in percent while the stored volume runs from 0 to 1; the value is clamped
    // back into that range on the way in.
    float percent = ui.soundtrack.volume * 100.0f;
    ImGui::SetNextItemWidth(220.0f);
    if (ImGui::SliderFloat("Master Volume", &percent, 0.0f, 100.0f, "%.0f%%")) {
        ui.soundtrack.set_volume(std::clamp(percent / 100.0f, 0.0f, 1.0f));
    }
    const struct {
        const char* label;
        float volume;
    } presets[] = {{"Mute", 0.0f}, {"50%", 0.5f}, {"80%", 0.8f}, {"100%", 1.0f}};
    for (const auto& p : presets) {
        ImGui::SameLine();
        if (ImGui::SmallButton(p.label)) ui.soundtrack.set_volume(p.volume);
    }
    ImGui::TextDisabled("Soundtrack Status: %s", ui.soundtrack.status_label().c_str());
}

void settings_display(ControlRoomUI& ui) {
    section_heading(ui, "2. DISPLAY & INTERFACE");
    // The checkbox flips ui.fullscreen itself and also raises a request flag for the window
    // change.
    if (ImGui::Checkbox("Borderless Fullscreen Window (F11)", &ui.fullscreen)) ui.fullscreen_toggle_requested = true;
    ImGui::SetNextItemWidth(220.0f);
    // The slider edits only the copy; the live scale is set when the slider is released or a
    // preset is pressed.
    ImGui::SliderFloat("HUD & Font Scale", &ui.font_scale_edit, 0.85f, 1.35f, "%.2fx");
    // The interface is rescaled only when the slider is let go.
    if (ImGui::IsItemDeactivatedAfterEdit()) ui.font_scale = std::clamp(ui.font_scale_edit, 0.85f, 1.35f);
    const struct {
        const char* label;
        float scale;
    } presets[] = {{"90%", 0.9f}, {"100%", 1.0f}, {"110%", 1.1f}, {"125%", 1.25f}};
    bool first = true;
    for (const auto& p : presets) {
        if (!first) ImGui::SameLine();
        first = false;
        // The scope keeps these buttons apart from the audio presets above, which use the same
        // "100%" label in the same child window.
        ImGui::PushID(p.label);
        if (ImGui::SmallButton(p.label)) ui.font_scale = ui.font_scale_edit = p.scale;
        ImGui::PopID();
    }
    const char* palettes[] = {"1872 R.K. Halvory Survey Vellum (Cream)", "Dark EWD Ekistics (Carbon & Bone)"};
    // The combo's index is cast straight back to UiTheme below, so the order of the names must
    // follow the enum's values.
    int item = static_cast<int>(theme_of(ui.theme));
    // Wide enough for the longer name at the current scale, with the arrow's square beside it.
    float names_w = 0.0f;
    for (const char* name : palettes) names_w = std::max(names_w, ImGui::CalcTextSize(name).x);
    // The combo is as wide as the longer name plus the frame padding on both sides and the square
    // arrow button.
    ImGui::SetNextItemWidth(names_w + 2.0f * ImGui::GetStyle().FramePadding.x + ImGui::GetFrameHeight());
    if (ImGui::Combo("Cartographic Palette", &item, palettes, 2)) ui.set_theme(static_cast<UiTheme>(item));
}

void settings_camera(ControlRoomUI& ui) {
    section_heading(ui, "3. CAMERA & NAVIGATION");
    ImGui::SetNextItemWidth(220.0f);
    ImGui::SliderFloat("Camera Pan Speed (WASD / Drag)", &ui.pan_speed, 0.4f, 2.5f, "%.2fx");
    ImGui::SetNextItemWidth(220.0f);
    ImGui::SliderFloat("Scroll-Wheel Zoom Sensitivity", &ui.zoom_sensitivity, 0.4f, 2.5f, "%.2fx");
}

void settings_overlays(ControlRoomUI& ui) {
    section_heading(ui, "4. MAP OVERLAYS & LAYERS");
    ImGui::Checkbox("Topographic Elevation Contours (2m / 10m)", &ui.show_contours);
    ImGui::Checkbox("Escarpment Slope Hachures", &ui.show_hachures);
    ImGui::Checkbox("River & Aquifer Hydrography", &ui.show_hydrography);
    ImGui::Checkbox("Biome & Resource Symbols", &ui.show_biome_symbols);
    ImGui::Checkbox("100m Geodesic Survey Grid", &ui.show_survey_grid);
    ImGui::Checkbox("Visible Tile Boundaries (10m x 10m Mesh)", &ui.show_tile_mesh);
    ImGui::Checkbox("EWD Schematic Pin Callouts", &ui.show_pin_callouts);
}

// Fog of war is also turned on here, though no control on these pages sets it.
void reset_settings(ControlRoomUI& ui) {
    ui.soundtrack.set_volume(0.8f);
    ui.font_scale = ui.font_scale_edit = 1.0f;
    ui.pan_speed = 1.0f;
    ui.zoom_sensitivity = 1.0f;
    ui.set_theme(UiTheme::Vellum);
    ui.show_contours = ui.show_hachures = ui.show_hydrography = ui.show_biome_symbols = true;
    ui.fog_of_war = ui.show_survey_grid = ui.show_tile_mesh = ui.show_pin_callouts = true;
    ui.autosave_interval_hours = 24;
}

void settings_simulation(ControlRoomUI& ui) {
    section_heading(ui, "5. SIMULATION & AUTOSAVE");
    const char* intervals[] = {"Disabled", "Every 24 Hours (1 Day)", "Every 168 Hours (7 Days)"};
    // The stored hours map to an entry: 0 or less is Disabled, 1 to 24 the daily entry, and any
    // larger value, such as 48, shows as weekly.
    int item = ui.autosave_interval_hours <= 0 ? 0 : (ui.autosave_interval_hours <= 24 ? 1 : 2);
    ImGui::SetNextItemWidth(260.0f);
    if (ImGui::Combo("Auto-Save Frequency", &item, intervals, 3)) {
        const int32_t hours[] = {0, 24, 168};
        // The index is clamped before it is used on the table, so it always selects one of the
        // three stored intervals.
        ui.autosave_interval_hours = hours[std::clamp(item, 0, 2)];
    }
    // ui.world is read without a check; render_main_menu_screen returns early without a world, so
    // the world is present here.
    ImGui::Checkbox("Instant Blueprint Construction (In-Game)", &ui.world->instant_build);
    ImGui::Checkbox("Show Commission Objective Tracker", &ui.show_commission_tracker);
    if (ImGui::Button("Reset All Settings to Default")) reset_settings(ui);
}

void settings_page(ControlRoomUI& ui, const MenuFrame& f) {
    page_heading(ui, f, "SETTINGS // DISPLAY, CARTOGRAPHY & SIMULATION");
    ImGui::BeginChild("##SettingsScroll", ImVec2(0.0f, 0.0f), false);
    ImGui::PushTextWrapPos(0.0f);
    // The order of this table sets the order of the sections on the page, which matches their
    // numbered headings.
    void (*const sections[])(ControlRoomUI&) = {settings_audio, settings_display, settings_camera, settings_overlays,
                                                settings_simulation};
    bool first = true;
    for (auto section : sections) {
        // A separator is drawn between sections only, not before the first.
        if (!first) {
            ImGui::Spacing();
            ImGui::Separator();
        }
        first = false;
        section(ui);
    }
    ImGui::PopTextWrapPos();
    ImGui::EndChild();
}

}  // namespace

// ---- 7. render_main_menu_screen ----

void ControlRoomUI::render_main_menu_screen() {
    // Without a world nothing is drawn, not even the title.
    if (!world) return;
    const MenuFrame f = menu_frame(*this);
    draw_title(*this, f);
    draw_menu_column(*this, f);
    // The title and the column are drawn every frame; the panel only while a page is open and the
    // main menu is showing.
    if (menu_page == static_cast<int32_t>(MenuPage::None) || !in_main_menu) return;
    if (begin_subpage_panel(*this, f)) {
        if (menu_page == static_cast<int32_t>(MenuPage::Compendium)) {
            // The compendium draws its own content and does not get the text-wrap push the other
            // pages get.
            render_compendium_content();
        } else {
            ImGui::PushTextWrapPos(0.0f);
            switch (static_cast<MenuPage>(menu_page)) {
                case MenuPage::NewGame: new_expedition_page(*this, f); break;
                case MenuPage::LoadGame: load_page(*this, f); break;
                case MenuPage::Settings: settings_page(*this, f); break;
                default: break;
            }
            ImGui::PopTextWrapPos();
        }
    }
    // This End pairs with the Begin in begin_subpage_panel and runs whether or not the panel is
    // visible.
    ImGui::End();
}

}  // namespace colony
