// Tests of the music player on a machine without a sound card: programme changes, labels, shuffle,
// silences, volume and temporary files.
#include "asset_pack.h"
#include "soundtrack.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "pack_tool.h"
#include "temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>


namespace fs = std::filesystem;

namespace {

using colony_test::run_pack_tool;

// Test tracks: a four-second tone (made with sox), long enough to outlast each check, and a track
// that is no audio at all. The names exist nowhere else, so loose music never stands in for them.
const std::string kMenu = "Soundtrack Test Menu.mp3";
const std::string kTone = "Soundtrack Test Tone.mp3";
const std::string kBroken = "Soundtrack Test Broken.mp3";


// Mounts the process-wide reader, once, on a pack (written with the build's key) of the test tracks.
bool mount_test_pack() {
    static const bool ok = [] {
        std::string tmpl = (fs::temp_directory_path() / "qlm_sound_pack_XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return false;
        const fs::path dir = tmpl;
        const std::string tone = std::string(COLONY_SOURCE_DIR) + "/tests/fixtures/pack_tone.mp3";
        const fs::path broken = dir / "broken";
        std::ofstream(broken, std::ios::binary) << std::string(3000, '\0');
        const fs::path pak = dir / "sound.pak";
        bool mounted = run_pack_tool({pak.string(), "audio/" + kMenu + "=" + tone, "audio/" + kTone + "=" + tone,
                                      "audio/" + kBroken + "=" + broken.string()}) == 0 &&
                       colony::VFS::instance().mount(pak.string());
        std::error_code ec;
        fs::remove_all(dir, ec);  // the reader keeps the pack open
        return mounted && colony::VFS::instance().entries.count("audio/" + kTone) == 1;
    }();
    return ok;
}

std::vector<std::string> absent_tracks(int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("Soundtrack Absent " + std::to_string(i) + ".mp3");
    return names;
}

// Sets an environment variable for a scope, then puts back what was there.
struct ScopedEnv {
    std::string name;
    std::string saved;
    bool had = false;
    ScopedEnv(std::string n, const char* value) : name(std::move(n)) {
        if (const char* v = std::getenv(name.c_str())) {
            had = true;
            saved = v;
        }
        setenv(name.c_str(), value, 1);
    }
    ~ScopedEnv() {
        if (had) setenv(name.c_str(), saved.c_str(), 1);
        else unsetenv(name.c_str());
    }
};

class SoundtrackPlayer : public ::testing::Test {
protected:
    fs::path dir;
    std::string saved_tmpdir;
    bool had_tmpdir = false;

    void SetUp() override {
        ASSERT_TRUE(mount_test_pack());
        std::string tmpl = (fs::temp_directory_path() / "qlm_sound_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        if (const char* t = std::getenv("TMPDIR")) {
            had_tmpdir = true;
            saved_tmpdir = t;
        }
        setenv("TMPDIR", dir.c_str(), 1);  // temporary audio goes into this test's own folder
    }

    void TearDown() override {
        if (had_tmpdir) setenv("TMPDIR", saved_tmpdir.c_str(), 1);
        else unsetenv("TMPDIR");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The game's own temporary tracks in this test's folder (the audio libraries may add their own files).
    std::size_t files_in_temp() const { return colony_test::count_temp_audio(dir); }

    // Lets the current silence run out in one step.
    static void finish_silence(colony::SoundtrackPlayer& p) { p.update(p.silence_remaining, false); }

    static void expect_silence(const colony::SoundtrackPlayer& p) {
        EXPECT_FALSE(p.ingame_playing);
        EXPECT_FALSE(p.sound_loaded);
        EXPECT_EQ(p.current_track_index, -1);
        EXPECT_GE(p.silence_remaining, 90.0f);
        EXPECT_LT(p.silence_remaining, 180.0f);
        EXPECT_EQ(p.status_label().rfind("Ambient Interval (next track in ", 0), 0u) << p.status_label();
    }
};

}  // namespace

TEST_F(SoundtrackPlayer, MenuThemeAndGameTracksFollowTheProgramme) {
    colony::SoundtrackPlayer p;
    ASSERT_TRUE(p.engine_ready);  // a real device or SDL's silent one
    EXPECT_EQ(p.status_label(), "Main Menu Theme (MainMenu.mp3)");
    p.main_menu_track = kMenu;
    p.ingame_tracks = {kTone};

    // The theme plays from a temporary copy of the pack's entry.
    p.update(0.016f, true);
    ASSERT_TRUE(p.sound_loaded);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(p.status_label(), "Main Menu Theme (" + kMenu + ")");
    const auto& temps = colony::VFS::instance().temp_files;
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_EQ(fs::path(temps[0]).parent_path(), dir);
    EXPECT_EQ(fs::file_size(temps[0]), fs::file_size(std::string(COLONY_SOURCE_DIR) + "/tests/fixtures/pack_tone.mp3"));

    // A theme that stopped is started again at the next half-second check.
    Mix_HaltMusic();
    p.update(0.3f, true);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    p.update(0.3f, true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(temps.size(), 1u);

    // Leaving the menu stops the theme, deletes its copy and opens with a silence.
    p.update(0.016f, false);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    expect_silence(p);
    EXPECT_TRUE(temps.empty());
    EXPECT_EQ(files_in_temp(), 0u);

    // With one in-game track, that track follows every silence.
    for (int round = 0; round < 2; ++round) {
        finish_silence(p);
        ASSERT_TRUE(p.ingame_playing);
        EXPECT_EQ(p.current_track_index, 0);
        EXPECT_EQ(p.status_label(), "Playing: " + kTone);
        EXPECT_EQ(Mix_PlayingMusic(), 1);
        EXPECT_EQ(files_in_temp(), 1u);
        // The end of the track is noticed at the next half-second check.
        Mix_HaltMusic();
        p.update(0.25f, false);
        EXPECT_TRUE(p.ingame_playing);
        p.update(0.25f, false);
        expect_silence(p);
        EXPECT_EQ(files_in_temp(), 0u);
    }

    // Back to the menu during a track: the theme returns; back into the game: a silence first.
    finish_silence(p);
    ASSERT_TRUE(p.ingame_playing);
    p.update(0.016f, true);
    EXPECT_TRUE(p.sound_loaded);
    EXPECT_FALSE(p.ingame_playing);
    EXPECT_EQ(p.current_track_index, -1);
    EXPECT_EQ(p.status_label(), "Main Menu Theme (" + kMenu + ")");
    EXPECT_EQ(files_in_temp(), 1u);
    p.update(0.016f, false);
    expect_silence(p);
    EXPECT_EQ(files_in_temp(), 0u);
}

TEST_F(SoundtrackPlayer, FirstUpdateInTheGameStartsWithASilence) {
    colony::SoundtrackPlayer p;
    p.ingame_tracks = {kTone};
    p.update(0.016f, false);
    EXPECT_FALSE(p.menu_mode);
    expect_silence(p);
    EXPECT_EQ(files_in_temp(), 0u);
}

TEST_F(SoundtrackPlayer, VolumeAppliesToNewTracksAndThePlayingOne) {
    colony::SoundtrackPlayer p;
    p.main_menu_track = kMenu;
    p.volume = 0.0f;
    p.update(0.016f, true);
    ASSERT_TRUE(p.sound_loaded);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    p.set_volume(0.5f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    p.set_volume(7.0f);
    EXPECT_EQ(p.volume, 1.0f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);

    p.volume = 0.25f;  // stored only; the next track starts with it
    p.ingame_tracks = {kTone};
    p.update(0.016f, false);
    finish_silence(p);
    ASSERT_TRUE(p.ingame_playing);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
}

// Every cycle plays each track once; a new cycle never opens with the track that closed the last.
TEST_F(SoundtrackPlayer, ShuffleCyclesWithoutRepeats) {
    colony::SoundtrackPlayer p;
    p.rng.seed(20240611u);
    p.ingame_tracks = absent_tracks(10);  // missing everywhere: each pick fails into a new silence
    p.update(0.0f, false);
    std::vector<int> picks;
    for (int i = 0; i < 1000; ++i) {
        finish_silence(p);
        picks.push_back(p.last_track_index);
        expect_silence(p);
    }
    for (std::size_t cycle = 0; cycle < picks.size(); cycle += 10) {
        std::set<int> seen(picks.begin() + long(cycle), picks.begin() + long(cycle) + 10);
        EXPECT_EQ(seen.size(), 10u) << "cycle at pick " << cycle;
        EXPECT_EQ(*seen.begin(), 0);
        EXPECT_EQ(*seen.rbegin(), 9);
        if (cycle > 0) {
            EXPECT_NE(picks[cycle], picks[cycle - 1]) << "cycle at pick " << cycle;
        }
    }
    EXPECT_EQ(files_in_temp(), 0u);

    // A single track is picked after every silence, whatever the rotation held before.
    p.ingame_tracks = absent_tracks(1);
    for (int i = 0; i < 3; ++i) {
        finish_silence(p);
        EXPECT_EQ(p.last_track_index, 0);
    }
}

TEST_F(SoundtrackPlayer, SilenceLengthsAndCountdownLabel) {
    EXPECT_EQ(colony::SoundtrackPlayer::silence_for(0), 90.0f);
    EXPECT_EQ(colony::SoundtrackPlayer::silence_for(1u << 31), 135.0f);
    const float top = colony::SoundtrackPlayer::silence_for(0xFFFFFFFFu);
    EXPECT_LT(top, 180.0f);
    EXPECT_GT(top, 179.99f);

    colony::SoundtrackPlayer p;
    p.menu_mode = false;
    const struct {
        float left;
        const char* label;
    } cases[] = {{96.2f, "Ambient Interval (next track in 97s)"},
                 {120.0f, "Ambient Interval (next track in 120s)"},
                 {0.001f, "Ambient Interval (next track in 1s)"},
                 {0.0f, "Ambient Interval (next track in 0s)"},
                 {-3.5f, "Ambient Interval (next track in 0s)"}};
    for (const auto& c : cases) {
        p.silence_remaining = c.left;
        EXPECT_EQ(p.status_label(), c.label);
    }
    // "Playing: " needs a track that plays and names one of the list.
    p.ingame_playing = true;
    p.current_track_index = 42;
    p.silence_remaining = 5.0f;
    EXPECT_EQ(p.status_label(), "Ambient Interval (next track in 5s)");
}

// Without a device the player neither plays nor writes tracks out to disk.
TEST_F(SoundtrackPlayer, NoEngineMeansNoExtraction) {
    colony::SoundtrackPlayer p;
    const bool ready = p.engine_ready;
    p.engine_ready = false;
    p.main_menu_track = kMenu;
    p.ingame_tracks = {kTone};
    p.update(0.016f, true);
    p.update(0.5f, true);
    EXPECT_FALSE(p.sound_loaded);
    EXPECT_EQ(p.status_label(), "Main Menu Theme (" + kMenu + ")");
    p.update(0.016f, false);
    finish_silence(p);
    expect_silence(p);
    EXPECT_TRUE(colony::VFS::instance().temp_files.empty());
    EXPECT_EQ(files_in_temp(), 0u);
    p.engine_ready = ready;
}

// A driver named in the environment that cannot play (here one SDL does not have) does not keep the
// player from SDL's silent device.
TEST_F(SoundtrackPlayer, AnUnusableDriverFromTheEnvironmentFallsBackToTheSilentOne) {
    ScopedEnv driver("SDL_AUDIODRIVER", "qlm_no_such_driver");
    colony::SoundtrackPlayer p;
    ASSERT_TRUE(p.engine_ready);
    p.main_menu_track = kMenu;
    p.update(0.016f, true);
    EXPECT_TRUE(p.sound_loaded);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

TEST_F(SoundtrackPlayer, UndecodableTrackCountsAsPlayedAndLeavesNoFile) {
    colony::SoundtrackPlayer p;
    p.ingame_tracks = {kBroken, kTone};
    p.rng.seed(7u);
    p.update(0.016f, false);
    // Within a cycle both tracks are tried; the broken one always falls back into a silence.
    bool broken_tried = false;
    for (int i = 0; i < 4; ++i) {
        finish_silence(p);
        if (p.last_track_index == 0) {
            broken_tried = true;
            expect_silence(p);
            EXPECT_TRUE(p.played[0]);
            EXPECT_EQ(files_in_temp(), 0u);
        } else {
            EXPECT_TRUE(p.ingame_playing);
            p.enter_ingame_silence();
        }
    }
    EXPECT_TRUE(broken_tried);
    EXPECT_TRUE(colony::VFS::instance().temp_files.empty());
}

// Without a pack entry a track is looked up in the fixed folders and played in place.
TEST_F(SoundtrackPlayer, LooseTracksAreFoundInTheFixedFoldersInOrder) {
    const fs::path work = dir / "work";
    fs::create_directories(work / "audio");
    fs::create_directories(dir / "audio");
    const fs::path tone = std::string(COLONY_SOURCE_DIR) + "/tests/fixtures/pack_tone.mp3";
    fs::copy_file(tone, work / "audio" / "Soundtrack Near.mp3");
    fs::copy_file(tone, dir / "audio" / "Soundtrack Near.mp3");
    fs::copy_file(tone, dir / "audio" / "Soundtrack Far.mp3");

    const fs::path old_cwd = fs::current_path();
    fs::current_path(work);
    {
        colony::SoundtrackPlayer p;
        EXPECT_EQ(p.locate_track_path("Soundtrack Near.mp3"), (work / "audio" / "Soundtrack Near.mp3").string());
        EXPECT_EQ(fs::path(p.locate_track_path("Soundtrack Far.mp3")).lexically_normal(),
                  dir / "audio" / "Soundtrack Far.mp3");
        EXPECT_EQ(p.locate_track_path("Soundtrack Nowhere.mp3"), "D:/OST/New folder/Soundtrack Nowhere.mp3");

        p.ingame_tracks = {"Soundtrack Far.mp3"};
        p.update(0.016f, false);
        finish_silence(p);
        EXPECT_TRUE(p.ingame_playing);
        EXPECT_EQ(Mix_PlayingMusic(), 1);
        EXPECT_TRUE(colony::VFS::instance().temp_files.empty());
    }
    fs::current_path(old_cwd);
}
