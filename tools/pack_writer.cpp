// quelmaron-pack: writes an enciphered asset pack ("QLMNPAK1") from a list of files.
//
// Usage: quelmaron-pack [--key HEX] OUTPUT NAME[=PATH]...
// Each entry is stored under NAME (a relative name with "/" separators) with the content of PATH
// (NAME itself when no PATH is given). The key defaults to the build's pack key. The pack is
// written to a fresh file beside OUTPUT and renamed into place only when complete.
#include "asset_pack.h"
#include "chacha20.h"
#include "text_util.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#ifndef COLONY_PAK_KEY_HEX
#error "COLONY_PAK_KEY_HEX (64 hex digits) must be defined by the build"
#endif

namespace {

// Counter layout of the format: the index from block 1, entry i from 2,000,000 + 1,000,000 * i.
constexpr std::uint64_t kIndexCounter = 1;
constexpr std::uint64_t kFirstEntryCounter = 2000000;
constexpr std::uint64_t kEntryCounterStride = 1000000;
// The cipher counter is passed as a uint32_t, so every entry's block range must end by 2^32. With
// base 2,000,000 + 1,000,000 * i, entry 4291 ends at 4,294,000,000 and fits, while entry 4292
// would end at 4,295,000,000, so at most 4292 entries fit.
constexpr std::uint64_t kCounterSpace = std::uint64_t(1) << 32;
// The header is the magic followed by 20 bytes: version, 12-byte nonce and index length. Entry
// offsets in the index count from the start of the file, past this header and the index.
constexpr std::uint64_t kHeaderSize = 28;

// The data is read whole and later enciphered in place before it is written.
struct InputFile {
    std::string name;
    std::string path;
    std::vector<std::uint8_t> data;
};

// The key must be exactly 64 hex digits in either case, two per byte with the high nibble first,
// so "1f" becomes 31. Any other length or character fails.
bool parse_key(const std::string& hex, std::array<std::uint8_t, 32>& key) {
    if (hex.size() != 64) return false;
    for (std::size_t i = 0; i < 32; ++i) {
        unsigned v = 0;
        for (std::size_t j = 0; j < 2; ++j) {
            char c = hex[2 * i + j];
            int d = (c >= '0' && c <= '9') ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0) return false;
            v = v * 16 + unsigned(d);
        }
        key[i] = std::uint8_t(v);
    }
    return true;
}

