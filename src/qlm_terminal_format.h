// Bounded reply formatting for the console's verbs: printf-style lines cut to a fixed buffer at a UTF-8 boundary, safe whole numbers, and a good's unit after an amount.
#pragma once

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "catalog.h"
#include "text_util.h"

namespace colony::qlm {

// Buffer sizes of the formatted reply lines, terminator included: most lines keep at most 255
// bytes, the probe's pin lines 127.
inline constexpr size_t kLineBytes = 256;
inline constexpr size_t kPinLineBytes = 128;

// printf-style formatting into a buffer of `buffer_bytes` bytes: the text keeps at most
// buffer_bytes - 1 bytes and, when it is longer, is cut before the character that would be split.
// Player text only ever goes in through "%s".
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
inline std::string format_line(size_t buffer_bytes, const char* fmt, ...) {
    char buf[kLineBytes];
    const size_t cap = buffer_bytes < sizeof buf ? buffer_bytes : sizeof buf;
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(buf, cap, fmt, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return std::string();
    }
    if (static_cast<size_t>(n) < cap) {
        va_end(again);
        return std::string(buf, static_cast<size_t>(n));
    }
    // Cut: format the whole text once more and keep the longest prefix that fits and ends on a
    // character boundary (vsnprintf alone would end the line in the middle of a character).
    std::string whole(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(whole.data(), whole.size(), fmt, again);
    va_end(again);
    whole.resize(static_cast<size_t>(n));
    return text::utf8_cut(whole, cap - 1);
}

// A float shown as a whole number: truncated toward zero, held to the int range (not-a-number
// shows 0), so an absurd reserve never overflows the conversion.
inline int32_t whole(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// The unit of a good as the catalog writes it ("kg", "l", "ea"), with the blank that sets it
// after an amount; nothing for a pin or a store without a good (a signal carries no amount).
inline std::string unit_after(const Catalog& catalog, int32_t good) {
    if (good < 0 || static_cast<size_t>(good) >= catalog.goods.size()) return std::string();
    const std::string& unit = catalog.goods[static_cast<size_t>(good)].unit;
    return unit.empty() ? std::string() : " " + unit;
}

}  // namespace colony::qlm
