// The asset pack reader: one process-wide VFS serving files from the enciphered pack, else loose files.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace colony {

// The key packs are enciphered with; set at build time (see cmake/tools.cmake).
extern const std::array<std::uint8_t, 32> QUELMARON_PAK_KEY;

// The first eight bytes of every pack file.
inline constexpr char kPakMagic[8] = {'Q', 'L', 'M', 'N', 'P', 'A', 'K', '1'};

// One record of the pack's index.
struct PakEntry {
    std::string name;               // relative file name with "/" separators, also the map key
    std::uint64_t offset = 0;       // absolute offset of the enciphered data in the pack file
    std::uint64_t size = 0;         // length in bytes (plain and enciphered alike)
    std::uint32_t counter_base = 0; // ChaCha20 block counter of the entry's first 64-byte block
};

// Pack file layout (little-endian): "QLMNPAK1", version u32 = 1, nonce[12], index length u32 (not 0),
// the enciphered index (counter 1): N u32, then N records of {name length u16, name, offset u64,
// size u64}. Record i's data is enciphered from counter 2,000,000 + 1,000,000 * i (32-bit).
struct VFS {
    static constexpr std::uint32_t kIndexCounter = 1;
    static constexpr std::uint32_t kFirstEntryCounter = 2000000;
    static constexpr std::uint32_t kEntryCounterStride = 1000000;

    bool mounted = false;                              // true once a pack's whole index was read
    std::FILE* pak_file = nullptr;                     // open from a good header read until destruction
    std::array<std::uint8_t, 12> nonce{};              // the header's nonce
    std::unordered_map<std::string, PakEntry> entries; // the pack's index
    std::vector<std::string> temp_files;               // files written by extract_temp_audio, in order
    std::array<std::uint8_t, 32> key = QUELMARON_PAK_KEY;
    std::uint64_t pak_size = 0;                        // size of the pack file when it was opened

    // The one reader of the process, created empty on first use.
    static VFS& instance();

    VFS() = default;
    VFS(const VFS&) = delete;
    VFS& operator=(const VFS&) = delete;
    ~VFS();

    // Finds, checks and indexes the pack: `path`, else "quelmaron.pak" in this or the two parent
    // folders. False when there is none or it is damaged; true at once when already mounted.
    bool mount(const std::string& path);

    // The whole plain content of the named pack entry, else of the loose file of that name.
    bool read_bytes(const std::string& name, std::vector<std::uint8_t>& out);

    // Writes the pack entry "audio/" + file_name to a new file "qmx_audio_<n>.mp3" in the system's
    // temporary folder and returns its path; empty when the entry cannot be read or written.
    std::string extract_temp_audio(const std::string& file_name);

    // Deletes every temporary file written so far and empties the list.
    void cleanup_temp_files();
};

}  // namespace colony
