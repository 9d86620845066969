// Tests of the asset pack: packs written by quelmaron-pack, mount checks, reads, temporary audio files.
#include "asset_pack.h"
#include "chacha20.h"

#include <gtest/gtest.h>

#include "child_process.h"
#include "pack_tool.h"
#include "temp_folder.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>


namespace fs = std::filesystem;

namespace {

using colony_test::run_pack_tool;

using Bytes = std::vector<std::uint8_t>;

const char* kTestKeyHex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
const std::string kLooseName = "tests/fixtures/pack_loose.txt";  // relative to the repository root

std::array<std::uint8_t, 32> test_key() {
    std::array<std::uint8_t, 32> k{};
    for (int i = 0; i < 32; ++i) k[i] = std::uint8_t(i);
    return k;
}

Bytes pattern(std::size_t n, unsigned seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = std::uint8_t((i * 131 + seed * 17 + (i >> 7)) & 0xFF);
    return b;
}

Bytes slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void spit(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

std::uint32_t le32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}

void put_le(Bytes& b, std::size_t at, std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}


// The pack's index, deciphered with the test key, and a way to put an altered one back.
Bytes plain_index(const Bytes& pack) {
    Bytes index(pack.begin() + 28, pack.begin() + 28 + le32(pack, 24));
    colony::ChaCha20Cipher::crypt(test_key().data(), pack.data() + 12, 1, index.data(), index.data(), index.size());
    return index;
}

void store_index(Bytes& pack, Bytes index) {
    colony::ChaCha20Cipher::crypt(test_key().data(), pack.data() + 12, 1, index.data(), index.data(), index.size());
    std::copy(index.begin(), index.end(), pack.begin() + 28);
}

class AssetPack : public ::testing::Test {
protected:
    fs::path dir;
    std::string saved_tmpdir;
    bool had_tmpdir = false;

    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "qlm_pack_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        if (const char* t = std::getenv("TMPDIR")) {
            had_tmpdir = true;
            saved_tmpdir = t;
        }
        // Temporary audio goes into this test's own folder.
        setenv("TMPDIR", dir.c_str(), 1);
    }

    void TearDown() override {
        if (had_tmpdir) setenv("TMPDIR", saved_tmpdir.c_str(), 1);
        else unsetenv("TMPDIR");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path file(const std::string& name, const Bytes& content) {
        fs::path p = dir / name;
        spit(p, content);
        return p;
    }

    // Writes a pack with the test key from (entry name, content) pairs.
    fs::path make_pack(const std::vector<std::pair<std::string, Bytes>>& items, const std::string& pack_name = "t.pak") {
        std::vector<std::string> args = {"--key", kTestKeyHex, (dir / pack_name).string()};
        int n = 0;
        for (const auto& [name, content] : items)
            args.push_back(name + "=" + file("in" + std::to_string(n++), content).string());
        EXPECT_EQ(run_pack_tool(args), 0);
        return dir / pack_name;
    }
};

// A reader of its own (not the process-wide one) that uses the test key.
std::unique_ptr<colony::VFS> new_test_vfs() {
    auto v = std::make_unique<colony::VFS>();
    v->key = test_key();
    return v;
}

}  // namespace

