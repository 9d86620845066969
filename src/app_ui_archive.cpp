// The colony archive window (save, overwrite, load), safe save names and the save list shared with the main menu.
//
// Sections:
//   1. safe save names
//   2. the cached save list
//   3. loading from the interface: loads read aside and adopted when done (saves: app_ui_saves.cpp)
//   4. the archive window
#include "app_ui.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace colony {

// ---- 1. safe save names ----

namespace {

bool is_save_name_char(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
           c == '-' || c == '.';
}

bool is_edge_trimmed(char c) { return c == ' ' || c == '.'; }

}  // namespace

std::string safe_save_file_name(std::string_view typed) {
    std::string name;
    name.reserve(typed.size() + 4);
    for (size_t i = 0; i < typed.size();) {
        const auto c = static_cast<unsigned char>(typed[i]);
        ++i;
        if (c >= 0x80) {
            // One UTF-8 sequence (or one stray byte) becomes one "_".
            while (i < typed.size() && (static_cast<unsigned char>(typed[i]) & 0xC0) == 0x80) ++i;
            name += '_';
        } else if (c == '.' && !name.empty() && name.back() == '.') {
            // ".." never survives: a run of dots is one dot.
        } else {
            name += is_save_name_char(c) ? static_cast<char>(c) : '_';
        }
    }
    size_t first = 0;
    while (first < name.size() && is_edge_trimmed(name[first])) ++first;
    size_t last = name.size();
    while (last > first && is_edge_trimmed(name[last - 1])) --last;
    name = name.substr(first, last - first);
    if (name.empty()) name = "colony_save";
    return name + ".col";
}

std::string save_path_for_name(std::string_view typed) {
    return std::string(kSavesFolder) + "/" + safe_save_file_name(typed);
}

// ---- 2. the cached save list ----

namespace {

constexpr float kSaveListRefreshSeconds = 1.0f;

}  // namespace

const std::vector<SaveSlotInfo>& shown_save_list(ControlRoomUI& ui) {
    const int32_t frame = ImGui::GetFrameCount();
    // A list that was not on screen in the previous frame may be old: read it now.
    const bool newly_shown = ui.cached_saves_frame < 0 || frame - ui.cached_saves_frame > 1;
    if (ui.cached_saves_frame != frame) {
        if (ui.cached_saves_age >= 0.0f) ui.cached_saves_age += ImGui::GetIO().DeltaTime;
        ui.cached_saves_frame = frame;
    }
    if (newly_shown || ui.cached_saves_age < 0.0f || ui.cached_saves_age >= kSaveListRefreshSeconds) {
        ui.cached_saves = ui.world ? ui.world->list_saves(kSavesFolder) : std::vector<SaveSlotInfo>{};
        ui.cached_saves_age = 0.0f;
    }
    return ui.cached_saves;
}

// ---- 3. loading from the interface ----

std::string load_under_way_text(const ControlRoomUI& ui) {
    return "a load is under way ([" + ui.pending_load.file_name + "]); wait for it to finish";
}

namespace {

// The "LOADING" line, shown for as long as the load is under way; a toast of something else shown
// meanwhile (a refused save) keeps its time first.
void show_loading_line(ControlRoomUI& ui, bool at_start) {
    const std::string text = "LOADING [" + ui.pending_load.file_name + "] ...";
    if (at_start || ui.toast_text == text || ui.toast_timer <= 0.0f) ui.show_toast(text, 1.0f);
}

}  // namespace

bool load_game_from_interface(ControlRoomUI& ui, const std::string& path, const std::string& file_name) {
    return begin_load_from_interface(ui, path, file_name, "LOADED [" + file_name + "]", true);
}

bool load_in_progress(const ControlRoomUI& ui) { return ui.pending_load.active(); }

bool begin_load_from_interface(ControlRoomUI& ui, const std::string& path, const std::string& file_name,
                               const std::string& success_toast, bool leaves_menus) {
    if (!ui.world) return false;
    if (load_in_progress(ui)) {
        ui.show_toast("LOAD FAILED: " + load_under_way_text(ui), kToastSeconds);
        return false;
    }
    PendingLoad& pending = ui.pending_load;
    pending = PendingLoad{};
    pending.result = std::make_shared<PendingLoad::Result>();
    pending.file_name = file_name;
    pending.success_toast = success_toast;
    pending.leaves_menus = leaves_menus;
    // The game to be is made here with the directives' settings as they stand now (and takes them
    // again when it is adopted, adopt_finished_load); the job copies
    // the running game's catalog into it (nothing changes a catalog while a game runs) and reads
    // the file, writing nothing but its result. It reads once the saves asked for before it are
    // on the disk, so a quick load just after a quick save loads the game just saved.
    std::shared_ptr<PendingLoad::Result> result = pending.result;
    result->world = std::make_unique<ColonyWorld>();
    result->world->keep_directive_settings_of(*ui.world);
    const Catalog* catalog = &ui.world->catalog;
    const BackgroundJob saves_before = ui.pending_saves.empty() ? BackgroundJob{} : ui.pending_saves.back().job;
    pending.job = start_background_job([result, catalog, path, saves_before] {
        saves_before.wait();
        try {
            result->world->catalog = *catalog;
            if (!result->world->load_staged(path, nullptr, &result->error)) result->world.reset();
        } catch (const std::bad_alloc&) {
            result->error = "Not enough memory to load save file: " + path;
            result->world.reset();
        }
    });
    show_loading_line(ui, true);
    return true;
}

