// The music player: SDL_mixer device set-up, the menu/game state machine, track choice and lookup.
//
// Sections: the audio device; construction and destruction; update and status; track changes;
// finding and opening tracks.
#include "soundtrack.h"

#include "asset_pack.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace colony {

// ---- the audio device -------------------------------------------------------------------------

namespace {

bool open_mixer() {
    // SDL would otherwise turn SIGINT and SIGTERM into quit events of its own, which the game
    // never reads: the signals are the shell's to handle.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

// SDL's default device choice first; without a usable device, its silent driver. The silent driver
// is asked for with the overriding priority, since a driver named in the environment
// (SDL_AUDIODRIVER) would otherwise stand in its way.
bool open_audio_device() {
    if (open_mixer()) return true;
    const char* previous = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    const std::string saved = previous ? previous : "";
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool ok = open_mixer();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (previous) SDL_SetHint(SDL_HINT_AUDIODRIVER, saved.c_str());
    return ok;
}

int mixer_volume(float v) {
    if (!(v > 0.0f)) return 0;  // also NaN
    if (v >= 1.0f) return MIX_MAX_VOLUME;
    return int(std::lround(v * MIX_MAX_VOLUME));
}

bool exists_on_disk(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec)) && !ec;
}

}  // namespace

// ---- construction and destruction -------------------------------------------------------------

SoundtrackPlayer::SoundtrackPlayer() {
    std::random_device rd;
    rng.seed(std::uint32_t(rd()));
    engine_ready = open_audio_device();
}

SoundtrackPlayer::~SoundtrackPlayer() {
    stop_current();
    if (engine_ready) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        engine_ready = false;
    }
}

// ---- update and status ------------------------------------------------------------------------

void SoundtrackPlayer::update(float dt, bool in_menu) {
    auto start_menu_theme = [this] {
        ingame_playing = false;
        current_track_index = -1;
        open_and_play_file(main_menu_track, true);
    };

    if (!started) {
        started = true;
        menu_mode = in_menu;
        if (in_menu) start_menu_theme();
        else enter_ingame_silence();
        return;
    }

    if (in_menu) {
        if (!menu_mode) {  // back from the game
            menu_mode = true;
            start_menu_theme();
            return;
        }
        poll_timer += dt;
        if (poll_timer < 0.5f) return;
        poll_timer = 0.0f;
        if (sound_loaded && Mix_PlayingMusic()) return;
        start_menu_theme();  // not loaded, or ended: try again
        return;
    }

    if (menu_mode) {  // leaving the menu: the game opens with a silence
        menu_mode = false;
        enter_ingame_silence();
        return;
    }
    if (ingame_playing) {
        poll_timer += dt;
        if (poll_timer >= 0.5f) {
            poll_timer = 0.0f;
            if (!sound_loaded || !Mix_PlayingMusic()) enter_ingame_silence();
        }
        return;
    }
    silence_remaining -= dt;
    if (silence_remaining <= 0.0f) play_next_random_ingame_track();
}

std::string SoundtrackPlayer::status_label() const {
    if (menu_mode) return "Main Menu Theme (" + main_menu_track + ")";
    if (ingame_playing && current_track_index >= 0 && std::size_t(current_track_index) < ingame_tracks.size())
        return "Playing: " + ingame_tracks[std::size_t(current_track_index)];
    int seconds = 0;
    if (silence_remaining > 0.0f) seconds = int(std::ceil(silence_remaining));
    char buf[64];
    std::snprintf(buf, sizeof buf, "Ambient Interval (next track in %ds)", seconds);
    return buf;
}

void SoundtrackPlayer::set_volume(float v) {
    volume = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    if (sound_loaded) Mix_VolumeMusic(mixer_volume(volume));
}

float SoundtrackPlayer::silence_for(std::uint32_t x) {
    float q = float(x) / 4294967296.0f;
    if (q >= 1.0f) q = std::nextafter(1.0f, 0.0f);
    float s = 90.0f + 90.0f * q;
    if (s >= 180.0f) s = std::nextafter(180.0f, 0.0f);  // keep the interval half-open after rounding
    return s;
}

// ---- track changes ----------------------------------------------------------------------------

void SoundtrackPlayer::stop_current() {
    if (sound_loaded) {
        Mix_HaltMusic();
        Mix_FreeMusic(sound);
        sound = nullptr;
        sound_loaded = false;
    }
    ingame_playing = false;
    VFS::instance().cleanup_temp_files();
}

void SoundtrackPlayer::enter_ingame_silence() {
    stop_current();
    current_track_index = -1;
    silence_remaining = silence_for(std::uint32_t(rng()));
    poll_timer = 0.0f;
}

void SoundtrackPlayer::play_next_random_ingame_track() {
    const int count = int(ingame_tracks.size());
    if (count == 0) return;
    played.resize(ingame_tracks.size(), false);

    auto open_candidate = [&](int i) { return !played[std::size_t(i)] && i != last_track_index; };
    bool any = false;
    for (int i = 0; i < count && !any; ++i) any = open_candidate(i);
    if (!any) played.assign(ingame_tracks.size(), false);  // a new cycle

    std::vector<int> candidates;
    for (int i = 0; i < count; ++i)
        if (open_candidate(i)) candidates.push_back(i);
    if (candidates.empty())
        for (int i = 0; i < count; ++i)
            if (i != last_track_index) candidates.push_back(i);
    if (candidates.empty()) candidates.push_back(0);

    std::uniform_int_distribution<std::size_t> pick_dist(0, candidates.size() - 1);
    const int pick = candidates[pick_dist(rng)];
    played[std::size_t(pick)] = true;
    last_track_index = pick;
    current_track_index = pick;

    if (open_and_play_file(ingame_tracks[std::size_t(pick)], false)) {
        ingame_playing = true;
        poll_timer = 0.0f;
    } else {
        enter_ingame_silence();
    }
}

// ---- finding and opening tracks ---------------------------------------------------------------

bool SoundtrackPlayer::open_and_play_file(const std::string& file_name, bool loop) {
    stop_current();
    // Without a device nothing can play: do not write the track out to disk for nothing.
    if (!engine_ready) return false;

    std::string path;
    VFS& vfs = VFS::instance();
    if (vfs.mounted && vfs.entries.count("audio/" + file_name)) path = vfs.extract_temp_audio(file_name);
    if (path.empty() || !exists_on_disk(path)) path = locate_track_path(file_name);
    if (!exists_on_disk(path)) return false;

    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
        vfs.cleanup_temp_files();
        return false;
    }
    Mix_VolumeMusic(mixer_volume(volume));
    if (Mix_PlayMusic(music, loop ? -1 : 0) != 0) {
        Mix_FreeMusic(music);
        vfs.cleanup_temp_files();
        return false;
    }
    sound = music;
    sound_loaded = true;
    return true;
}

std::string SoundtrackPlayer::locate_track_path(const std::string& file_name) const {
    static const char* const folders[] = {"D:/OST/New folder/", "audio/", "../audio/", "../../audio/",
                                          "C:/colony/cpp/audio/"};
    for (const char* folder : folders) {
        const std::string candidate = folder + file_name;
        if (exists_on_disk(candidate)) {
            std::error_code ec;
            std::filesystem::path abs = std::filesystem::absolute(candidate, ec);
            return ec ? candidate : abs.string();
        }
    }
    return folders[0] + file_name;
}

}  // namespace colony