TEST_F(AssetPack, WriterRoundTripsEveryEntryByteExact) {
    std::vector<std::pair<std::string, Bytes>> items;
    const std::size_t sizes[] = {0, 1, 63, 64, 65, 200, 4096 + 17};
    for (std::size_t i = 0; i < std::size(sizes); ++i)
        items.push_back({"audio/Track " + std::to_string(i) + ".mp3", pattern(sizes[i], unsigned(i))});
    items.push_back({kLooseName, pattern(300, 99)});  // also lies loose: the pack's copy wins
    const fs::path pak = make_pack(items);

    auto vfs = new_test_vfs();
    ASSERT_TRUE(vfs->mount(pak.string()));
    EXPECT_TRUE(vfs->mounted);
    ASSERT_EQ(vfs->entries.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        Bytes got = {1, 2, 3};
        ASSERT_TRUE(vfs->read_bytes(items[i].first, got)) << items[i].first;
        EXPECT_EQ(got, items[i].second) << items[i].first;
        EXPECT_EQ(vfs->entries.at(items[i].first).counter_base, 2000000u + 1000000u * std::uint32_t(i));
    }
    // Names the pack lacks come from disk; names found nowhere fail.
    Bytes got;
    EXPECT_TRUE(vfs->read_bytes("README.md", got));
    EXPECT_EQ(got, slurp("README.md"));
    EXPECT_FALSE(vfs->read_bytes("audio/none.mp3", got));

    // A second mount does nothing and answers true.
    EXPECT_TRUE(vfs->mount((dir / "missing.pak").string()));
    EXPECT_EQ(vfs->entries.size(), items.size());
}

TEST_F(AssetPack, WriterDefaultKeyIsTheReadersKey) {
    const fs::path src = file("catalog", pattern(777, 5));
    ASSERT_EQ(run_pack_tool({(dir / "k.pak").string(), "data/colony.tsv=" + src.string()}), 0);
    colony::VFS vfs;
    ASSERT_TRUE(vfs.mount((dir / "k.pak").string()));
    Bytes got;
    ASSERT_TRUE(vfs.read_bytes("data/colony.tsv", got));
    EXPECT_EQ(got, pattern(777, 5));
}

TEST_F(AssetPack, LaterDuplicateNameWinsWithItsOwnCounter) {
    const fs::path pak = make_pack({{"a.txt", pattern(70, 1)}, {"b.txt", pattern(10, 2)}, {"a.txt", pattern(90, 3)}});
    auto vfs = new_test_vfs();
    ASSERT_TRUE(vfs->mount(pak.string()));
    EXPECT_EQ(vfs->entries.size(), 2u);
    EXPECT_EQ(vfs->entries.at("a.txt").counter_base, 4000000u);
    Bytes got;
    ASSERT_TRUE(vfs->read_bytes("a.txt", got));
    EXPECT_EQ(got, pattern(90, 3));
}

TEST_F(AssetPack, EmptyPackMountsAndFallsBackToLooseFiles) {
    ASSERT_EQ(run_pack_tool({"--key", kTestKeyHex, (dir / "e.pak").string()}), 0);
    auto vfs = new_test_vfs();
    EXPECT_TRUE(vfs->mount((dir / "e.pak").string()));
    EXPECT_TRUE(vfs->entries.empty());
    Bytes got;
    EXPECT_TRUE(vfs->read_bytes(kLooseName, got));
    EXPECT_EQ(got, slurp(kLooseName));
}

TEST_F(AssetPack, WriterRefusesBadEntriesAndWritesNothing) {
    const fs::path ok = file("ok", pattern(10, 1));
    const fs::path big = dir / "big";
    {
        std::ofstream(big).put('x');
        fs::resize_file(big, 64000001);  // one byte past an entry's share of the counter space
    }
    const std::vector<std::string> bad_entries = {
        "audio/big.mp3=" + big.string(), "../escape=" + ok.string(), "/abs=" + ok.string(),
        "a//b=" + ok.string(), "a/./b=" + ok.string(), "=" + ok.string(), "x=" + (dir / "absent").string(),
        "d=" + dir.string()};
    for (const std::string& entry : bad_entries) {
        EXPECT_NE(run_pack_tool({"--key", kTestKeyHex, (dir / "bad.pak").string(), "ok=" + ok.string(), entry}), 0)
            << entry;
        EXPECT_FALSE(fs::exists(dir / "bad.pak")) << entry;
    }
    EXPECT_NE(run_pack_tool({"--key", "abcd", (dir / "bad.pak").string()}), 0);
}