bool adopt_finished_load(ControlRoomUI& ui) {
    PendingLoad& pending = ui.pending_load;
    if (!pending.active() || !ui.world) return false;
    if (!pending.job.ready()) {
        if (!pending.abandoned) show_loading_line(ui, false);
        return false;
    }
    std::shared_ptr<PendingLoad::Result> result = std::move(pending.result);
    const PendingLoad done = std::move(pending);
    pending = PendingLoad{};
    if (done.abandoned) {
        start_background_job([result] { result->world.reset(); });
        return false;
    }
    if (!result->world) {
        ui.show_toast("LOAD FAILED: " + (result->error.empty() ? "the load stopped" : result->error), kToastSeconds);
        ui.cached_saves_age = -1.0f;
        return false;
    }
    // Immortality, the locked weather and the forced commission steps as they are now: a
    // directive typed under the "LOADING" line holds in the game that lands.
    result->world->take_directive_settings_of(*ui.world);
    std::swap(*ui.world, *result->world);
    // The game it replaced is freed aside: a big colony takes a while to give back.
    start_background_job([result] { result->world.reset(); });
    ui.enter_changed_world();
    if (done.leaves_menus) {
        ui.close_main_menu();
        ui.show_save_load_window(false);
    }
    ui.show_toast(done.success_toast, kToastSeconds);
    return true;
}

// ---- 4. the archive window ----

namespace {

// One line of the list: its buttons act at once; answers whether the game was replaced.
bool archive_slot_row(ControlRoomUI& ui, const SaveSlotInfo& slot) {
    bool loaded = false;
    ImGui::PushID(slot.path.c_str());
    if (ImGui::SmallButton("[LOAD]")) {
        loaded = load_game_from_interface(ui, slot.path, slot.file_name);
    }
    ImGui::SameLine();
    if (ImGui::SmallButton("[OVERWRITE]")) {
        save_game_from_interface(ui, slot.path, "OVERWROTE [" + slot.file_name + "]");
    }
    ImGui::SameLine();
    ImGui::TextWrapped("[%s] \xE2\x80\x94 %s", slot.file_name.c_str(), slot.summary.c_str());
    ImGui::PopID();
    return loaded;
}

void archive_save_block(ControlRoomUI& ui, float fs) {
    ImGui::TextUnformatted("Save New Snapshot into [saves/]:");
    ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x - 11.0f * fs, 140.0f));
    ImGui::InputTextWithHint("##SaveName", "slot_name", ui.save_name, sizeof ui.save_name);
    ImGui::SameLine();
    if (ImGui::Button("[SAVE COLONY]")) {
        const std::string path = save_path_for_name(ui.save_name);
        save_game_from_interface(ui, path, "SAVED COLONY TO [" + path + "]");
    }
}

void archive_slot_list(ControlRoomUI& ui) {
    ImGui::BeginChild("##SaveSlotsList", ImVec2(0.0f, 0.0f), true);
    ImGui::PushTextWrapPos(0.0f);
    const std::vector<SaveSlotInfo>& saves = shown_save_list(ui);
    if (saves.empty()) {
        ImGui::TextDisabled("%s", "No .col save files found yet. Press F5 or click [SAVE COLONY] above.");
    }
    for (size_t i = 0; i < saves.size(); ++i) {
        // A load or an overwrite marks the list for reading again; the rows of this frame stay.
        if (archive_slot_row(ui, saves[i])) break;
    }
    ImGui::PopTextWrapPos();
    ImGui::EndChild();
}

}  // namespace

void ControlRoomUI::render_save_load_window() {
    if (!world) return;
    const float fs = ImGui::GetFontSize();
    const ImVec2 size(std::min(std::max(40.0f * fs, 600.0f), display_w - 32.0f),
                      std::min(std::max(28.0f * fs, 440.0f), display_h - 32.0f));
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    ImGui::SetNextWindowPos(ImVec2((display_w - size.x) / 2.0f, (display_h - size.y) / 2.0f), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("COLONY ARCHIVE \xE2\x80\x94 SAVE & LOAD LEDGER (.COL)", &show_save_load)) {
        archive_save_block(*this, fs);
        ImGui::Separator();
        ImGui::TextColored(palette().text_accent, "%s", "EXISTING SAVE FILES IN [saves/]:");
        archive_slot_list(*this);
    }
    ImGui::End();
}

}  // namespace colony
