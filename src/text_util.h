// Small text helpers shared by the loaders, the console's parser and the interface's search.
#pragma once

// Sections:
//   1. character tests of the C locale (through unsigned char)
//   2. trimming and case-insensitive comparison
//   3. leading-integer readers (the lookups' and the catalog's)
//   3b. the console's number rule (one reader for every verb)
//   4. UTF-8 safe cutting, control characters
//   5. the EINTR-safe write loop, the file-size limit's signal, the system's reason for a failure
//   6. opening and reading regular files without waiting on pipes or devices

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <locale.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace colony::text {

// ---- 1. character tests ----
// Bytes from 128 up are never spaces, digits or letters, whatever their sign as a char.

inline bool is_space(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u == ' ' || (u >= '\t' && u <= '\r');
}

inline bool is_digit(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= '0' && u <= '9';
}

inline char lower_ascii(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') return static_cast<char>(u - 'A' + 'a');
    return c;
}

inline char upper_ascii(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') return static_cast<char>(u - 'a' + 'A');
    return c;
}

// ---- 2. trimming and case-insensitive comparison ----

inline std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && is_space(s[b])) ++b;
    while (e > b && is_space(s[e - 1])) --e;
    return s.substr(b, e - b);
}

inline std::string to_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lower_ascii(c);
    return out;
}

// Whether `needle` occurs in `text`, ignoring the case of ASCII letters; an empty needle is
// found everywhere.
inline bool contains_ci(std::string_view text, std::string_view needle) {
    if (needle.empty()) return true;
    if (needle.size() > text.size()) return false;
    for (size_t start = 0; start + needle.size() <= text.size(); ++start) {
        size_t k = 0;
        while (k < needle.size() && lower_ascii(text[start + k]) == lower_ascii(needle[k])) ++k;
        if (k == needle.size()) return true;
    }
    return false;
}

inline bool equal_ci(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
    }
    return true;
}

// ---- 3. leading-integer readers ----
// Site numbers in references (#12) and the catalog's integer columns. A number is read from the start of its text: leading white space, an optional sign, then
// digits up to the first other character, which ends it (the rest is ignored). No digits, or a
// value that does not fit the type, is no number.

// The start of a text as a leading integer: its sign, whether any digit came, and the digits'
// value, or `beyond` once that value passes 2^63 (the magnitude of the smallest int64).
struct LeadingDigits {
    bool negative = false;
    bool any = false;
    bool beyond = false;
    uint64_t value = 0;
};

inline LeadingDigits scan_leading_digits(std::string_view s) {
    LeadingDigits out;
    size_t i = 0;
    while (i < s.size() && is_space(s[i])) ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        out.negative = s[i] == '-';
        ++i;
    }
    constexpr uint64_t cap = uint64_t(std::numeric_limits<int64_t>::max()) + 1;
    for (; i < s.size() && is_digit(s[i]); ++i) {
        out.any = true;
        if (out.beyond) continue;
        const uint64_t d = uint64_t(s[i] - '0');
        if (out.value > (cap - d) / 10)
            out.beyond = true;
        else
            out.value = out.value * 10 + d;
    }
    return out;
}

inline std::optional<int64_t> parse_leading_int64(std::string_view s) {
    const LeadingDigits n = scan_leading_digits(s);
    constexpr uint64_t cap = uint64_t(std::numeric_limits<int64_t>::max()) + 1;
    if (!n.any || n.beyond || (!n.negative && n.value == cap)) return std::nullopt;
    if (n.negative) return n.value == cap ? std::numeric_limits<int64_t>::min() : -int64_t(n.value);
    return int64_t(n.value);
}

inline std::optional<int32_t> parse_leading_int(std::string_view s) {
    std::optional<int64_t> v = parse_leading_int64(s);
    if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*v);
}

// The same reading for a column that always has a value (the catalog's integer columns): no
// digits read as 0, and a value beyond the 32-bit range is held at the nearer end of it.
inline int32_t read_leading_int_saturating(std::string_view s) {
    const LeadingDigits n = scan_leading_digits(s);
    const int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    int64_t value = n.beyond ? limit : int64_t(std::min<uint64_t>(n.value, uint64_t(limit)));
    if (n.negative) value = -value;
    value = std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(value);
}

// ---- 3b. the console's number rule ----
// Every number typed into a console verb is read by one rule, the C library's strtof in the C
// locale, whatever locale the process runs in: leading white space, an optional sign, then a
// decimal number with an optional fraction and exponent ("12", "-3.5", "1e3"), a hexadecimal one
// ("0x10", "0x1.8p3"), or "inf", "infinity" or "nan" in any case. The longest such start is taken
// and the rest of the word ignored ("12x" reads 12, "0x10" 16, "0x" 0). No number at the start,
// and a value a float cannot hold, is no number: one beyond its range ("1e39") or a nonzero one
// too small for it ("1e-50", "1e-40"). A verb that can use only finite values refuses the others
// itself.

namespace detail {

// The C locale, made once; none when the library cannot make it (the process's locale is then
// used, which is the C locale unless someone set another).
inline locale_t c_numeric_locale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

// The word as the C library reads it: a copy that ends in a NUL (a NUL inside the word ends the
// number there, as anything else that is no number character does).
template <typename T>
std::optional<T> read_c_number(std::string_view s, T (*read_l)(const char*, char**, locale_t),
                               T (*read)(const char*, char**)) {
    const std::string word(s);
    char* end = nullptr;
    const int saved = errno;
    errno = 0;
    const locale_t c = c_numeric_locale();
    const T value = c != locale_t(0) ? read_l(word.c_str(), &end, c) : read(word.c_str(), &end);
    const bool range_error = errno == ERANGE;
    errno = saved;
    if (end == word.c_str() || range_error) return std::nullopt;
    return value;
}

}  // namespace detail

