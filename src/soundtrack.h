// The music player: the looping menu theme, shuffled in-game tracks with silences between them.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

struct _Mix_Music;  // SDL_mixer's music object

namespace colony {

// Updated once a frame from the main thread. Plays through SDL_mixer, one music at a time; when no
// sound device opens it plays on SDL's silent "dummy" device, which still runs in real time.
struct SoundtrackPlayer {
    float volume = 0.8f;                           // 0 to 1
    std::mt19937 rng;                              // seeded once from the system's random device
    std::string main_menu_track = "MainMenu.mp3";
    std::vector<std::string> ingame_tracks = {
        "Deeply Feeling.mp3",     "Godot Never Waits.mp3", "Hazy Engrams.mp3",     "Lost In Recollection.mp3",
        "Memories Fade Slowly.mp3", "Nothing Ends Easily.mp3", "Some Light Persists.mp3",
        "Transcending Distance.mp3", "Waves Of Aether.mp3",   "Artificial Dream.mp3"};
    std::vector<bool> played = std::vector<bool>(10, false);  // started in the current cycle
    std::int32_t last_track_index = -1;
    std::int32_t current_track_index = -1;         // -1 when no in-game track plays
    bool started = false;                          // update has run once
    bool menu_mode = true;                         // the menu theme is the current programme
    bool ingame_playing = false;
    float silence_remaining = 120.0f;              // seconds until the next in-game track
    float poll_timer = 0.0f;                       // seconds toward the next end-of-track check
    _Mix_Music* sound = nullptr;                   // the current track
    bool engine_ready = false;                     // the audio device is open
    bool sound_loaded = false;                     // `sound` holds a track

    SoundtrackPlayer();
    SoundtrackPlayer(const SoundtrackPlayer&) = delete;
    SoundtrackPlayer& operator=(const SoundtrackPlayer&) = delete;
    ~SoundtrackPlayer();

    // Advances the programme by dt seconds of real time; in_menu tells whether the main menu shows.
    void update(float dt, bool in_menu);

    // What plays now, for the settings page.
    std::string status_label() const;

    // Stores the volume (clamped to 0..1) and applies it to the track playing now.
    void set_volume(float v);

    // A silence length in [90, 180) seconds from one 32-bit generator output.
    static float silence_for(std::uint32_t x);

    void stop_current();
    void enter_ingame_silence();
    void play_next_random_ingame_track();
    bool open_and_play_file(const std::string& file_name, bool loop);
    std::string locate_track_path(const std::string& file_name) const;
};

}  // namespace colony
