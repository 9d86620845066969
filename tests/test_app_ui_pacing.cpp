// Pacing of simulated time: hours per frame at each speed, the caps, the accumulator, what stops the clock, and the autosave written aside (and killed in the middle, its temporary file removed as the game starts again).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "../bench/bench_colonies.h"
#include "headless_ui.h"
#include "ui_harness.h"

extern char** environ;

namespace colony {
namespace {

using testing::BusyPool;
using testing::HarnessGame;
using testing::UiHarness;

struct PacingCase {
    int32_t speed;
    float dt;                 // s
    float start_accumulator;  // half seconds
    int32_t hours;            // hours run in the frame
    float accumulator;        // left afterwards
};

// Speed S adds S x dt to the accumulator; each hour takes 0.5 off it; a frame runs at most 24
// hours up to speed 168 and min(S / 4, 96) above; a capped frame more than four hours behind
// drops the rest down to 0.5.
const PacingCase kPacingCases[] = {
    {1, 0.5f, 0.0f, 1, 0.0f},
    {1, 0.25f, 0.0f, 0, 0.25f},
    {1, 0.25f, 0.25f, 1, 0.0f},
    {4, 0.25f, 0.0f, 2, 0.0f},
    {24, 0.1f, 0.0f, 4, 0.4f},
    {24, 0.05f, 0.3f, 3, 0.0f},
    {168, 0.1f, 0.0f, 24, 0.5f},     // 16.8 gained, 24 hours, 4.8 left > 2: dropped to 0.5
    {168, 0.075f, 0.0f, 24, 0.6f},   // 12.6 gained, 24 hours, 0.6 left: kept
    {200, 0.1f, 0.0f, 40, 0.0f},     // cap 50 not reached
    {200, 0.5f, 0.0f, 50, 0.5f},     // cap 50
    {2500, 0.1f, 0.0f, 96, 0.5f},    // 625 hours wanted, cap 96
    {2500, 0.001f, 0.0f, 5, 0.0f},
};

TEST(UiPacing, HoursPerFrameAtEachSpeedWithAccumulatorAndCaps) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;
    for (const PacingCase& c : kPacingCases) {
        SCOPED_TRACE(::testing::Message() << "speed " << c.speed << " dt " << c.dt);
        h.ui->sim_speed = c.speed;
        h.ui->hour_accumulator = c.start_accumulator;
        const int32_t before = h.world.hours_elapsed;
        h.ui->run_paced_time(c.dt);
        EXPECT_EQ(h.world.hours_elapsed - before, c.hours);
        EXPECT_NEAR(h.ui->hour_accumulator, c.accumulator, 1e-4f);
        EXPECT_NEAR(h.ui->hour_progress, std::clamp(2.0f * c.accumulator, 0.0f, 1.0f), 2e-4f);
    }
}

TEST(UiPacing, SpeedOneAtSixtyFramesASecondRunsAnHourEveryThirtyFrames) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;
    const int32_t start = h.world.hours_elapsed;
    // 1/64 s is exact in binary, so 32 frames make exactly half a second.
    h.frames(31, 1.0f / 64.0f);
    EXPECT_EQ(h.world.hours_elapsed, start);
    h.frame(1.0f / 64.0f);
    EXPECT_EQ(h.world.hours_elapsed, start + 1);
    // The animation clock runs at min(speed, 8) times real time.
    h.ui->anim_clock = 0.0f;
    h.ui->sim_speed = 24;
    h.frame(0.5f);
    EXPECT_FLOAT_EQ(h.ui->anim_clock, 4.0f);
}

