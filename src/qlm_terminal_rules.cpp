// The terminal's reactive rules: when arms or lists rules, unrule removes them, tick_hour evaluates them after every paced game hour.
#include "qlm_terminal.h"

// Sections:
//   1. reading a threshold, the comparisons, the reply texts
//   2. the walk in progress (how the list verbs keep an hour's evaluation in its place)
//   3. when (list, arm)
//   4. unrule
//   5. tick_hour (the hourly evaluation)

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>

#include "qlm_terminal_format.h"
#include "text_util.h"
#include "world.h"
#include "world_limits.h"

namespace colony {

namespace {

// ---- 1. reading a threshold, the comparisons, the reply texts ----

// A threshold read from the start of its word. No number, a value beyond the float range, and
// infinity or not-a-number are refused; so is a value too small to hold (a nonzero number that
// would be stored as 0 or lose its precision), which the C library reports as a range error.
std::optional<float> read_threshold(std::string_view word) {
    std::optional<float> value = text::parse_leading_float(word);
    if (!value || std::isnormal(*value)) return value;
    if (*value != 0.0f) return std::nullopt;  // subnormal: underflowed
    // A zero from a mantissa with a nonzero digit ("1e-50") underflowed too.
    size_t i = 0;
    while (i < word.size() && text::is_space(word[i])) ++i;
    while (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
    for (; i < word.size() && (text::is_digit(word[i]) || word[i] == '.'); ++i) {
        if (word[i] >= '1' && word[i] <= '9') return std::nullopt;
    }
    return value;
}

// Whether `v op t` holds. Only the six comparisons can hold; not-a-number never compares.
bool condition_holds(const std::string& op, float v, float t) {
    if (std::isnan(v) || std::isnan(t)) return false;
    if (op == "<") return v < t;
    if (op == ">") return v > t;
    if (op == "<=") return v <= t;
    if (op == ">=") return v >= t;
    if (op == "==") return std::fabs(v - t) < 0.01f;
    if (op == "!=") return std::fabs(v - t) >= 0.01f;
    return false;
}

// A threshold as the arming and trip lines show it: cut toward zero, held to the int range.
std::string threshold_text(float t) { return std::to_string(qlm::whole(t)); }

// The bytes of every rule's words and command together, as a save file holds them.
uint64_t rule_text_bytes(const ColonyWorld& w) {
    uint64_t n = 0;
    for (const PersistentRule& r : w.rules) n += r.property.size() + r.op.size() + r.command.size();
    return n;
}

// Whether a word can stand in the middle of a save file's record as it is: not empty, no blank.
bool is_one_word(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (text::is_space(c)) return false;
    return true;
}

// Why a rule with these words and command cannot be armed (what the loader would refuse of the
// save that held it); empty when it can.
std::string arming_refusal(const ColonyWorld& w, const std::string& property, const std::string& op,
                           const std::string& command) {
    using namespace save_limits;
    if (w.rules.size() >= max_of(Kind::RULE)) return "Cannot arm rule: " + at_most_text(Kind::RULE) + ".";
    if (!is_one_word(property) || !is_one_word(op))
        return "Cannot arm rule: its property and comparison must each be one word without blanks.";
    const uint64_t bytes = property.size() + op.size() + command.size();
    if (bytes > kMaxRecordTextBytes)
        return "Cannot arm rule: its text holds " + std::to_string(bytes) + " bytes, a save line at most " +
               std::to_string(kMaxRecordTextBytes) + ".";
    if (rule_text_bytes(w) + bytes > kMaxRuleTextBytes)
        return std::string("Cannot arm rule: the rules' texts together would pass ") + kMaxRuleTextBytesText +
               ", the most a save file may hold.";
    return {};
}

// ---- 2. the walk in progress ----
// A fired command may change the rule list: "when" appends a rule and "unrule" erases one or all.
// The walk covers the rules that stood when the hour's evaluation began: a rule armed on the way
// is first evaluated in the next hour, so rules that arm rules add one generation an hour instead
// of a chain without end within one. Positions are the only identity a rule has (numbers repeat),
// so the walk follows every change the list verbs make: each erasure is reported here, which
// moves the walk's next position, its end and the position of the rule whose command is running
// down with the list. The walk thus evaluates each rule at most once, skips none, and disables the
// very rule that fired. A change it was not told of (the list's length is not what it expects)
// ends the walk for this hour rather than guess.

constexpr size_t kNone = static_cast<size_t>(-1);

struct RuleWalk {
    const ColonyWorld* world = nullptr;
    size_t next = 0;        // position of the next rule to evaluate
    size_t stop = 0;        // the end of the rules that stood when the walk began
    size_t firing = kNone;  // position of the rule whose command runs; kNone when none or erased
    size_t expected = 0;    // the list's length after the changes reported so far
    RuleWalk* outer = nullptr;
};

RuleWalk* g_walk = nullptr;  // the innermost walk in progress (main thread only)

// The walk over this world's list, if one is under way.
RuleWalk* walk_of(const ColonyWorld& w) {
    for (RuleWalk* k = g_walk; k; k = k->outer)
        if (k->world == &w) return k;
    return nullptr;
}

void note_armed(const ColonyWorld& w) {
    if (RuleWalk* k = walk_of(w)) ++k->expected;
}

void note_erased(const ColonyWorld& w, size_t pos) {
    RuleWalk* k = walk_of(w);
    if (!k) return;
    if (pos < k->next) --k->next;
    if (pos < k->stop) --k->stop;
    if (k->firing != kNone) {
        if (pos == k->firing) k->firing = kNone;
        else if (pos < k->firing) --k->firing;
    }
    if (k->expected > 0) --k->expected;
}

void note_cleared(const ColonyWorld& w) {
    if (RuleWalk* k = walk_of(w)) {
        k->next = 0;
        k->stop = 0;
        k->firing = kNone;
        k->expected = 0;
    }
}

// Registers a walk for its lifetime.
struct ActiveWalk {
    RuleWalk& walk;
    explicit ActiveWalk(RuleWalk& k) : walk(k) {
        walk.outer = g_walk;
        g_walk = &walk;
    }
    ~ActiveWalk() { g_walk = walk.outer; }
    ActiveWalk(const ActiveWalk&) = delete;
    ActiveWalk& operator=(const ActiveWalk&) = delete;
};

}  // namespace

// ---- 3. when ----

void QLMTerminal::cmd_when(const std::vector<std::string>& args) {
    if (!world) return;
    ColonyWorld& w = *world;

    if (args.empty()) {
        print("ACTIVE REACTIVE RULES:", QLMColor::Header);
        if (w.rules.empty()) {
            print("  (No rules active)", QLMColor::Normal);
            return;
        }
        for (const PersistentRule& r : w.rules) {
            print(qlm::format_line(qlm::kLineBytes, "  #%d [%s]: when %s %s %.1f do: %s", r.id,
                                   r.enabled ? "ENABLED" : "PAUSED", r.property.c_str(), r.op.c_str(),
                                   double(r.threshold), r.command.c_str()),
                  QLMColor::Normal);
        }
        return;
    }
    if (args.size() < 5) {
        print_error("Usage: when <prop> <op> <val> do <command>");
        return;
    }

    const std::optional<float> threshold = read_threshold(args[2]);
    if (!threshold) {
        print_error("Threshold value must be a number.");
        return;
    }
    // "do" or ":" (exactly) may stand before the command.
    const size_t start = (args[3] == "do" || args[3] == ":") ? 4 : 3;
    std::string command;
    for (size_t i = start; i < args.size(); ++i) {
        if (!command.empty()) command += ' ';
        command += args[i];
    }

    // Control characters never reach the screen; the rule must fit the save file it goes into.
    const std::string property = text::without_controls(args[0]);
    const std::string op = text::without_controls(args[1]);
    command = text::without_controls(command);
    if (const std::string why = arming_refusal(w, property, op, command); !why.empty()) {
        print_error(why);
        return;
    }

    PersistentRule rule;
    rule.id = static_cast<int32_t>(w.rules.size()) + 1;
    rule.enabled = true;
    rule.property = property;
    rule.op = op;
    rule.threshold = *threshold;
    rule.command = std::move(command);
    rule.last_trip_hour = -1;
    rule.tripped = false;
    const int32_t number = rule.id;
    w.rules.push_back(std::move(rule));
    note_armed(w);
    print_success("Rule #" + std::to_string(number) + " armed: when " + property + " " + op + " " +
                  threshold_text(*threshold) + " (Saved to .col).");
}

// ---- 4. unrule ----

void QLMTerminal::cmd_unrule(const std::vector<std::string>& args) {
    if (!world) return;
    ColonyWorld& w = *world;
    if (args.empty()) {
        print_error("Usage: unrule <id> (or 'unrule all')");
        return;
    }
    if (args[0] == "all" || args[0] == "clear") {
        w.rules.clear();
        note_cleared(w);
        print_success("Cleared all reactive automation rules.");
        return;
    }
    // A word that is no number (or does not fit) counts as 0, which no rule has.
    const int32_t number = text::parse_leading_int(args[0]).value_or(0);
    for (size_t i = 0; i < w.rules.size(); ++i) {
        if (w.rules[i].id != number) continue;
        w.rules.erase(w.rules.begin() + static_cast<std::ptrdiff_t>(i));
        note_erased(w, i);
        print_success("Removed Rule #" + std::to_string(number));
        return;
    }
    print_error("Rule #" + args[0] + " not found.");
}

// ---- 5. tick_hour ----

void QLMTerminal::tick_hour() {
    if (!world || world->rules.empty()) return;
    ColonyWorld& w = *world;

    RuleWalk walk;
    walk.world = &w;
    walk.expected = w.rules.size();
    walk.stop = w.rules.size();
    ActiveWalk active(walk);

    while (walk.next < walk.stop && w.rules.size() == walk.expected) {
        const size_t pos = walk.next++;
        PersistentRule& rule = w.rules[pos];
        if (!rule.enabled) continue;
        const float v = w.read_property_value(rule.property);
        if (!condition_holds(rule.op, v, rule.threshold)) {
            rule.tripped = false;
            continue;
        }
        if (rule.tripped) continue;

        // Rising edge: latch, report, run. Nothing of the rule is held across its command, which
        // may change the list.
        rule.tripped = true;
        rule.last_trip_hour = w.hours_elapsed;
        const int32_t number = rule.id;
        const std::string command = rule.command;
        print("[RULE #" + std::to_string(number) + " TRIP: " + rule.property + " " + rule.op + " " +
                  threshold_text(rule.threshold) + "] -> " + command,
              QLMColor::Success);

        walk.firing = pos;
        const bool ran = exec_single_command(command);
        const size_t fired = walk.firing;
        walk.firing = kNone;
        if (ran) continue;
        // The verb was not recognised: the rule that fired is disabled, wherever it now stands.
        if (fired != kNone && fired < w.rules.size() && w.rules.size() == walk.expected) {
            w.rules[fired].enabled = false;
            print_error("Rule #" + std::to_string(number) +
                        " automatically disabled due to command execution error.");
        }
    }
}

}  // namespace colony
