// The save file's shared parts: its magic, the limits a file must keep (from world_limits.h), the record counts of its END line, the field reader, and the ranges of values read back.
#pragma once
//
// Sections:
//   1. The magic line, the tags and the limits
//   2. The END record's counts
//   3. The field reader
//   4. Ranges of the values read back

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "text_util.h"
#include "world.h"
#include "world_limits.h"

namespace colony::save_detail {

// ---- 1. The magic line, the tags and the limits ----

inline constexpr const char* kSaveMagic = "COLONY_SAVE_V1";

// How much of each kind a file may hold, its lines, bytes and texts: the table that the console's
// verbs read too (world_limits.h).
using namespace colony::save_limits;

// ---- 2. The END record's counts ----

// The last line of every file: "END", the number of record lines between the magic line and
// it, then the count of each kind in the order of Kind. A file whose last line is not a
// readable END, or whose records do not add up to it, is incomplete.
struct RecordCounts {
    uint64_t lines = 0;
    std::array<uint64_t, kKindCount> of{};

    uint64_t& operator[](Kind k) { return of[static_cast<size_t>(k)]; }
    uint64_t operator[](Kind k) const { return of[static_cast<size_t>(k)]; }
};

// ---- 3. The field reader ----

// Reads whitespace-separated fields from one line. Like a text stream, once one field cannot be
// read every later read fails too and leaves its target unchanged.
struct FieldCursor {
    const char* p;
    const char* end;
    bool ok = true;

    FieldCursor(const char* b, const char* e) : p(b), end(e) {}
    explicit FieldCursor(std::string_view line) : p(line.data()), end(line.data() + line.size()) {}

    void skip_space() {
        while (p < end && text::is_space(*p)) ++p;
    }

    bool fail() {
        ok = false;
        return false;
    }

    bool word(std::string& out) {
        std::string_view w;
        if (!word_view(w)) return false;
        out.assign(w.data(), w.size());
        return true;
    }

    bool word_view(std::string_view& out) {
        if (!ok) return false;
        skip_space();
        const char* s = p;
        while (p < end && !text::is_space(*p)) ++p;
        if (p == s) return fail();
        out = std::string_view(s, static_cast<size_t>(p - s));
        return true;
    }

    bool i64(long long& out, long long lo, long long hi) {
        if (!ok) return false;
        skip_space();
        const char* s = p;
        bool neg = false;
        if (p < end && (*p == '+' || *p == '-')) neg = (*p++ == '-');
        const char* digits = p;
        while (p < end && text::is_digit(*p)) ++p;
        if (p == digits) {
            p = s;
            return fail();
        }
        unsigned long long mag = 0;
        auto r = std::from_chars(digits, p, mag);
        if (r.ec != std::errc()) return fail();
        long long v;
        if (neg) {
            if (mag > 9223372036854775808ull) return fail();
            v = mag == 9223372036854775808ull ? INT64_MIN : -static_cast<long long>(mag);
        } else {
            if (mag > static_cast<unsigned long long>(INT64_MAX)) return fail();
            v = static_cast<long long>(mag);
        }
        if (v < lo || v > hi) return fail();
        out = v;
        return true;
    }

    bool i32(int32_t& out) {
        long long v;
        if (!i64(v, INT32_MIN, INT32_MAX)) return false;
        out = static_cast<int32_t>(v);
        return true;
    }

    // A whole number held to [lo, hi]; numbers beyond 32 bits cannot be read.
    bool i32_in(int32_t& out, int32_t lo, int32_t hi) {
        int32_t v;
        if (!i32(v)) return false;
        out = v < lo ? lo : (v > hi ? hi : v);
        return true;
    }

    bool u32(uint32_t& out) {
        long long v;
        if (!i64(v, 0, UINT32_MAX)) return false;
        out = static_cast<uint32_t>(v);
        return true;
    }

    bool u64(uint64_t& out) {
        long long v;
        if (!i64(v, 0, INT64_MAX)) return false;
        out = static_cast<uint64_t>(v);
        return true;
    }

    bool flag(bool& out) {
        int32_t v;
        if (!i32(v)) return false;
        out = v != 0;
        return true;
    }