TEST(UiPacing, NothingAdvancesInTheMenuPausedLostOrInACleanMapFrame) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;
    h.ui->sim_speed = 24;
    const int32_t start = h.world.hours_elapsed;

    h.ui->in_main_menu = true;
    h.frames(5, 0.1f);
    EXPECT_EQ(h.world.hours_elapsed, start);
    EXPECT_FLOAT_EQ(h.ui->hour_accumulator, 0.0f);
    h.ui->in_main_menu = false;

    h.ui->paused = true;
    h.frames(5, 0.1f);
    EXPECT_EQ(h.world.hours_elapsed, start);
    h.ui->paused = false;

    h.ui->capturing_clean_map = true;
    h.frames(3, 0.1f);
    EXPECT_EQ(h.world.hours_elapsed, start);
    EXPECT_FLOAT_EQ(h.ui->hour_accumulator, 0.0f);
    h.ui->capturing_clean_map = false;

    h.world.colony_lost = true;
    h.frames(3, 0.1f);
    EXPECT_EQ(h.world.hours_elapsed, start);
    EXPECT_TRUE(h.ui->paused);
    // Space cannot lift the pause of a lost colony.
    h.tap(keys::kSpace);
    EXPECT_TRUE(h.ui->paused);
}

TEST(UiPacing, TheHourInWhichTheColonyDiesStaysOnTheAccumulatorAndPauses) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;
    for (Person& p : h.world.people) p.alive = false;
    h.ui->sim_speed = 24;
    const int32_t start = h.world.hours_elapsed;
    h.ui->run_paced_time(0.1f);   // 2.4 half seconds: four hours wanted
    ASSERT_TRUE(h.world.colony_lost);
    EXPECT_EQ(h.world.hours_elapsed, start + 1);
    EXPECT_TRUE(h.ui->paused);
    EXPECT_NEAR(h.ui->hour_accumulator, 2.4f, 1e-5f);
    h.ui->paused = false;
    h.ui->run_paced_time(0.1f);
    EXPECT_TRUE(h.ui->paused);
    EXPECT_EQ(h.world.hours_elapsed, start + 1);
}

namespace {

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The thread that last wrote a save file, seen by the writer's probe just before its rename.
std::atomic<std::thread::id> g_writing_thread{};

void note_writing_thread(const std::string&) { g_writing_thread = std::this_thread::get_id(); }

// Puts a probe on the save writer for the test's time.
struct RenameProbe {
    explicit RenameProbe(SaveRenameProbe probe) { set_save_rename_probe(probe); }
    ~RenameProbe() { set_save_rename_probe(nullptr); }
};

}  // namespace

// The frame makes the file's bytes; a worker writes and syncs them, and a later frame toasts it.
TEST(UiPacing, AutosaveAtTheIntervalOncePerFrameWrittenAsideWithItsToast) {
    UiHarness h(HarnessGame::Sandbox);
    RenameProbe probe(note_writing_thread);
    g_writing_thread = std::this_thread::get_id();
    const int32_t start = h.world.hours_elapsed;
    h.ui->last_autosave_hour = start;
    h.ui->sim_speed = 23;
    h.ui->run_paced_time(0.5f);   // 11.5 half seconds: 23 hours
    EXPECT_EQ(h.world.hours_elapsed, start + 23);
    EXPECT_FALSE(save_in_progress(*h.ui));
    h.ui->hour_accumulator = 0.0f;
    h.ui->sim_speed = 1;
    h.ui->run_paced_time(0.5f);   // the 24th
    EXPECT_EQ(h.world.hours_elapsed, start + 24);
    EXPECT_EQ(h.ui->last_autosave_hour, start + 24);
    h.finish_saves();
    EXPECT_EQ(h.ui->toast_text, "AUTOSAVED TO [saves/autosave.col]");
    EXPECT_FLOAT_EQ(h.ui->toast_timer, kAutosaveToastSeconds);
    // Written and synced off the frame's thread wherever the pool has a worker.
    if (WorkerPool::instance().worker_count() > 0) {
        EXPECT_NE(g_writing_thread.load(), std::this_thread::get_id());
    }
    // The file is byte for byte what a save made at once gives.
    ASSERT_TRUE(h.world.save_to_file("saves/at once.col"));
    EXPECT_EQ(file_bytes(kAutosavePath), file_bytes("saves/at once.col"));

    // 96 hours in one frame cross four intervals but start one save, at the first.
    h.ui->autosave_cooldown_s = 0.0f;   // the real-time minimum is a test of its own
    h.ui->sim_speed = 2500;
    h.ui->hour_accumulator = 0.0f;
    const int32_t before = h.world.hours_elapsed;
    h.ui->run_paced_time(0.1f);
    EXPECT_EQ(h.world.hours_elapsed, before + 96);
    EXPECT_EQ(h.ui->last_autosave_hour, start + 48);
    h.finish_saves();

    // Interval 0 is off.
    h.ui->autosave_cooldown_s = 0.0f;
    h.ui->autosave_interval_hours = 0;
    h.ui->last_autosave_hour = 0;
    h.ui->run_paced_time(0.5f);
    EXPECT_EQ(h.ui->last_autosave_hour, 0);
    EXPECT_FALSE(save_in_progress(*h.ui));
}

