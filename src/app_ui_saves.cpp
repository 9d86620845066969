// Saves written aside: the frame takes the game into buffers of the save's own, the worker pool makes the file's bytes of them and writes them to the disk one save after another, and a later frame reports how it went.
//
// Sections:
//   1. starting a save
//   2. reporting the saves written, and the "SAVING" line of a slow one
#include "app_ui.h"

#include <exception>
#include <new>
#include <utility>

namespace colony {

namespace {

// A save of the player's still under way after this long shows the "SAVING" line, s.
constexpr float kSavingLineAfterSeconds = 0.5f;

std::string file_name_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* failed_prefix(bool autosave) { return autosave ? "AUTOSAVE FAILED: " : "SAVE FAILED: "; }

// Why a save cannot start now, or empty when it can.
std::string refusal(const ControlRoomUI& ui) {
    if (load_in_progress(ui)) return load_under_way_text(ui);
    if (ui.pending_saves.size() < kMaxPendingSaves) return {};
    std::string names;
    for (const PendingSave& s : ui.pending_saves) names += (names.empty() ? "[" : " and [") + s.file_name + "]";
    return "saves of " + names + " are still being written; wait for them to finish";
}

}  // namespace

// ---- 1. starting a save ----

bool begin_save_from_interface(ControlRoomUI& ui, const std::string& path, const std::string& success_toast,
                               bool autosave) {
    if (!ui.world) return false;
    if (const std::string why = refusal(ui); !why.empty()) {
        ui.show_toast(failed_prefix(autosave) + why, kToastSeconds);
        return false;
    }
    // The game is taken here, as it stands in this frame, into buffers that only this save holds
    // (those of the last save written, reused); the job reads nothing else.
    std::shared_ptr<PendingSave::Write> write = std::move(ui.spare_save);
    if (!write) write = std::make_shared<PendingSave::Write>();
    write->path = path;
    write->ok = false;
    write->error.clear();
    std::string error;
    if (!ui.world->capture_save(path, write->capture, &error)) {
        ui.spare_save = std::move(write);
        ui.show_toast(failed_prefix(autosave) + error, kToastSeconds);
        return false;
    }
    PendingSave save;
    save.write = write;
    save.file_name = file_name_of(path);
    save.success_toast = success_toast;
    save.autosave = autosave;
    // Saves reach the disk in the order they were asked for: this one after the one before it.
    const BackgroundJob before = ui.pending_saves.empty() ? BackgroundJob{} : ui.pending_saves.back().job;
    save.job = start_background_job([before, write] {
        before.wait();
        compose_save_text(write->capture, write->text);
        write->ok = write_save_file(write->path, write->text, &write->error);
    });
    ui.pending_saves.push_back(std::move(save));
    // Where the pool has no worker the file is written already: its report shows at once.
    report_finished_saves(ui, 0.0f);
    return true;
}

bool save_game_from_interface(ControlRoomUI& ui, const std::string& path, const std::string& success_text) {
    return begin_save_from_interface(ui, path, success_text, false);
}

bool save_in_progress(const ControlRoomUI& ui) { return !ui.pending_saves.empty(); }

void wait_for_saves(const ControlRoomUI& ui) {
    for (const PendingSave& s : ui.pending_saves) s.job.wait();
}

// ---- 2. reporting the saves written ----

namespace {

// Why a save's job ended by throwing, as the player reads it (a save too large for the memory
// left, most likely).
std::string thrown_reason(const std::exception_ptr& thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
        return "not enough memory";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "unknown failure";
}

void report_save(ControlRoomUI& ui, PendingSave& done) {
    PendingSave::Write& w = *done.write;
    const std::exception_ptr thrown = done.job.error();
    if (w.ok && !thrown) {
        ui.show_toast(done.success_toast, done.autosave ? kAutosaveToastSeconds : kToastSeconds);
    } else {
        // The writer's own text names the step, the path and the reason; a job that threw before
        // the writer could say anything gets the reason it threw.
        const std::string why = !w.error.empty() ? w.error
                                : thrown         ? "Cannot write save file: " + w.path + " (" + thrown_reason(thrown) + ")"
                                                 : "Cannot write save file: " + w.path;
        ui.show_toast(failed_prefix(done.autosave) + why, kToastSeconds);
    }
    ui.cached_saves_age = -1.0f;
    // Its buffers are kept for the next save, which then rarely has to grow them.
    ui.spare_save = std::move(done.write);
}

// The line of the first save of the player's that is taking long; a toast of something else
// shown meanwhile keeps its time first.
void show_saving_line(ControlRoomUI& ui) {
    for (const PendingSave& s : ui.pending_saves) {
        if (s.autosave || s.seconds_under_way < kSavingLineAfterSeconds) continue;
        const std::string text = "SAVING [" + s.file_name + "] ...";
        if (ui.toast_text == text || ui.toast_timer <= 0.0f) ui.show_toast(text, 1.0f);
        return;
    }
}

}  // namespace

void report_finished_saves(ControlRoomUI& ui, float dt) {
    // A save ends only after the one before it, so the finished ones are at the front.
    while (!ui.pending_saves.empty() && ui.pending_saves.front().job.ready()) {
        PendingSave done = std::move(ui.pending_saves.front());
        ui.pending_saves.erase(ui.pending_saves.begin());
        report_save(ui, done);
    }
    for (PendingSave& s : ui.pending_saves) s.seconds_under_way += dt > 0.0f ? dt : 0.0f;
    show_saving_line(ui);
}

}  // namespace colony
