// Test helpers: a fresh temporary folder of one test's own, and the game's own temporary audio files in a folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace colony_test {

// A new folder under the system's temporary folder (or under `parent`), made by mkdtemp so that no
// other test, run or user shares it (whatever the temporary folder already holds), and removed with
// everything in it.
struct TempFolder {
    std::filesystem::path path;

    explicit TempFolder(const std::string& prefix = "qlm_test_", const std::filesystem::path& parent = {}) {
        const std::filesystem::path base = parent.empty() ? std::filesystem::temp_directory_path() : parent;
        std::string tmpl = (base / (prefix + "XXXXXX")).string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder from " + tmpl);
        path = tmpl;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string file(const std::string& name) const { return (path / name).string(); }
};

// The number of the game's temporary audio files ("qmx_audio_" names) in a folder. Whatever else
// the folder holds does not count: an audio library may keep its own files there (the PulseAudio
// client makes a "pulse-" folder in TMPDIR when XDG_RUNTIME_DIR is not set).
inline std::size_t count_temp_audio(const std::filesystem::path& dir) {
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind("qmx_audio_", 0) == 0) ++n;
    return n;
}

}  // namespace colony_test