// At top speed the interval of game hours comes round every frame: an autosave also waits 30
// seconds of real time (paused or not) after the previous one began, and for a save being written.
TEST(UiPacing, AnAutosaveWaitsThirtyRealSecondsAndForTheSaveBeingWritten) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->sim_speed = 2500;
    const int32_t start = h.world.hours_elapsed;
    h.ui->last_autosave_hour = start - 24;
    h.frame(0.1f);
    EXPECT_EQ(h.world.hours_elapsed, start + 96);
    EXPECT_EQ(h.ui->last_autosave_hour, start + 1);
    h.finish_saves();
    h.frames(5, 0.1f);   // 480 more hours, 0.5 s
    h.ui->paused = true;
    h.frame(29.0f);
    h.ui->paused = false;
    h.frame(0.1f);       // 29.6 s after it
    EXPECT_EQ(h.ui->last_autosave_hour, start + 1);
    EXPECT_FALSE(save_in_progress(*h.ui));
    h.ui->paused = true;
    h.frame(1.0f);
    h.ui->paused = false;
    const int32_t at = h.world.hours_elapsed;
    h.frame(0.1f);
    EXPECT_EQ(h.ui->last_autosave_hour, at + 1);
    h.finish_saves();
    EXPECT_EQ(h.ui->toast_text, "AUTOSAVED TO [saves/autosave.col]");

    if (WorkerPool::instance().worker_count() == 0) return;   // every save is written at once
    // A quick save still being written: the autosave due waits for it, then starts.
    h.ui->autosave_cooldown_s = 0.0f;
    h.ui->paused = true;
    {
        BusyPool busy;
        h.tap(keys::kF5);
        ASSERT_TRUE(save_in_progress(*h.ui));
        h.ui->paused = false;
        const int32_t waiting_since = h.ui->last_autosave_hour;
        h.frames(3, 0.1f);
        EXPECT_EQ(h.ui->last_autosave_hour, waiting_since);
        EXPECT_EQ(h.ui->pending_saves.size(), 1u);
        h.ui->paused = true;
    }
    h.finish_saves();
    EXPECT_EQ(h.ui->toast_text, "QUICK SAVED TO [saves/quicksave.col]");
    h.ui->paused = false;
    const int32_t after = h.world.hours_elapsed;
    h.frame(0.1f);
    EXPECT_EQ(h.ui->last_autosave_hour, after + 1);
    h.finish_saves();
}