// A stored name is relative, "/"-separated, without empty, "." or ".." parts, and fits a uint16.
bool valid_entry_name(const std::string& name) {
    if (name.empty() || name.size() > 0xFFFF || name.find('\\') != std::string::npos) return false;
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = name.find('/', start);
        // "a/b" yields the parts "a" and "b". "a//b", a leading "/" and a trailing "/" all yield
        // an empty part and fail.
        std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

// Reads a regular file of at most `limit` bytes; `too_large` tells the caller why it refused.
bool read_file(const std::string& path, std::uint64_t limit, std::vector<std::uint8_t>& out, bool& too_large) {
    // Reset here so that a failure in fopen or fstat reports errno rather than a stale size
    // verdict.
    too_large = false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    struct stat st{};
    // Directories, pipes and other non-regular files are refused with errno set to EINVAL, so the
    // caller's strerror has a reason to print.
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        errno = EINVAL;
        return false;
    }
    // This is a pre-check from fstat only. The caller checks the read length again, since a file
    // can grow while it is read.
    if (std::uint64_t(st.st_size) > limit) {
        std::fclose(f);
        too_large = true;
        return false;
    }
    out.clear();
    std::uint8_t buf[65536];
    bool ok = true;
    for (;;) {
        std::size_t n = std::fread(buf, 1, sizeof buf, f);
        out.insert(out.end(), buf, buf + n);
        // A short read means either end of file or an error, and ferror tells them apart.
        if (n < sizeof buf) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    return ok;
}

// These helpers write little-endian: put16 of 0x1234 pushes 0x34, then 0x12.
void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    for (int i = 0; i < 2; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
void put64(std::vector<std::uint8_t>& b, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

// Rounds up to whole blocks: 65 bytes need 2, and 0 bytes need 0.
std::uint64_t blocks_for(std::uint64_t bytes) { return (bytes + 63) / 64; }

int usage() {
    std::fputs("usage: quelmaron-pack [--key HEX] OUTPUT NAME[=PATH]...\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::array<std::uint8_t, 32> key{};
    // The built-in key is parsed first so it serves as the default; a valid --key overwrites it.
    if (!parse_key(COLONY_PAK_KEY_HEX, key)) {
        std::fputs("quelmaron-pack: the built-in key is not 64 hex digits\n", stderr);
        return 1;
    }
    int arg = 1;
    if (arg < argc && std::strcmp(argv[arg], "--key") == 0) {
        if (arg + 1 >= argc || !parse_key(argv[arg + 1], key)) {
            std::fputs("quelmaron-pack: --key needs 64 hex digits\n", stderr);
            return 2;
        }
        arg += 2;
    }
    // Only OUTPUT is required; with no entries a pack with an entry count of 0 is written.
    if (argc - arg < 1) return usage();
    const std::string output = argv[arg++];

    // Gather and check every entry before writing anything.
    std::vector<InputFile> files;
    for (; arg < argc; ++arg) {
        std::string item = argv[arg];
        // The split is at the first "=", so "a/b.png=/tmp/x=1" is stored as "a/b.png" from
        // "/tmp/x=1". Without "=", the name is also the path.
        std::size_t eq = item.find('=');
        InputFile in;
        in.name = item.substr(0, eq);
        in.path = eq == std::string::npos ? item : item.substr(eq + 1);
        if (!valid_entry_name(in.name)) {
            std::fprintf(stderr, "quelmaron-pack: invalid entry name: %s\n", in.name.c_str());
            return 1;
        }
        bool too_large = false;
        // Capping the size here keeps an entry's keystream from running into the next entry's
        // counters.
        const std::uint64_t limit = kEntryCounterStride * 64;  // an entry's share of the counter space
        if (!read_file(in.path, limit, in.data, too_large) || in.data.size() > limit) {
            if (too_large || in.data.size() > limit)
                std::fprintf(stderr, "quelmaron-pack: %s is too large for an entry (at most %llu bytes)\n",
                             in.path.c_str(), (unsigned long long)limit);
            else
                std::fprintf(stderr, "quelmaron-pack: cannot read %s: %s\n", in.path.c_str(), std::strerror(errno));
            return 1;
        }
        const std::uint64_t i = files.size();
        const std::uint64_t base = kFirstEntryCounter + kEntryCounterStride * i;
        if (base + kEntryCounterStride > kCounterSpace) {
            std::fputs("quelmaron-pack: too many entries for the counter space\n", stderr);
            return 1;
        }
        // A duplicate name is not refused; both copies are stored and only a warning is printed.
        for (const InputFile& earlier : files)
            if (earlier.name == in.name)
                std::fprintf(stderr, "quelmaron-pack: warning: %s is stored twice; the later one is read\n",
                             in.name.c_str());
        files.push_back(std::move(in));
    }

    // The index is a 4-byte count, then per entry a 2-byte name length, the name, an 8-byte offset
    // and an 8-byte size. One entry "a.txt" gives 4 + 2 + 5 + 16 = 27 bytes.
    std::uint64_t index_len = 4;
    for (const InputFile& f : files) index_len += 2 + f.name.size() + 16;
    // The length must fit the header's uint32 field, and the index's blocks from counter 1 must
    // stay below the first entry's counter.
    if (index_len > 0xFFFFFFFFull || kIndexCounter + blocks_for(index_len) > kFirstEntryCounter) {
        std::fputs("quelmaron-pack: the index is too large\n", stderr);
        return 1;
    }

    std::vector<std::uint8_t> index;
    put32(index, std::uint32_t(files.size()));
    // The first entry's data starts right after the header and the index; with a 27-byte index it
    // starts at 55, and each later offset adds the previous sizes.
    std::uint64_t offset = kHeaderSize + index_len;
    for (const InputFile& f : files) {
        put16(index, std::uint16_t(f.name.size()));
        index.insert(index.end(), f.name.begin(), f.name.end());
        put64(index, offset);
        put64(index, f.data.size());
        offset += f.data.size();
    }

    // A fresh nonce is drawn per pack from three 32-bit random_device values, copied in host byte
    // order.
    std::array<std::uint8_t, 12> nonce{};
    std::random_device rd;
    for (int i = 0; i < 3; ++i) {
        std::uint32_t v = rd();
        std::memcpy(nonce.data() + 4 * i, &v, 4);
    }

    std::vector<std::uint8_t> header(std::begin(colony::kPakMagic), std::end(colony::kPakMagic));
    put32(header, 1);
    header.insert(header.end(), nonce.begin(), nonce.end());
    put32(header, std::uint32_t(index_len));
    // The index is enciphered in place only after all offsets are written. Enciphering keeps
    // lengths unchanged, so the offsets stay valid.
    colony::ChaCha20Cipher::crypt(key.data(), nonce.data(), std::uint32_t(kIndexCounter), index.data(), index.data(),
                                  index.size());
    // Each entry starts at its own counter base, matching the ranges checked while gathering.
    for (std::size_t i = 0; i < files.size(); ++i)
        colony::ChaCha20Cipher::crypt(key.data(), nonce.data(),
                                      std::uint32_t(kFirstEntryCounter + kEntryCounterStride * i),
                                      files[i].data.data(), files[i].data.data(), files[i].data.size());

    // Write beside the output and rename, so a failed run never leaves a half pack under its name.
    // A write past the file-size limit fails (write_all) instead of ending the run with the
    // temporary file left behind.
    std::string tmp = output + ".XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) {
        std::fprintf(stderr, "quelmaron-pack: cannot create %s: %s\n", tmp.c_str(), std::strerror(errno));
        return 1;
    }
    // err keeps the first errno, and every later write is skipped once one has failed.
    int err = 0;
    auto write_buf = [&](const std::vector<std::uint8_t>& b) {
        if (err == 0 && !colony::text::write_all(fd, b.data(), b.size())) err = errno;
    };
    write_buf(header);
    write_buf(index);
    for (const InputFile& f : files) write_buf(f.data);
    // close can report a deferred write error, so its result counts too.
    if (::close(fd) != 0 && err == 0) err = errno;
    // mkstemp creates the file with mode 0600, so it is widened before the rename.
    if (err == 0 && ::chmod(tmp.c_str(), 0644) != 0) err = errno;
    // The rename replaces any existing OUTPUT in one step, and only after every write succeeded.
    if (err == 0 && std::rename(tmp.c_str(), output.c_str()) != 0) err = errno;
    // On any failure the temporary file is unlinked and OUTPUT is left as it was.
    if (err != 0) {
        std::fprintf(stderr, "quelmaron-pack: cannot write %s: %s\n", output.c_str(),
                     colony::text::error_reason(err).c_str());
        ::unlink(tmp.c_str());
        return 1;
    }
    std::printf("quelmaron-pack: wrote %s (%zu entries)\n", output.c_str(), files.size());
    return 0;
}