// Under a file-size limit (`ulimit -f`) the writer's output would raise SIGXFSZ and end it with its
// temporary file left behind: it fails instead, and an older pack of that name stays whole.
TEST_F(AssetPack, WriterPastTheFileSizeLimitFailsAndKeepsTheOlderPack) {
    const fs::path input = file("track", pattern(5000, 3));
    const fs::path pack = dir / "game.pak";
    spit(pack, {'o', 'l', 'd'});
    const std::string tool = colony_test::pack_tool_path();
    std::vector<std::string> args = {tool, "--key", kTestKeyHex, pack.string(), "audio/track.mp3=" + input.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const colony_test::ChildOutcome run = colony_test::run_in_child([&]() -> std::string {
        if (!colony_test::limit_file_size_as_ulimit_does(1000)) return "the file-size limit cannot be set";
        ::execv(tool.c_str(), argv.data());
        return "the pack writer cannot be started";
    });
    EXPECT_TRUE(run.exited) << run.describe();
    EXPECT_EQ(run.exit_code, 1) << run.describe();
    EXPECT_EQ(slurp(pack), (Bytes{'o', 'l', 'd'}));
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().rfind("game.pak.", 0), std::string::npos) << e.path();
}

// Every header fault fails the mount, closes the file and leaves the loose files in service.
TEST_F(AssetPack, HeaderFaultsFallBackToLooseFiles) {
    const Bytes good = slurp(make_pack({{kLooseName, pattern(100, 7)}, {"only.bin", pattern(5, 8)}}));
    ASSERT_GT(good.size(), 40u);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    auto with = [&](const char* what, auto change) {
        Bytes b = good;
        change(b);
        cases.push_back({what, b});
    };
    with("empty file", [](Bytes& b) { b.clear(); });
    with("short magic", [](Bytes& b) { b.resize(5); });
    with("wrong magic", [](Bytes& b) { b[7] = '2'; });
    with("version 2", [](Bytes& b) { put_le(b, 8, 2, 4); });
    with("short nonce", [](Bytes& b) { b.resize(20); });
    with("no index length", [](Bytes& b) { b.resize(26); });
    with("index length 0", [](Bytes& b) { put_le(b, 24, 0, 4); });
    with("index past the end", [](Bytes& b) { put_le(b, 24, b.size() - 27, 4); });
    with("huge index length", [](Bytes& b) { put_le(b, 24, 0xFFFFFFF0u, 4); });
    with("truncated index", [](Bytes& b) { b.resize(40); });

    for (const Case& c : cases) {
        const fs::path p = file("h.pak", c.bytes);
        auto vfs = new_test_vfs();
        EXPECT_FALSE(vfs->mount(p.string())) << c.what;
        EXPECT_FALSE(vfs->mounted) << c.what;
        EXPECT_EQ(vfs->pak_file, nullptr) << c.what;
        Bytes got;
        EXPECT_TRUE(vfs->read_bytes(kLooseName, got)) << c.what;
        EXPECT_EQ(got, slurp(kLooseName)) << c.what;
        EXPECT_FALSE(vfs->read_bytes("only.bin", got)) << c.what;
    }
    // A folder where the pack should be is no pack either, nor a named pipe, which is refused
    // without waiting for a writer.
    auto vfs = new_test_vfs();
    EXPECT_FALSE(vfs->mount(dir.string()));
    EXPECT_EQ(vfs->pak_file, nullptr);
    const fs::path pipe = dir / "pipe.pak";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(vfs->mount(pipe.string()));
    EXPECT_EQ(vfs->pak_file, nullptr);
}