// A write that fails (the disk full, the folder gone) is toasted on a later frame, leaves the
// previous file whole and no temporary file, and is tried again one interval later.
TEST(UiPacing, AFailedAutosaveIsToastedAndLeavesThePreviousFile) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->sim_speed = 1;
    h.ui->last_autosave_hour = h.world.hours_elapsed - 24;
    h.ui->run_paced_time(0.5f);
    h.finish_saves();
    const std::string previous = file_bytes(kAutosavePath);
    ASSERT_FALSE(previous.empty());

    // The disk fills up: the file-size limit cuts the temporary file short.
    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    small.rlim_cur = 64;
    h.ui->autosave_cooldown_s = 0.0f;
    h.ui->last_autosave_hour = h.world.hours_elapsed - 24;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    h.ui->run_paced_time(0.5f);
    wait_for_saves(*h.ui);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    h.finish_saves();
    EXPECT_EQ(h.ui->toast_text, "AUTOSAVE FAILED: Cannot write save file: saves/autosave.col (File too large)");
    EXPECT_FLOAT_EQ(h.ui->toast_timer, kToastSeconds);
    EXPECT_EQ(file_bytes(kAutosavePath), previous);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(kSavesFolder)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"autosave.col"});

    // The folder is gone, a plain file in its place.
    std::filesystem::remove_all(kSavesFolder);
    { std::ofstream(kSavesFolder) << "not a folder"; }
    h.ui->autosave_cooldown_s = 0.0f;
    const int32_t start = h.world.hours_elapsed;
    h.ui->last_autosave_hour = start - 24;
    h.ui->run_paced_time(0.5f);
    EXPECT_EQ(h.ui->last_autosave_hour, start + 1);
    h.finish_saves();
    EXPECT_EQ(h.ui->toast_text, "AUTOSAVE FAILED: Cannot open file for writing: saves/autosave.col (Not a directory)");
    // Not retried at the next hour, even with the real-time minimum over.
    h.ui->autosave_cooldown_s = 0.0f;
    h.ui->run_paced_time(0.5f);
    EXPECT_EQ(h.ui->last_autosave_hour, start + 1);
    EXPECT_FALSE(save_in_progress(*h.ui));
    EXPECT_EQ(file_bytes(kSavesFolder), "not a folder");
}

// A save whose writer ended by throwing (no memory left for the file's bytes) is toasted with why,
// not with the file's name alone.
TEST(UiPacing, ASaveWhoseWriterThrewIsToastedWithWhy) {
    UiHarness h(HarnessGame::None);
    PendingSave save;
    save.write = std::make_shared<PendingSave::Write>();
    save.write->path = kAutosavePath;
    save.file_name = "autosave.col";
    save.success_toast = "AUTOSAVED";
    save.autosave = true;
    save.job = start_background_job([] { throw std::bad_alloc(); });
    save.job.wait();
    h.ui->pending_saves.push_back(std::move(save));
    report_finished_saves(*h.ui, 0.0f);
    EXPECT_EQ(h.ui->toast_text, "AUTOSAVE FAILED: Cannot write save file: saves/autosave.col (not enough memory)");
    EXPECT_FALSE(save_in_progress(*h.ui));
}

// ---- a kill in the middle of the background autosave ----

namespace {

// The variable through which the kill test hands its child the pipe to report on.
constexpr const char* kKillPipeVariable = "QLM_TEST_KILL_PIPE";
int g_kill_pipe = -1;

// The child's writer: tells the parent that the temporary file is whole, then waits between it
// and the rename until it is killed.
void report_and_wait_before_rename(const std::string&) {
    const char ready = 'T';
    if (::write(g_kill_pipe, &ready, 1) != 1) std::_Exit(3);
    for (;;) ::pause();
}

// Starts this test program again as the child test alone, with the pipe's end in its environment.
pid_t spawn_kill_child(int pipe_end) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(kKillPipeVariable) + "=" + std::to_string(pipe_end));
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {self, "--gtest_filter=UiPacingKillChild.*", "--gtest_also_run_disabled_tests"};
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

