// The terminal's aliases: alias lists or defines a name that stands for a command line, unalias removes one.
#include "qlm_terminal.h"

#include <string>

#include "text_util.h"
#include "world.h"
#include "world_limits.h"

namespace colony {

namespace {

// An alias text keeps at most what the input line can hold, so the line it stands for could have
// been typed; a longer text (built by a rule or read from a save) is cut at a character boundary.
constexpr size_t kAliasTextMaxBytes = kTerminalInputBytes - 1;

// Why an alias of this name and text cannot be registered (what the loader would refuse of the
// save that held it); empty when it can.
std::string alias_refusal(const ColonyWorld& w, const std::string& name, const std::string& text) {
    using namespace save_limits;
    const auto existing = w.aliases.find(name);
    if (existing == w.aliases.end() && w.aliases.size() >= max_of(Kind::ALIAS))
        return "Cannot register alias: " + at_most_text(Kind::ALIAS) + ".";
    bool one_word = !name.empty();
    for (char c : name) one_word = one_word && !text::is_space(c);
    if (!one_word) return "Cannot register alias: its name must be one word without blanks.";
    const uint64_t bytes = name.size() + text.size();
    if (bytes > kMaxRecordTextBytes)
        return "Cannot register alias: its name holds " + std::to_string(name.size()) + " bytes, a save line at most " +
               std::to_string(kMaxRecordTextBytes - text.size()) + ".";
    uint64_t total = bytes;
    for (const auto& [n, t] : w.aliases)
        if (n != name) total += n.size() + t.size();
    if (total > kMaxAliasTextBytes)
        return std::string("Cannot register alias: the aliases' texts together would pass ") + kMaxAliasTextBytesText +
               ", the most a save file may hold.";
    return {};
}

}  // namespace

void QLMTerminal::cmd_alias(const std::vector<std::string>& args) {
    if (!world) return;
    ColonyWorld& w = *world;

    if (args.empty()) {
        print("ACTIVE ALIASES:", QLMColor::Header);
        if (w.aliases.empty()) {
            print("  (No aliases registered)", QLMColor::Normal);
            return;
        }
        // The map's own order; names and texts are shown as stored, nothing escaped.
        for (const auto& [name, text] : w.aliases) print("  alias " + name + " = \"" + text + "\"", QLMColor::Normal);
        return;
    }

    // "=" must be a word of its own; words after the text are ignored.
    if (args.size() >= 3 && args[1] == "=") {
        // Control characters never reach the screen; the alias must fit the save file it goes into.
        const std::string name = text::without_controls(args[0]);
        std::string value = text::utf8_cut(text::without_controls(args[2]), kAliasTextMaxBytes);
        if (const std::string why = alias_refusal(w, name, value); !why.empty()) {
            print_error(why);
            return;
        }
        w.aliases[name] = std::move(value);
        print_success("Alias '" + name + "' registered.");
        return;
    }
    print_error("Usage: alias <name> = \"<commands>\"");
}

void QLMTerminal::cmd_unalias(const std::vector<std::string>& args) {
    if (!world || args.empty()) {
        print_error("Usage: unalias <name>");
        return;
    }
    if (world->aliases.erase(args[0]) > 0)
        print_success("Alias '" + args[0] + "' removed.");
    else
        print_error("Alias '" + args[0] + "' not found.");
}

}  // namespace colony