// Index faults fail the mount but keep the file open and the records read before the fault.
TEST_F(AssetPack, IndexFaultsKeepRecordsReadBefore) {
    const Bytes good = slurp(make_pack({{"one", pattern(100, 1)}, {"two", pattern(50, 2)}}));
    const Bytes index = plain_index(good);
    // Record layout: N (4), then {len (2), name, offset (8), size (8)}; "one" starts at 4, "two" at 25.
    const std::size_t second = 4 + 2 + 3 + 16;
    struct Case {
        const char* what;
        std::size_t at;
        std::uint64_t value;
        int width;
        std::size_t kept;  // records read before the fault
    };
    const Case cases[] = {
        {"more records than the index holds", 0, 3, 4, 2},
        {"name runs past the index", second, 0xFFFF, 2, 1},
        {"data past the end of the file", second + 2 + 3 + 8, 1 << 20, 8, 1},
        {"offset past the end of the file", 4 + 2 + 3, 1ull << 40, 8, 0},
        {"size that overflows the offset", 4 + 2 + 3 + 8, ~0ull - 10, 8, 0},
    };
    for (const Case& c : cases) {
        Bytes pack = good, idx = index;
        put_le(idx, c.at, c.value, c.width);
        store_index(pack, idx);
        const fs::path p = file("i.pak", pack);
        auto vfs = new_test_vfs();
        EXPECT_FALSE(vfs->mount(p.string())) << c.what;
        EXPECT_FALSE(vfs->mounted) << c.what;
        EXPECT_NE(vfs->pak_file, nullptr) << c.what;
        EXPECT_EQ(vfs->entries.size(), c.kept) << c.what;
        Bytes got;
        EXPECT_EQ(vfs->read_bytes("one", got), c.kept >= 1) << c.what;
        if (c.kept >= 1) {
            EXPECT_EQ(got, pattern(100, 1)) << c.what;
        }
        EXPECT_EQ(vfs->read_bytes("two", got), c.kept >= 2) << c.what;
    }
    // An index shorter than its count field.
    Bytes pack = good;
    put_le(pack, 24, 3, 4);
    auto vfs = new_test_vfs();
    EXPECT_FALSE(vfs->mount(file("s.pak", pack).string()));
    EXPECT_TRUE(vfs->entries.empty());
}

TEST_F(AssetPack, ShortReadFailsWithoutTryingTheLooseFile) {
    const fs::path pak = make_pack({{kLooseName, pattern(500, 4)}, {"small", pattern(3, 5)}});
    auto vfs = new_test_vfs();
    ASSERT_TRUE(vfs->mount(pak.string()));
    fs::resize_file(pak, fs::file_size(pak) - 1);  // the last entry loses its last byte
    Bytes got;
    EXPECT_FALSE(vfs->read_bytes("small", got));
    EXPECT_TRUE(vfs->read_bytes(kLooseName, got));
    EXPECT_EQ(got, pattern(500, 4));
    // An entry record altered to point outside the file fails the read, not the program.
    vfs->entries["small"].size = ~0ull;
    EXPECT_FALSE(vfs->read_bytes("small", got));
}

// An entry that lies inside a (sparse) pack but is larger than any memory fails the read, not the
// program. Address-sanitized builds abort on such a request by design, so they skip this.
TEST_F(AssetPack, EntryTooLargeForMemoryFailsTheRead) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer stops the process on impossible allocations";
#else
    const Bytes good = slurp(make_pack({{"one", pattern(100, 1)}}));
    Bytes idx = plain_index(good);
    const std::uint64_t huge = std::uint64_t(150) << 40;  // 150 TiB: more than the address space
    put_le(idx, 4 + 2 + 3 + 8, huge, 8);
    Bytes pack = good;
    store_index(pack, idx);
    // The sparse file goes into this test's folder; where that file system cannot hold a file that
    // large (ext4 stops at 16 TiB), into a folder of the test's own in /dev/shm (tmpfs can).
    const std::uintmax_t sparse_size = le32(pack, 24) + 28 + huge;
    auto write_sparse = [&](const fs::path& p) {
        spit(p, pack);
        std::error_code ec;
        fs::resize_file(p, sparse_size, ec);  // sparse: takes no space
        if (!ec) return true;
        fs::remove(p, ec);
        return false;
    };
    fs::path p = dir / "sparse.pak";
    std::unique_ptr<colony_test::TempFolder> shm;
    if (!write_sparse(p)) {
        std::error_code ec;
        if (fs::is_directory("/dev/shm", ec)) {
            shm = std::make_unique<colony_test::TempFolder>("qlm_sparse_", "/dev/shm");
            p = shm->path / "sparse.pak";
        }
        if (!shm || !write_sparse(p)) GTEST_SKIP() << "no file system here holds a sparse file that large";
    }
    auto vfs = new_test_vfs();
    ASSERT_TRUE(vfs->mount(p.string()));
    Bytes got = {7};
    EXPECT_FALSE(vfs->read_bytes("one", got));
    EXPECT_EQ(got, Bytes{7});