std::vector<std::string> saves_folder_names() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(kSavesFolder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// The child of the kill test, started by it alone: a grown colony's autosave written on the worker
// pool, stopped between the whole temporary file and the rename and killed there.
TEST(UiPacingKillChild, DISABLED_AutosavesAGrownColonyUntilKilledBeforeTheRename) {
    const char* pipe_text = std::getenv(kKillPipeVariable);
    if (!pipe_text) GTEST_SKIP() << "started by UiPacing.AKillDuringTheBackgroundAutosaveLeavesThePreviousFileWhole";
    g_kill_pipe = std::atoi(pipe_text);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    headless::create_ui_context();
    std::unique_ptr<ColonyWorld> world = bench::make_grown(12);
    ControlRoomUI ui(world.get());
    ui.in_main_menu = false;
    set_save_rename_probe(report_and_wait_before_rename);
    ui.sim_speed = 1;
    ui.last_autosave_hour = world->hours_elapsed - 24;
    ui.run_paced_time(0.5f);
    ASSERT_TRUE(save_in_progress(ui));
    for (;;) ::pause();
}

// A process killed while its autosave is being written (after the temporary file, before the
// rename) leaves the previous autosave as it was, loadable; the game starting again removes the
// temporary.
TEST(UiPacing, AKillDuringTheBackgroundAutosaveLeavesThePreviousFileWhole) {
    UiHarness h(HarnessGame::Sandbox);
    ASSERT_TRUE(h.world.save_to_file(kAutosavePath));
    const std::string previous = file_bytes(kAutosavePath);

    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const int child_end = ::fcntl(fds[1], F_DUPFD, 3);   // without close-on-exec: the child's
    ASSERT_GE(child_end, 0);
    const pid_t child = spawn_kill_child(child_end);
    ::close(child_end);
    ::close(fds[1]);
    ASSERT_GT(child, 0);
    // The child's word that its temporary file is whole: minutes at most, on a loaded machine
    // under the sanitizers (a child that dies first closes the pipe).
    pollfd wait_for{fds[0], POLLIN, 0};
    char word = 0;
    const bool reached = ::poll(&wait_for, 1, 10 * 60 * 1000) == 1 && ::read(fds[0], &word, 1) == 1 && word == 'T';
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(fds[0]);
    ASSERT_TRUE(reached) << "the child never reached the rename";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // The previous file, byte for byte, and it loads.
    EXPECT_EQ(file_bytes(kAutosavePath), previous);
    ColonyWorld loaded;
    loaded.catalog = testing::shipped_catalog();
    std::string error;
    ASSERT_TRUE(loaded.load_from_file(kAutosavePath, &error)) << error;
    EXPECT_EQ(loaded.hours_elapsed, h.world.hours_elapsed);
    EXPECT_EQ(loaded.sites.size(), h.world.sites.size());
    // Beside it the child's whole temporary file, never renamed.
    const std::string stale = ".autosave.col.tmp-" + std::to_string(child) + "-";
    const std::vector<std::string> names = saves_folder_names();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].rfind(stale, 0), 0u) << names[0];
    EXPECT_NE(file_bytes(std::string(kSavesFolder) + "/" + names[0]).find("\nEND\t"), std::string::npos);

    // The game starting again (its interface coming up, before any save) removes the temporary;
    // the next autosave replaces the file.
    {
        ColonyWorld restarted_world;
        const ControlRoomUI restarted(&restarted_world);
        EXPECT_EQ(saves_folder_names(), std::vector<std::string>{"autosave.col"});
    }
    h.ui->sim_speed = 1;
    h.ui->hour_accumulator = 0.0f;
    h.ui->last_autosave_hour = h.world.hours_elapsed - 24;
    h.ui->run_paced_time(0.5f);
    h.finish_saves();
    EXPECT_EQ(h.ui->toast_text, "AUTOSAVED TO [saves/autosave.col]");
    EXPECT_EQ(saves_folder_names(), std::vector<std::string>{"autosave.col"});
    EXPECT_NE(file_bytes(kAutosavePath), previous);
}

// The name of a save's temporary file, as write_save_file makes it.
std::string temporary_name(const std::string& target, long pid, int serial) {
    return "." + target + ".tmp-" + std::to_string(pid) + "-" + std::to_string(serial);
}

