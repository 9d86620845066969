// The colony archive window (save, overwrite, load), safe save names and the save list shared with the main menu.
//
// Sections:
//   1. safe save names
//   2. the cached save list
//   3. saving and loading from the interface
//   4. the archive window
#include "app_ui.h"

#include <algorithm>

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

// ---- 3. saving and loading from the interface ----

bool save_game_from_interface(ControlRoomUI& ui, const std::string& path, const std::string& success_text) {
    if (!ui.world) return false;
    std::string error;
    const bool ok = ui.world->save_to_file(path, &error);
    ui.show_toast(ok ? success_text : "SAVE FAILED: " + error, kToastSeconds);
    ui.cached_saves_age = -1.0f;
    return ok;
}

bool load_game_from_interface(ControlRoomUI& ui, const std::string& path, const std::string& file_name) {
    if (!ui.world) return false;
    std::string error;
    if (!ui.world->load_from_file(path, &error)) {
        ui.show_toast("LOAD FAILED: " + error, kToastSeconds);
        ui.cached_saves_age = -1.0f;
        return false;
    }
    ui.enter_changed_world();
    ui.close_main_menu();
    ui.show_save_load_window(false);
    ui.show_toast("LOADED [" + file_name + "]", kToastSeconds);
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
