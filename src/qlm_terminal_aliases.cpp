// The terminal's aliases: alias lists or defines a name that stands for a command line, unalias removes one.
#include "qlm_terminal.h"

#include <string>

#include "text_util.h"
#include "world.h"

namespace colony {

namespace {

// An alias text keeps at most what the input line can hold, so the line it stands for could have
// been typed; a longer text (built by a rule or read from a save) is cut at a character boundary.
constexpr size_t kAliasTextMaxBytes = kTerminalInputBytes - 1;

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
        w.aliases[args[0]] = text::utf8_cut(args[2], kAliasTextMaxBytes);
        print_success("Alias '" + args[0] + "' registered.");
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