// The interface coming up, as the game starts, removes from saves/ the temporary files of games
// no longer running, whatever they saved (and this process's own, as it writes none: a killed
// game's whose process id this one was given again). It leaves a running game's, every other
// name, a link and a folder named so (and what the link points to), what lies outside saves/;
// and a saves/ that is no folder is no trouble.
TEST(UiPacing, StartingUpRemovesTheTemporariesOfGamesNoLongerRunningAndNothingElse) {
    namespace fs = std::filesystem;
    UiHarness h(HarnessGame::None, false);
    const pid_t dead = ::fork();   // a process that has ended: its id names no process any more
    if (dead == 0) std::_Exit(0);
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    const fs::path saves = kSavesFolder;
    fs::create_directories(saves / "sub");
    struct Entry {
        fs::path path;
        bool stays;
    };
    const std::vector<Entry> files = {
        {saves / temporary_name("quicksave.col", dead, 1), false},
        {saves / temporary_name("my colony.col", dead, 12), false},
        {saves / temporary_name("autosave.col", ::getpid(), 3), false},
        {saves / temporary_name("autosave.col", ::getppid(), 2), true},   // a game still running
        {saves / "quicksave.col", true},
        {saves / "notes.txt", true},
        {saves / ".quicksave.col.tmp-x-1", true},
        {saves / (temporary_name("quicksave.col", dead, 4) + ".col"), true},
        {saves / "sub" / temporary_name("quicksave.col", dead, 5), true},
        {temporary_name("quicksave.col", dead, 6), true},                  // beside saves/
    };
    for (const Entry& e : files) std::ofstream(e.path) << "half a game";
    const fs::path link = saves / temporary_name("quicksave.col", dead, 7);
    fs::create_symlink(fs::absolute(files.back().path), link);
    const fs::path folder = saves / temporary_name("quicksave.col", dead, 8);
    fs::create_directory(folder);

    h.ui = std::make_unique<ControlRoomUI>(&h.world);
    for (const Entry& e : files) EXPECT_EQ(fs::exists(e.path), e.stays) << e.path;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_directory(folder));

    fs::remove_all(saves);
    std::ofstream(saves) << "not a folder";
    h.ui = std::make_unique<ControlRoomUI>(&h.world);
    EXPECT_TRUE(fs::is_regular_file(saves));
}

// Loading a game starts the autosave clock from the loaded hour: no autosave at once after
// loading a later game, and no long silence after loading an earlier one.
TEST(UiPacing, AutosaveClockFollowsAQuickLoad) {
    UiHarness h(HarnessGame::Sandbox);
    h.world.hours_elapsed = 1000;
    ASSERT_TRUE(h.world.save_to_file(kQuickSavePath));
    h.world.hours_elapsed = 40;
    h.ui->last_autosave_hour = 0;
    h.tap(keys::kF9);
    h.finish_load();
    ASSERT_EQ(h.world.hours_elapsed, 1000);
    EXPECT_EQ(h.ui->last_autosave_hour, 1000);
    h.ui->sim_speed = 1;
    h.ui->hour_accumulator = 0.0f;
    h.ui->run_paced_time(0.5f);
    EXPECT_FALSE(std::filesystem::exists(kAutosavePath));

    // A later autosave clock than the loaded game: saving resumes an interval after the load.
    h.ui->last_autosave_hour = 5000;
    h.tap(keys::kF9);
    h.finish_load();
    EXPECT_EQ(h.ui->last_autosave_hour, 1000);
    h.ui->paused = false;
    h.ui->sim_speed = 24;
    h.ui->hour_accumulator = 0.0f;
    h.ui->run_paced_time(1.0f);   // 24 hours
    h.finish_saves();
    EXPECT_TRUE(std::filesystem::exists(kAutosavePath));
    EXPECT_EQ(h.ui->last_autosave_hour, 1024);
}

}  // namespace
}  // namespace colony
