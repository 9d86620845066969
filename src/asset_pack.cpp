// The asset pack reader: mounting and checking the pack, reading entries, temporary audio files.
//
// Sections: the build key; little helpers; VFS::instance and destruction; mount; read_bytes;
// temporary audio files.
#include "asset_pack.h"

#include "chacha20.h"
#include "text_util.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef COLONY_PAK_KEY_HEX
#error "COLONY_PAK_KEY_HEX (64 hex digits) must be defined by the build"
#endif

namespace colony {

// ---- the build key ----------------------------------------------------------------------------

namespace {

constexpr int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr bool valid_key_hex(const char* hex) {
    int n = 0;
    for (; hex[n] != '\0'; ++n)
        if (hex_digit(hex[n]) < 0) return false;
    return n == 64;
}

constexpr std::array<std::uint8_t, 32> key_from_hex(const char* hex) {
    std::array<std::uint8_t, 32> key{};
    for (int i = 0; i < 32; ++i)
        key[i] = std::uint8_t(hex_digit(hex[2 * i]) * 16 + hex_digit(hex[2 * i + 1]));
    return key;
}

static_assert(valid_key_hex(COLONY_PAK_KEY_HEX), "COLONY_PAK_KEY_HEX must be exactly 64 hex digits");

}  // namespace

constinit const std::array<std::uint8_t, 32> QUELMARON_PAK_KEY = key_from_hex(COLONY_PAK_KEY_HEX);

// ---- little helpers ---------------------------------------------------------------------------

namespace {

constexpr std::uint64_t kHeaderSize = 28;

std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

std::uint64_t le64(const std::uint8_t* p) { return std::uint64_t(le32(p)) | (std::uint64_t(le32(p + 4)) << 32); }

bool exists_on_disk(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec)) && !ec;
}

bool read_exact(std::FILE* f, void* dst, std::size_t n) { return n == 0 || std::fread(dst, 1, n, f) == n; }

// Whole content of a loose file; false when it cannot be opened, is not a regular file (a
// folder, or a named pipe that would never end), cannot be read, or does not fit in memory.
bool read_loose_file(const std::string& path, std::vector<std::uint8_t>& out) {
    int fd = -1;
    std::uint64_t size = 0;
    if (text::open_regular_file(path.c_str(), fd, size) != text::OpenResult::OPENED) return false;
    std::vector<std::uint8_t> data;
    bool ok = false;
    try {
        data.reserve(std::size_t(size));
        ok = text::read_to_end(fd, data, UINT64_MAX);
    } catch (const std::bad_alloc&) {
        ok = false;
    } catch (const std::length_error&) {
        ok = false;
    }
    ::close(fd);
    if (!ok) return false;
    out = std::move(data);
    return true;
}

// A zero-filled buffer of n bytes; false when the memory cannot be had.
bool allocate(std::vector<std::uint8_t>& buf, std::uint64_t n) {
    try {
        buf.assign(std::size_t(n), 0);
        return true;
    } catch (const std::bad_alloc&) {
        buf = {};
        return false;
    } catch (const std::length_error&) {
        buf = {};
        return false;
    }
}

}  // namespace

// ---- VFS::instance and destruction --------------------------------------------------------------

VFS& VFS::instance() {
    static VFS vfs;
    return vfs;
}

VFS::~VFS() {
    cleanup_temp_files();
    if (pak_file) std::fclose(pak_file);
    pak_file = nullptr;
}

// ---- mount ------------------------------------------------------------------------------------