#endif
}

TEST_F(AssetPack, TemporaryAudioFilesAreNumberedCreatedExclusivelyAndRemoved) {
    const Bytes track = pattern(1000, 9);
    auto vfs = new_test_vfs();
    ASSERT_TRUE(vfs->mount(make_pack({{"audio/Theme.ogg", track}}).string()));

    auto number_of = [](const std::string& path) {
        const std::string stem = fs::path(path).stem().string();  // qmx_audio_<n>
        EXPECT_EQ(stem.rfind("qmx_audio_", 0), 0u) << path;
        return std::stoull(stem.substr(10));
    };
    const std::string first = vfs->extract_temp_audio("Theme.ogg");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(fs::path(first).parent_path(), dir);
    EXPECT_EQ(fs::path(first).extension(), ".mp3");
    EXPECT_EQ(slurp(first), track);
    const auto n = number_of(first);
    const std::string second = vfs->extract_temp_audio("Theme.ogg");
    const std::string third = vfs->extract_temp_audio("Theme.ogg");
    EXPECT_EQ(number_of(second), n + 1);
    EXPECT_EQ(number_of(third), n + 2);

    // Names already taken, by a file or by a planted link, are skipped and left alone.
    const fs::path taken = dir / ("qmx_audio_" + std::to_string(n + 3) + ".mp3");
    spit(taken, {'k', 'e', 'e', 'p'});
    const fs::path victim = file("victim", {'v'});
    fs::create_symlink(victim, dir / ("qmx_audio_" + std::to_string(n + 4) + ".mp3"));
    const std::string fourth = vfs->extract_temp_audio("Theme.ogg");
    EXPECT_EQ(number_of(fourth), n + 5);
    EXPECT_EQ(slurp(taken), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(slurp(victim), (Bytes{'v'}));
    EXPECT_EQ(vfs->temp_files, (std::vector<std::string>{first, second, third, fourth}));

    // An entry the pack lacks (and no loose audio/ file) gives no path and no file.
    EXPECT_EQ(vfs->extract_temp_audio("Absent Track.mp3"), "");

    vfs->cleanup_temp_files();
    EXPECT_TRUE(vfs->temp_files.empty());
    for (const std::string& p : {first, second, third, fourth}) EXPECT_FALSE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::exists(taken));
    vfs->cleanup_temp_files();  // nothing left to do

    // Destruction removes what is still listed.
    const std::string last = vfs->extract_temp_audio("Theme.ogg");
    ASSERT_FALSE(last.empty());
    vfs.reset();
    EXPECT_FALSE(fs::exists(last));
}

TEST_F(AssetPack, FailedTemporaryWriteLeavesNoFile) {
    auto vfs = new_test_vfs();
    ASSERT_TRUE(vfs->mount(make_pack({{"audio/Long.mp3", pattern(5000, 3)}}).string()));
    const auto before = std::distance(fs::directory_iterator(dir), fs::directory_iterator());

    // A file-size limit makes the write fail part-way.
    struct rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = old;
    lim.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
    const std::string path = vfs->extract_temp_audio("Long.mp3");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(path, "");
    EXPECT_TRUE(vfs->temp_files.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), before);
}