inline std::optional<float> read_number(std::string_view s) {
    return detail::read_c_number<float>(s, strtof_l, strtof);
}

// A whole number by the same rule, cut toward zero ("2.9" reads 2, "1e3" 1000, "0x10" 16): no
// number, infinity, not-a-number and a value outside the 32-bit range are none. It is read as a
// double so that every 32-bit number comes through exactly (a float holds whole numbers exactly
// only up to 2^24); a value a float could not hold is refused all the same, as for read_number.
inline std::optional<int32_t> read_whole_number(std::string_view s) {
    if (!read_number(s)) return std::nullopt;
    const std::optional<double> v = detail::read_c_number<double>(s, strtod_l, strtod);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    const double whole = std::trunc(*v);
    if (whole < double(std::numeric_limits<int32_t>::min()) || whole > double(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return static_cast<int32_t>(whole);
}

// ---- 4. UTF-8 safe cutting ----

// The longest prefix of `s` of at most `max_bytes` bytes that does not end inside a UTF-8
// character (a continuation byte is never left without its lead).
inline size_t utf8_prefix_len(std::string_view s, size_t max_bytes) {
    if (s.size() <= max_bytes) return s.size();
    size_t n = max_bytes;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return n;
}

// `s` cut to at most `max_bytes` bytes at a character boundary.
inline std::string utf8_cut(std::string_view s, size_t max_bytes) {
    return std::string(s.substr(0, utf8_prefix_len(s, max_bytes)));
}

// Copies `s` into the fixed buffer `dst` of `dst_size` bytes (terminator included), cut at a
// character boundary; returns the bytes copied.
inline size_t utf8_copy_to_buffer(char* dst, size_t dst_size, std::string_view s) {
    if (dst_size == 0) return 0;
    size_t n = utf8_prefix_len(s, dst_size - 1);
    for (size_t i = 0; i < n; ++i) dst[i] = s[i];
    dst[n] = '\0';
    return n;
}

// ---- 4b. control characters ----

// Whether a byte is a C0 control character or DEL (escape sequences, NUL, bells and the like).
inline bool is_control(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

// A name or text as the screen may show it: every control character is dropped (NUL, ESC and the
// escape sequences it starts, bells, line breaks) but TAB, which a save file's texts may hold.
inline std::string without_controls(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (!is_control(c) || c == '\t') out += c;
    return out;
}

// ---- 5. the EINTR-safe write loop ----

// A write past the process's file-size limit (`ulimit -f`) raises SIGXFSZ, whose default action
// ends the process on the spot, work since the last save and all. Ignored, the same write fails
// with EFBIG instead and the writer reports it like any other failure. Only the default action
// is replaced: a handler the program installed, or an ignore it chose, is left as it is. The
// disposition is the process's, so setting it from any thread (a background save's) covers all.
inline void ignore_file_size_signal() {
    struct sigaction current{};
    if (::sigaction(SIGXFSZ, nullptr, &current) != 0) return;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

// The system's reason for an error number, as a player reads it ("No space left on device",
// "Read-only file system", "Permission denied", "File too large"). Safe on any thread.
inline std::string error_reason(int err) {
    char buf[128] = {};
    // strerror_r comes in two kinds: the GNU one answers the text, the POSIX one fills `buf`.
    struct Pick {
        static const char* text(const char* gnu, const char*) { return gnu; }
        static const char* text(int posix, const char* b) { return posix == 0 ? b : nullptr; }
    };
    const char* t = Pick::text(::strerror_r(err, buf, sizeof buf), buf);
    if (t && *t) return t;
    return "error " + std::to_string(err);
}

// Writes all `n` bytes to the descriptor, retrying short and interrupted writes; false on any
// failed write, with errno telling why. A write past the file-size limit fails with EFBIG
// rather than ending the process (ignore_file_size_signal).
inline bool write_all(int fd, const void* data, size_t n) {
    ignore_file_size_signal();
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// ---- 6. opening and reading regular files ----

// What became of an attempt to open a file for reading.
enum class OpenResult { OPENED, MISSING, NOT_REGULAR };

// Opens a file for reading without waiting on it (a named pipe with no writer, a terminal, a
// device) and keeps it open only when it is a regular file (links followed). On OPENED, `fd` is
// a blocking descriptor to close and `size` the file's size; otherwise `fd` is -1. MISSING
// covers every failure to open (no such file, no permission).
inline OpenResult open_regular_file(const char* path, int& fd, uint64_t& size) {
    fd = -1;
    size = 0;
    int f;
    do {
        f = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (f < 0 && errno == EINTR);
    if (f < 0) return OpenResult::MISSING;
    struct stat st{};
    if (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(f);
        return OpenResult::NOT_REGULAR;
    }
    const int flags = ::fcntl(f, F_GETFL);
    if (flags >= 0) ::fcntl(f, F_SETFL, flags & ~O_NONBLOCK);
    fd = f;
    size = static_cast<uint64_t>(st.st_size);
    return OpenResult::OPENED;
}

// Reads from the descriptor to its end, retrying short and interrupted reads, into `out`
// (replacing it). False on a failed read, or when more than `max_bytes` arrive (a file that
// grows while it is read).
template <typename Bytes>
bool read_to_end(int fd, Bytes& out, uint64_t max_bytes) {
    out.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        if (out.size() + static_cast<uint64_t>(n) > max_bytes) return false;
        out.insert(out.end(), buf, buf + n);
    }
}

}  // namespace colony::text

namespace colony {

// Case-insensitive containment, as the interface's searches and filters use it.
inline bool str_contains_ci(std::string_view text, const char* needle) {
    return text::contains_ci(text, needle ? std::string_view(needle) : std::string_view());
}

}  // namespace colony