    // A flag as the writer puts it: the word 0 or 1 and nothing else. Any other word (-1, 2, 1e12)
    // cannot be read, for the records whose flag the load trusts over working it out itself.
    bool bit(bool& out) {
        std::string_view w;
        if (!word_view(w)) return false;
        if (w != "0" && w != "1") return fail();
        out = w == "1";
        return true;
    }

    // A decimal floating-point number: sign, digits with an optional point, optional exponent.
    // "inf", "infinity" and numbers beyond the double range give an infinity of their sign, and
    // "nan" a NaN (any letter case); the caller brings them into range.
    bool f64_any(double& out) {
        if (!ok) return false;
        skip_space();
        const char* s = p;
        const char* q = p;
        if (q < end && (*q == '+' || *q == '-')) ++q;
        const bool neg = q > p && *p == '-';
        const char* word_end = q;
        while (word_end < end && !text::is_space(*word_end)) ++word_end;
        const std::string_view word(q, static_cast<size_t>(word_end - q));
        if (text::equal_ci(word, "inf") || text::equal_ci(word, "infinity") || text::equal_ci(word, "nan")) {
            p = word_end;
            out = text::equal_ci(word, "nan") ? std::nan("") : (neg ? -HUGE_VAL : HUGE_VAL);
            return true;
        }
        const char* mant = q;
        int digits = 0;
        while (q < end && text::is_digit(*q)) ++q, ++digits;
        if (q < end && *q == '.') {
            ++q;
            while (q < end && text::is_digit(*q)) ++q, ++digits;
        }
        if (digits == 0) return fail();
        if (q < end && (*q == 'e' || *q == 'E')) {
            const char* e = q + 1;
            if (e < end && (*e == '+' || *e == '-')) ++e;
            if (e < end && text::is_digit(*e)) {
                while (e < end && text::is_digit(*e)) ++e;
                q = e;
            }
        }
        double v = 0;
        auto r = std::from_chars(mant, q, v);
        if (r.ec == std::errc::result_out_of_range) {
            // Too large gives an infinity; too small to tell from zero (a negative exponent) zero.
            const std::string_view number(mant, static_cast<size_t>(q - mant));
            const size_t e = number.find_first_of("eE");
            v = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-' ? 0.0 : HUGE_VAL;
        } else if (r.ec != std::errc() || r.ptr != q) {
            p = s;
            return fail();
        }
        p = q;
        out = neg ? -v : v;
        return true;
    }

    // A number held to [lo, hi] (both finite), so that no value read back can carry the
    // simulation to an infinity; a NaN leaves the target as it was and reading goes on.
    bool f64_in(double& out, double lo, double hi) {
        double v;
        if (!f64_any(v)) return false;
        if (std::isnan(v)) return true;
        out = v < lo ? lo : (v > hi ? hi : v);
        return true;
    }

    bool f32_in(float& out, float lo, float hi) {
        double v = out;
        if (!f64_in(v, lo, hi)) return false;
        out = static_cast<float>(v);
        return true;
    }

    // The text that ends a record: after the one separator that follows the last field (TAB as
    // the writer puts it, or a space), the rest of the line exactly as it stands.
    std::string_view rest_after_separator() {
        if (p < end && (*p == '\t' || *p == ' ')) ++p;
        return std::string_view(p, static_cast<size_t>(end - p));
    }
};

// ---- 4. Ranges of the values read back ----

// Wide enough for every value the game makes, narrow enough that no product of them in an hour
// of simulation overflows.
inline constexpr float kPositionLimit = kMapBoundTiles;   // tiles from the origin
inline constexpr float kAmountLimit = 1.0e12f;         // stocks, buffers, consignments, totals
inline constexpr double kTotalLimit = 1.0e15;          // the ledger's running totals
inline constexpr float kBodyLimit = 10000.0f;          // a colonist's body values and percentages
inline constexpr float kTemperatureLimit = 1000.0f;    // degrees
inline constexpr float kFactorLimit = 1000.0f;         // a route's capacity factor
inline constexpr float kThresholdLimit = 1.0e12f;      // rule and breaker thresholds
inline constexpr float kSurveyRadiusLimit = 100.0f;    // tiles
inline constexpr int32_t kCounterLimit = 1000000000;   // the clock, death and birth counts, tiles mapped
inline constexpr int32_t kCrewTargetLimit = 100000;

}  // namespace colony::save_detail