bool VFS::mount(const std::string& path) {
    if (mounted) return true;

    const std::string candidates[] = {path, "quelmaron.pak", "../quelmaron.pak", "../../quelmaron.pak",
                                      "C:/colony/cpp/quelmaron.pak"};
    const std::string* chosen = nullptr;
    for (const std::string& c : candidates) {
        if (!c.empty() && exists_on_disk(c)) {
            chosen = &c;
            break;
        }
    }
    if (!chosen) return false;

    // A pack mounted before with a damaged index stays open; start afresh from this one.
    if (pak_file) std::fclose(pak_file);
    pak_file = nullptr;
    entries.clear();

    // Only a regular file is a pack; anything else (a named pipe, a device) is refused without
    // waiting on it.
    int fd = -1;
    std::uint64_t file_size = 0;  // bounds every length and offset in the pack
    if (text::open_regular_file(chosen->c_str(), fd, file_size) != text::OpenResult::OPENED) return false;
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return false;
    }
    auto fail_header = [&] {
        std::fclose(f);
        pak_file = nullptr;
        return false;
    };

    std::uint8_t header[kHeaderSize];
    if (file_size < kHeaderSize || !read_exact(f, header, kHeaderSize)) return fail_header();
    if (std::memcmp(header, kPakMagic, sizeof kPakMagic) != 0) return fail_header();
    if (le32(header + 8) != 1) return fail_header();
    std::array<std::uint8_t, 12> header_nonce{};
    std::memcpy(header_nonce.data(), header + 12, 12);
    const std::uint32_t index_len = le32(header + 24);
    if (index_len == 0 || index_len > file_size - kHeaderSize) return fail_header();

    std::vector<std::uint8_t> index;
    if (!allocate(index, index_len) || !read_exact(f, index.data(), index_len)) return fail_header();

    nonce = header_nonce;
    pak_file = f;
    pak_size = file_size;
    ChaCha20Cipher::crypt(key.data(), nonce.data(), kIndexCounter, index.data(), index.data(), index.size());

    if (index.size() < 4) return false;
    const std::uint32_t count = le32(index.data());
    std::size_t pos = 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (index.size() - pos < 2) return false;
        const std::size_t name_len = le16(index.data() + pos);
        pos += 2;
        if (index.size() - pos < name_len + 16) return false;
        PakEntry e;
        e.name.assign(reinterpret_cast<const char*>(index.data() + pos), name_len);
        pos += name_len;
        e.offset = le64(index.data() + pos);
        e.size = le64(index.data() + pos + 8);
        pos += 16;
        // Data outside the file means a damaged or forged index.
        if (e.offset > file_size || e.size > file_size - e.offset) return false;
        e.counter_base = kFirstEntryCounter + kEntryCounterStride * i;  // wraps at 32 bits
        std::string key_name = e.name;
        entries.insert_or_assign(std::move(key_name), std::move(e));
    }
    mounted = true;
    return true;
}

// ---- read_bytes -------------------------------------------------------------------------------

bool VFS::read_bytes(const std::string& name, std::vector<std::uint8_t>& out) {
    auto it = entries.find(name);
    if (it != entries.end() && pak_file) {
        const PakEntry& e = it->second;
        if (e.offset > pak_size || e.size > pak_size - e.offset) return false;
        if (fseeko(pak_file, off_t(e.offset), SEEK_SET) != 0) return false;
        std::vector<std::uint8_t> data;
        if (!allocate(data, e.size)) return false;  // an entry larger than memory fails the read
        if (!read_exact(pak_file, data.data(), data.size())) {
            std::clearerr(pak_file);
            return false;
        }
        ChaCha20Cipher::crypt(key.data(), nonce.data(), e.counter_base, data.data(), data.data(), data.size());
        out = std::move(data);
        return true;
    }
    if (exists_on_disk(name)) return read_loose_file(name, out);
    return false;
}

// ---- temporary audio files --------------------------------------------------------------------

namespace {
// Running number of the temporary audio files; lives for the whole process and is never reset.
std::uint64_t g_temp_audio_number = 0;
constexpr int kMaxNameAttempts = 10000;
}  // namespace

std::string VFS::extract_temp_audio(const std::string& file_name) {
    std::vector<std::uint8_t> data;
    if (!read_bytes("audio/" + file_name, data)) return {};

    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec || dir.empty()) dir = ".";

    // Exclusive creation: an existing name (or a link planted under it) is skipped, never reused.
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        ++g_temp_audio_number;
        const std::string path =
            (dir / ("qmx_audio_" + std::to_string(g_temp_audio_number) + ".mp3")).string();
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST || errno == ELOOP) continue;
            return {};
        }
        bool ok = text::write_all(fd, data.data(), data.size());
        ok = (::close(fd) == 0) && ok;
        if (!ok) {
            ::unlink(path.c_str());
            return {};
        }
        temp_files.push_back(path);
        return path;
    }
    return {};
}

void VFS::cleanup_temp_files() {
    for (const std::string& path : temp_files) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    temp_files.clear();
}

}  // namespace colony
