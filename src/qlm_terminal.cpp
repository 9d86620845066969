// The field terminal's core: construction, the scrollback, running a typed line, the tokenizer and the verb dispatch.
#include "qlm_terminal.h"

#include <algorithm>
#include <cstring>

#include "text_util.h"
#include "world.h"

namespace colony {

// ---- construction and the scrollback ----

QLMTerminal::QLMTerminal() {
    // The greeting goes through print, so a new console starts with two scrollback lines and
    // scroll_to_bottom set; world stays null until init.
    print("QLM-1872 EXPEDITION TELEMETRY CONSOLE READY.", QLMColor::Header);
    print("Type 'help' for command directory, or 'status' for expedition vitals.", QLMColor::Normal);
}

QLMTerminal::~QLMTerminal() = default;

// The world is only pointed at, never owned; the screen is copied in by assignment, and a default
// TerminalScreen means no screen.
void QLMTerminal::init(ColonyWorld* w, const TerminalScreen& s) {
    world = w;
    screen = s;
}

void QLMTerminal::print(const std::string& text, QLMColor color) {
    // Each call adds one line and drops at most one, so the deque never holds more than
    // kTerminalLogLines; at 600 lines the 601st print pushes out the oldest.
    log.push_back(QLMLogLine{text, color});
    if (log.size() > kTerminalLogLines) log.pop_front();
    scroll_to_bottom = true;
}

void QLMTerminal::print_success(const std::string& text) { print("[OK] " + text, QLMColor::Success); }

void QLMTerminal::print_error(const std::string& text) { print("[ERR] " + text, QLMColor::Error); }

void QLMTerminal::print_telemetry(const std::string& text) { print(text, QLMColor::Telemetry); }

// Only the scrollback is emptied; the typed history and the browse position stay.
void QLMTerminal::clear() { log.clear(); }

// ---- running a typed line ----

void QLMTerminal::execute(std::string_view line) {
    std::string_view typed = text::trim(line);
    // A blank or all-space line is neither echoed nor kept in history.
    if (typed.empty()) return;
    print("> " + std::string(typed), QLMColor::Command);
    history.emplace_back(typed);
    // History is capped at kTerminalHistoryLines by dropping its oldest entry; resetting
    // history_pos makes the next browse start from the newest line.
    if (history.size() > kTerminalHistoryLines) history.erase(history.begin());
    history_pos = -1;

    // A whole line that names an alias runs the alias's text, once: the text is not looked up
    // again, so an alias naming itself or another alias cannot loop.
    std::string to_run(typed);
    // The whole trimmed line is the lookup key, so a line with arguments after an alias name runs
    // as typed.
    if (world) {
        auto it = world->aliases.find(to_run);
        if (it != world->aliases.end()) to_run = it->second;
    }

    // ";" and "&&" only separate commands: every piece runs, whatever the one before it did.
    // The next of each separator is looked for again only once the walk has passed it, so a
    // line is scanned once however many pieces it has.
    const std::string_view rest(to_run);
    size_t p = 0;
    size_t semi = rest.find(';');
    size_t amp = rest.find("&&");
    while (p < rest.size()) {
        // Example "a;b&&c": semi=1, amp=3; the first pass cuts "a" and p becomes 2; semi is now
        // behind p and is searched again (npos), amp=3 cuts "b" and p becomes 5; amp is then npos
        // and the rest, "c", is the last piece.
        if (semi != std::string_view::npos && semi < p) semi = rest.find(';', p);
        if (amp != std::string_view::npos && amp < p) amp = rest.find("&&", p);
        std::string_view piece;
        if (semi == std::string_view::npos && amp == std::string_view::npos) {
            piece = rest.substr(p);
            p = rest.size();
        } else {
            // npos is the largest size_t, so min picks whichever separator exists and comes first.
            const size_t cut = std::min(semi, amp);
            piece = rest.substr(p, cut - p);
            p = cut + (cut == semi ? 1 : 2);
        }
        piece = text::trim(piece);
        // Empty pieces, as between ";;", are skipped; a piece's result does not stop the pieces
        // after it.
        if (!piece.empty()) exec_single_command(piece);
    }
}

// ---- the tokenizer ----

namespace {

// Needs two characters left at i; a lone last character is never a pair.
bool is_pair_token(std::string_view s, size_t i) {
    if (i + 1 >= s.size()) return false;
    std::string_view two = s.substr(i, 2);
    return two == "->" || two == "=>" || two == "--" || two == "&&";
}

// A word ends before white space, a quote, ":" or ";", or where "->" or "&&" begins.
bool ends_word(std::string_view s, size_t i) {
    // "=>" and "--" do not end a word, so "a--b" stays one word while "a->b" gives "a", "->", "b".
    char c = s[i];
    if (text::is_space(c) || c == '"' || c == '\'' || c == ':' || c == ';') return true;
    if (i + 1 < s.size()) {
        std::string_view two = s.substr(i, 2);
        if (two == "->" || two == "&&") return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> QLMTerminal::tokenize(std::string_view s) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (true) {
        while (i < s.size() && text::is_space(s[i])) ++i;
        if (i >= s.size()) break;
        // Pairs are tried first, so "->" is never split into "-" and a word.
        if (is_pair_token(s, i)) {
            tokens.emplace_back(s.substr(i, 2));
            i += 2;
            continue;
        }
        char c = s[i];
        if (c == ':' || c == ';') {
            tokens.emplace_back(1, c);
            ++i;
            continue;
        }
        if (c == '"' || c == '\'') {
            size_t close = s.find(c, i + 1);
            // An unclosed quote takes the rest of the line as one token; an empty "" gives an
            // empty token.
            if (close == std::string_view::npos) {
                tokens.emplace_back(s.substr(i + 1));
                i = s.size();
            } else {
                tokens.emplace_back(s.substr(i + 1, close - i - 1));
                i = close + 1;
            }
            continue;
        }
        size_t start = i;
        // The first character is always taken, so each pass advances i and the loop ends.
        ++i;
        while (i < s.size() && !ends_word(s, i)) ++i;
        tokens.emplace_back(s.substr(start, i - start));
    }
    return tokens;
}

// ---- the verb dispatch ----

bool QLMTerminal::exec_single_command(std::string_view command) {
    std::vector<std::string> tokens = tokenize(command);
    if (tokens.empty()) return true;
    // Only the verb is lowercased and loses one leading "/" ("/ST" runs status); the arguments
    // keep their case.
    std::string verb = text::to_lower(tokens[0]);
    if (!verb.empty() && verb[0] == '/') verb.erase(0, 1);
    const std::vector<std::string> args(tokens.begin() + 1, tokens.end());

    using Handler = void (QLMTerminal::*)(const std::vector<std::string>&);
    struct Row {
        // Unused slots of the four are null pointers, which is why the match below checks word
        // first.
        const char* words[4];
        Handler handler;
    };
    static const Row kTable[] = {
        {{"p", "probe"}, &QLMTerminal::cmd_probe},
        {{"st", "stat", "status"}, &QLMTerminal::cmd_status},
        {{"route", "r"}, &QLMTerminal::cmd_route},
        {{"sever", "cut", "unroute"}, &QLMTerminal::cmd_sever},
        {{"isolate", "iso"}, &QLMTerminal::cmd_isolate},
        {{"scout", "sc"}, &QLMTerminal::cmd_scout},
        {{"rename", "name"}, &QLMTerminal::cmd_rename},
        {{"valve"}, &QLMTerminal::cmd_valve},
        {{"cam"}, &QLMTerminal::cmd_cam},
        {{"theme"}, &QLMTerminal::cmd_theme},
        {{"shot"}, &QLMTerminal::cmd_shot},
        {{"help", "?"}, &QLMTerminal::cmd_help},
        {{"alias"}, &QLMTerminal::cmd_alias},
        {{"unalias"}, &QLMTerminal::cmd_unalias},
        {{"when", "watch", "rule", "rules"}, &QLMTerminal::cmd_when},
        {{"unrule", "delrule"}, &QLMTerminal::cmd_unrule},
        {{"decree", "protocol"}, &QLMTerminal::cmd_decree},
    };
    // Rows are searched in order and the first matching word wins.
    for (const Row& row : kTable) {
        for (const char* word : row.words) {
            if (word && verb == word) {
                (this->*row.handler)(args);
                return true;
            }
        }
    }
    // These verbs ignore any arguments.
    if (verb == "clear" || verb == "cls") {
        clear();
        return true;
    }
    if (verb == "max" || verb == "fullscreen") {
        open_fullscreen();
        return true;
    }
    if (verb == "min" || verb == "restore") {
        close_fullscreen();
        return true;
    }
    // The verb is echoed as typed, not lowercased.
    print_error("Unknown verb '" + tokens[0] + "'. Type 'help' for available commands.");
    // false only for an unknown verb; a handler that prints its own error still counts as run.
    return false;
}

}  // namespace colony
