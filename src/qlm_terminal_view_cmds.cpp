// The console's view verbs: cam (camera to a grid cell, a site or coordinates), theme, shot and help.
#include "qlm_terminal.h"

#include <cmath>
#include <optional>
#include <string>

#include "terrain.h"
#include "text_util.h"
#include "ui_theme.h"
#include "world.h"

namespace colony {

namespace {

constexpr const char* kCamUsage = "Usage: cam <tile_id | #site_id | x y>";

// How far from the home sector's centre a position can lie and still have a grid reference:
// past the farthest sector the grid names there is no map to look at.
constexpr double kMapExtentTiles = double(GridCoords::SECTOR_LIMIT) * 260.0 + 130.0;

// Non-finite values fail here, and so does anything farther than kMapExtentTiles from the home
// sector's centre on either axis.
bool on_map(double v) { return std::isfinite(v) && std::fabs(v) <= kMapExtentTiles; }

// A coordinate typed for cam, read by the console's number rule.
struct Coordinate {
    bool readable = false;   // the token begins with a number a float can hold
    bool usable = false;     // and that number is a finite position on the map
    float value = 0.0f;
};

// Readable but off the map gives readable true and usable false; the caller answers the two cases
// with different replies.
Coordinate read_coordinate(std::string_view token) {
    Coordinate c;
    const std::optional<float> v = text::read_number(token);
    if (!v) return c;
    c.readable = true;
    c.usable = on_map(double(*v));
    c.value = *v;
    return c;
}

}  // namespace

// Tried in order: a grid reference, then a site identifier, then two numbers. Without a screen
// face every call, even a valid one, gets only the usage line.
void QLMTerminal::cmd_cam(const std::vector<std::string>& args) {
    if (!screen.attached() || args.empty()) {
        print_error(kCamUsage);
        return;
    }

    float x = 0.0f, y = 0.0f;
    GridCoords cell;
    // A token that parses as a cell always wins, even when a site has that identifier too.
    if (GridCoords::parse(args[0], x, y, &cell)) {
        screen.set_camera(x, y);
        print_success("Camera centered on Tile " + cell.to_string() + ".");
        return;
    }

    if (world != nullptr) {
        const int site = world->find_site_by_identifier(args[0]);
        // The index is checked against the site list, so a lookup that returns a number past the
        // end falls through to the coordinate reading.
        if (site >= 0 && site < static_cast<int>(world->sites.size())) {
            const SiteNode& s = world->sites[size_t(site)];
            screen.set_camera(s.x, s.y);
            print_success("Camera centered on Site #" + std::to_string(site + 1) + ".");
            return;
        }
    }

    // A single token that is neither a cell nor a site is refused; it is not read as a number.
    if (args.size() < 2) {
        print_error("Target not recognized.");
        return;
    }
    // The first number is kept even when the second one cannot be read.
    const Coordinate cx = read_coordinate(args[0]);
    // An unreadable token is answered "Target not recognized", while a readable one off the map
    // gets the usage line.
    if (!cx.readable) {
        print_error("Target not recognized.");
        return;
    }
    if (!cx.usable) {
        print_error(kCamUsage);
        return;
    }
    // The current y is read back so that only x moves. For example, "cam 12 abc" leaves the camera
    // at x 12 with its old y and then reports the target as unrecognised.
    float camera_x = 0.0f, camera_y = 0.0f;
    screen.camera(camera_x, camera_y);
    screen.set_camera(cx.value, camera_y);
    const Coordinate cy = read_coordinate(args[1]);
    if (!cy.readable) {
        print_error("Target not recognized.");
        return;
    }
    if (!cy.usable) {
        print_error(kCamUsage);
        return;
    }
    // Reached only when both numbers are usable; x was already set above, so this call moves y as
    // well.
    screen.set_camera(cx.value, cy.value);
    print_success("Camera centered on coordinates.");
}

void QLMTerminal::cmd_theme(const std::vector<std::string>& args) {
    if (!screen.attached() || args.empty()) {
        print_error("Usage: theme <vellum | dark>");
        return;
    }
    // Lowercased first, so "VELLUM" and "Dark" are accepted too.
    const std::string word = text::to_lower(args[0]);
    if (word == "vellum" || word == "paper" || word == "1872") {
        screen.set_theme(UiTheme::Vellum);
        print_success("Theme set to 1872 Survey Vellum.");
    } else if (word == "dark" || word == "industrial") {
        screen.set_theme(UiTheme::Dark);
        print_success("Theme set to Dark EWD Ekistics Control Room.");
    } else {
        print_error("Available themes: 'vellum', 'dark'.");
    }
}

void QLMTerminal::cmd_shot(const std::vector<std::string>& args) {
    // With no face the verb prints nothing at all, unlike cam and theme.
    if (!screen.attached()) return;
    // With no argument it takes the clean map capture. The words are compared exactly, so any
    // other word, including "ui", "MAP" or a typo, takes the full screenshot.
    const std::string kind = args.empty() ? std::string("clean") : args[0];
    if (kind == "map" || kind == "clean") {
        screen.request_clean_map_capture();
        print_success("Capturing pristine Clean Map screenshot (F10)...");
    } else {
        screen.request_screenshot();
        print_success("Capturing full screen screenshot (F12)...");
    }
}

// The arguments are ignored; the listing is the same every time.
void QLMTerminal::cmd_help(const std::vector<std::string>&) {
    static const char* const kDirectory[] = {
        "  status [tgt]    : Expedition vitals, site (#1), tile (V21), or commodity (stk)",
        "  probe <site>    : Detailed pin-by-pin physical buffer diagnostics",
        "  route <A> -> <B>: Establish physical logistics trace between sites/pins",
        "  sever <id>      : Dismantle route and release pin capacities",
        "  isolate <site>  : Emergency disconnect all routes to/from site",
        "  scout <V21>     : Dispatch surveyor team to tile coordinates",
        "  rename <site>   : Set custom callsign name (e.g. rename #1 \"Deep Sump\")",
        "  valve <site>    : Open or shut unit relay gate",
        "  cam <target>    : Center survey camera on tile, site, or coordinates",
        "  theme <name>    : Switch theme: 'vellum' (1872 Vellum) or 'dark' (Industrial)",
        "  shot <clean|ui> : F10 Clean Map or F12 full interface screenshot",
        "  when <c> do <x> : Program persistent reactive rule daemon",
        "  alias <k> = <v> : Define player macro alias",
        "  max / min       : Toggle full-screen terminal command center (F1)",
        "  clear           : Clear console scrollback buffer",
    };
    print("================== QLM-1872 COMMAND DIRECTORY ==================", QLMColor::Header);
    for (const char* line : kDirectory) print(line, QLMColor::Normal);
    // The closing rule is 64 characters wide, the same as the header line above.
    print(std::string(64, '='), QLMColor::Header);
}

}  // namespace colony
