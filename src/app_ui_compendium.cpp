// The compendium browser: unit dossiers, the role lexicon over the live catalog, macro buses, design principles, and the greedy word wrap.
#include "app_ui.h"

// Sections:
//   1. word wrap: the wrapped lines of a text, their height, drawing them, wrap_text_to_width
//   2. small drawing helpers (wrapped coloured text, formatted text, same-line tags)
//   3. the header and the tab buttons
//   4. unit dossiers: category buttons, the unit list, the dossier and its flow tables
//   5. role lexicon: filter and search, the clipped role list, the role dossier and its pin tables
//   6. macro buses and design principles
//   7. the in-game window and the content

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "compendium_data.h"
#include "text_util.h"
#include "ui_probe.h"

namespace colony {

namespace {

// ---- 1. word wrap ----

// Where a piece of a long line may end: the break character stays at the end of its piece.
bool is_break_char(char c) { return c == ' ' || c == '-' || c == '.' || c == '/' || c == ':' || c == '_'; }

// The width of [b, e) as the library would draw it on one line in the current font.
float text_width(const char* b, const char* e) { return ImGui::CalcTextSize(b, e).x; }

// Calls emit(begin, end) for every line of the text wrapped to `width`, in order; the wrapped
// text is those lines joined by line feeds. Each line is a range of the original text, so
// measuring and drawing a wrapped text allocates nothing.
template <typename Emit>
void for_each_wrapped_line(const char* text, const char* end, float width, Emit&& emit) {
    // This path covers empty text, a width of 30 pixels or less, and text whose whole width
    // already fits. It still splits at every line feed, so callers get the same per-line ranges
    // that the wrapping path gives them.
    if (text == end || width <= 30.0f || text_width(text, end) <= width) {
        // Unchanged: the text's own lines, a trailing line feed giving a last empty line.
        const char* line = text;
        for (const char* p = text; p < end; ++p) {
            if (*p == '\n') {
                emit(line, p);
                line = p + 1;
            }
        }
        // The last range is emitted even when it is empty. Empty text therefore still yields one
        // empty line, which wrapped_height counts as one line height.
        emit(line, end);
        return;
    }
    const char* line = text;
    // Each source line is handled on its own. The scan finds the line's end at a line feed or at
    // the end of the text, and a line that fits is emitted whole as a single range.
    while (line < end) {
        const char* line_end = line;
        while (line_end < end && *line_end != '\n') ++line_end;
        if (text_width(line, line_end) <= width) {
            emit(line, line_end);
        } else {
            // Greedy fill of pieces; segment and piece are neighbouring ranges of the line, so
            // the segment with the piece appended is [seg_begin, piece end).
            const char* seg_begin = nullptr;
            const char* seg_end = nullptr;
            const char* p = line;
            // Trace for "alpha-beta gamma" where only "alpha-beta " fits. The pieces are "alpha-",
            // "beta " and "gamma". "alpha-" opens the segment and "beta " still fits, so the
            // segment grows. "gamma" overflows, so "alpha-beta " is emitted, trailing space
            // included, and "gamma" opens the next segment.
            while (p < line_end) {
                const char* piece_begin = p;
                while (p < line_end) {
                    if (is_break_char(*p++)) break;
                }
                // The width test runs only once a segment is open. A single piece wider than
                // `width`, such as a long code with no break character, is emitted unbroken on its
                // own line.
                if (seg_begin && text_width(seg_begin, p) > width) {
                    emit(seg_begin, seg_end);
                    seg_begin = piece_begin;
                } else if (!seg_begin) {
                    seg_begin = piece_begin;
                }
                seg_end = p;
            }
            // Flushes the segment still open at the end of the line.
            if (seg_begin) emit(seg_begin, seg_end);
        }
        if (line_end == end) break;
        line = line_end + 1;   // a final line feed adds no empty line
    }
}

// The height of the wrapped text, as the library measures a text of several lines.
float wrapped_height(const char* text, float width) {
    const char* end = text + std::char_traits<char>::length(text);
    int lines = 0;
    bool last_empty = true;
    // Counts the emitted lines and notes whether the last one is empty.
    for_each_wrapped_line(text, end, width, [&](const char* b, const char* e) {
        ++lines;
        last_empty = b == e;
    });
    const float lh = ImGui::GetFontSize();
    float h = float(std::max(lines - 1, 0)) * lh;
    // Trace: "a" gives 1 line, so h starts at 0 and becomes one line height. "a\nb" gives 2 lines,
    // 1 + 1 = 2 heights. "a\n" gives "a" and an empty last line, so it stays at 1 height. Empty
    // text gives one empty line, so h is 0 and becomes 1 height.
    if (!last_empty || h == 0.0f) h += lh;
    return h;
}

// Draws the wrapped text with its top-left corner at `pos`.
void draw_wrapped(ImDrawList* dl, ImVec2 pos, uint32_t colour, const char* text, float width) {
    const char* end = text + std::char_traits<char>::length(text);
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    float y = pos.y;
    // Empty ranges draw nothing but still move y down one font size. This keeps the drawn height
    // equal to the one wrapped_height reports.
    for_each_wrapped_line(text, end, width, [&](const char* b, const char* e) {
        if (b != e) dl->AddText(font, size, ImVec2(pos.x, y), colour, b, e);
        y += size;
    });
}

// ---- 2. small drawing helpers ----

std::string strf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Formats into a 512-byte stack buffer first. Only a result of 512 bytes or more takes a second
// pass into a heap string of exactly the reported size. A negative result from vsnprintf gives an
// empty string.
std::string strf(const char* fmt, ...) {
    char small[512];
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(small, sizeof small, fmt, args);
    va_end(args);
    if (n < 0) return std::string();
    // Example: a 600-character result makes n = 600, which is not below 512. So a 601-byte string
    // is filled and then cut back to 600.
    if (size_t(n) < sizeof small) return std::string(small, size_t(n));
    std::string out(size_t(n) + 1, '\0');
    // The first vsnprintf used up `args`, so the list is started again before the second pass.
    va_start(args, fmt);
    std::vsnprintf(out.data(), out.size(), fmt, args);
    va_end(args);
    // Drops the extra byte that only held vsnprintf's terminator.
    out.resize(size_t(n));
    return out;
}

// Formats into a fixed label buffer; a text longer than the buffer is cut at a character boundary.
template <size_t N>
void format_label(char (&buf)[N], const char* fmt, ...) __attribute__((format(printf, 2, 3)));
template <size_t N>
void format_label(char (&buf)[N], const char* fmt, ...) {
    // Formats into a 1024-byte scratch buffer first, then copies into the caller's N-byte label. A
    // formatting error leaves an empty label.
    char wide[1024];
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(wide, sizeof wide, fmt, args);
    va_end(args);
    if (n < 0) wide[0] = '\0';
    text::utf8_copy_to_buffer(buf, N, wide);
}

// The theme's disabled-text colour, used for secondary lines and for the notes shown when a list
// is empty.
ImVec4 dimmed() { return ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled); }

// The text wrapped to `width` in a colour.
void wrapped_text(const std::string& text, const ImVec4& colour, float width) {
    // Wrapping happens here, into a string with line feeds, so the library draws the lines as
    // given. TextUnformatted with an explicit end draws '%' literally.
    const std::string w = wrap_text_to_width(text, width);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(w.data(), w.data() + w.size());
    ImGui::PopStyleColor();
}

// The text wrapped to the available width.
void wrapped_text(const std::string& text, const ImVec4& colour) {
    wrapped_text(text, colour, ImGui::GetContentRegionAvail().x);
}

// Puts the next item on the line of the last one when a text of that width still fits there.
void same_line_if_fits(const char* text, float spacing) {
    // Both edges are in screen coordinates. Example: the last item ends at x = 900, spacing is 8
    // and the tag is 70 wide. The tag ends at 978 and stays on the line only if the content
    // region's right edge is at 978 or beyond.
    const float after_last = ImGui::GetItemRectMax().x + spacing;
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    if (after_last + ImGui::CalcTextSize(text).x <= right) ImGui::SameLine(0.0f, spacing);
}

// A button drawn as the current choice: its colour `colour` at 0.35 and its text in `colour`.
bool choice_button(const char* label, bool current, const ImVec4& colour, bool small) {
    if (current) {
        // The current choice gets the accent colour as its background at 35% of that colour's
        // alpha (alpha 1.0 becomes 0.35), with the accent colour itself as its text.
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(colour.x, colour.y, colour.z, colour.w * 0.35f));
        ImGui::PushStyleColor(ImGuiCol_Text, colour);
    }
    const bool pressed = small ? ImGui::SmallButton(label) : ImGui::Button(label);
    // Pops the two colours only when they were pushed, so the style stack stays balanced for
    // buttons that are not the current choice.
    if (current) ImGui::PopStyleColor(2);
    return pressed;
}

// The height of a bordered page region: what is left of the window, less 4 pixels.
float page_height() { return std::max(ImGui::GetContentRegionAvail().y - 4.0f, 1.0f); }

// Shared by the flow tables and the pin tables: resizable columns, striped rows and all borders.
constexpr ImGuiTableFlags kTableFlags = ImGuiTableFlags_Resizable | ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders;

void setup_table_columns(const char* const headers[4], const float weights[4]) {
    // Stretch weights are relative shares of the width. The flow weights sum to 1.0, so the fourth
    // flow column takes 34% of the table.
    for (int c = 0; c < 4; ++c) ImGui::TableSetupColumn(headers[c], ImGuiTableColumnFlags_WidthStretch, weights[c]);
    ImGui::TableHeadersRow();
}

// ---- 3. the header and the tab buttons ----

constexpr const char* kCompendiumTitle = "ORDNANCE COMPENDIUM // MASTER CATALOG & FIELD CANON";

// The tab's position in this array is the value stored in compendium_tab when its button is
// pressed.
constexpr const char* kTabLabels[4] = {"UNIT DOSSIERS (24)", "ROLE LEXICON (1,684)", "16 MACRO SYSTEM BUSES",
                                       "5 DESIGN PRINCIPLES"};

void content_header(ControlRoomUI& ui, const ThemePalette& pal, float fs) {
    // The right edge is measured before the title moves the cursor, in the same window-local
    // coordinates that GetCursorPosX uses.
    const float right = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x;
    ImGui::TextColored(pal.text_accent, "%s", kCompendiumTitle);
    ImGui::SameLine();
    // Places [X] 4.5 font sizes in from the right edge. At a font size of 16 that is 72 pixels. If
    // the title already reaches past that point, the button follows with default spacing instead.
    if (right - 4.5f * fs > ImGui::GetCursorPosX()) ImGui::SameLine(right - 4.5f * fs);
    if (ImGui::SmallButton("[X]")) {
        // Closing clears the menu page as well as hiding the compendium window.
        ui.show_menu_page(MenuPage::None);
        ui.show_compendium_window(false);
    }
    ui_probe::note("compendium_close");
    ImGui::Separator();
    // Draws the four tab buttons on one row, 6 pixels apart. The current tab is highlighted in the
    // accent colour.
    for (int t = 0; t < 4; ++t) {
        if (t > 0) ImGui::SameLine(0.0f, 6.0f);
        if (choice_button(kTabLabels[t], ui.compendium_tab == t, pal.text_accent, false)) ui.compendium_tab = t;
        ui_probe::note("compendium_tab", t);
    }
    ImGui::Spacing();
}

// ---- 4. unit dossiers ----

struct UnitCategory {
    const char* label;
    const char* group_key;   // null: every unit
};

// compendium_category indexes this table. unit_dossiers_page resets any value outside 0..5 to 0
// before unit_list reads it.
constexpr UnitCategory kUnitCategories[6] = {
    {"ALL (24)", nullptr},           {"SUBSTRATE", "SUBSTRATE"}, {"INDUSTRY", "INDUSTRY"},
    {"RESIDENTIAL", "RESIDENTIAL"}, {"SOMATIC/WASTE", "SOMATIC_WASTE"}, {"COMMAND", "PERIMETER_COMMAND"},
};

// Column headers for a unit's inputs, paired with kFlowWeights. kOutputHeaders below does the same
// for outputs.
const char* const kInputHeaders[4] = {"Source Node", "Rate / Medium", "Commodity Flow", "Operational Function & Purpose"};
const char* const kOutputHeaders[4] = {"Recipient Node", "Rate / Medium", "Product Delivery",
                                       "Operational Usage & Disposal"};
const float kFlowWeights[4] = {0.26f, 0.16f, 0.24f, 0.34f};

void flow_table(const char* id, const std::vector<CompendiumFlow>& flows, const char* const headers[4],
                const ImVec4& peer_colour, const ImVec4& text_colour) {
    // When BeginTable returns false the table is skipped entirely, and EndTable must not be
    // called.
    if (!ImGui::BeginTable(id, 4, kTableFlags)) return;
    setup_table_columns(headers, kFlowWeights);
    for (size_t k = 0; k < flows.size(); ++k) {
        const CompendiumFlow& f = flows[k];
        // A per-row ID scope keeps widget IDs in different rows apart.
        ImGui::PushID(static_cast<int>(k));
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        // The first and third columns wrap 4 pixels short of the cell. The fourth column wraps to
        // the full width left in its cell.
        wrapped_text(f.peer_node, peer_colour, ImGui::GetContentRegionAvail().x - 4.0f);
        ImGui::TableSetColumnIndex(1);
        // Rate on one line and medium in parentheses on the next, with no wrapping.
        ImGui::Text("%s\n(%s)", f.rate.c_str(), f.medium.c_str());
        ImGui::TableSetColumnIndex(2);
        wrapped_text(f.commodity, text_colour, ImGui::GetContentRegionAvail().x - 4.0f);
        ImGui::TableSetColumnIndex(3);
        wrapped_text(f.purpose, text_colour);
        ImGui::PopID();
    }
    ImGui::EndTable();
}

// A bullet with a wrapped text beside it; the text's later lines stay under its first.
void bullet_wrapped(const std::string& text, const ImVec4& colour) {
    ImGui::Bullet();
    wrapped_text(text, colour);
}

void unit_dossier(const UnitCompendiumEntry& u, const ThemePalette& pal, float fs) {
    // Unit name in the accent colour, with its title disabled on the same line.
    ImGui::TextColored(pal.text_accent, "%s", u.unit_name.c_str());
    ImGui::SameLine();
    ImGui::TextDisabled("| %s", u.title.c_str());
    wrapped_text("CIRCUIT ANALOGY: " + u.circuit_analogy, pal.text_info);
    // Workforce and role count are cast to int to match the %d conversions.
    wrapped_text(strf("CATEGORY: %s | WORKFORCE: %d convicts (%d atomic roles) | FOOTPRINT: %s", u.category.c_str(),
                      static_cast<int>(u.workforce), static_cast<int>(u.atomic_role_count), u.footprint.c_str()),
                 dimmed());
    ImGui::Separator();

    // All six sections start expanded. The library keeps each header's open state from then on.
    const ImGuiTreeNodeFlags open = ImGuiTreeNodeFlags_DefaultOpen;
    if (ImGui::CollapsingHeader("1. OPERATIONAL PURPOSE & LABOUR REALITY", open)) {
        wrapped_text(u.operational_purpose, pal.text);
    }
    if (ImGui::CollapsingHeader("2. CARTOGRAPHIC SITING & TERRAIN AFFINITIES", open)) {
        bullet_wrapped("Topographic Anchor: " + u.topographic_anchor, pal.text);
        bullet_wrapped("Elevation Guideline: " + u.elevation_guideline, pal.text);
        bullet_wrapped("Placement Strategy: " + u.placement_strategy, pal.text);
        bullet_wrapped("Commute Sensitivity: " + u.commute_sensitivity, pal.text);
    }
    if (ImGui::CollapsingHeader("3. UPSTREAM INBOUND INPUTS (SUPPLIES & SIGNALS)", open)) {
        // An empty flow list shows a fixed note in place of the table. Outputs below do the same.
        if (u.inputs.empty()) {
            wrapped_text("Natural environmental genesis unit; receives natural ambient inputs.", dimmed());
        } else {
            flow_table("##InInputsTable", u.inputs, kInputHeaders, pal.text_info, pal.text);
        }
    }
    if (ImGui::CollapsingHeader("4. DOWNSTREAM OUTBOUND OUTPUTS (PRODUCTS & BYPRODUCTS)", open)) {
        if (u.outputs.empty()) {
            wrapped_text("Terminal command / sink unit; discharges into administrative logs.", dimmed());
        } else {
            flow_table("##OutOutputsTable", u.outputs, kOutputHeaders, pal.text_good, pal.text);
        }
    }
    if (ImGui::CollapsingHeader("5. HUMAN BOOLEAN LOGIC GATES", open)) {
        if (u.logic_gates.empty()) {
            // With no gates only the note is shown, and the loop below draws nothing.
            wrapped_text("Linear flow governed by master clock cadence.", dimmed());
        }
        for (size_t g = 0; g < u.logic_gates.size(); ++g) {
            const CompendiumLogicGate& gate = u.logic_gates[g];
            ImGui::PushID(static_cast<int>(g));
            ImGui::Bullet();
            ImGui::TextColored(pal.text_accent, "[%s]", gate.gate_type.c_str());
            ImGui::SameLine();
            ImGui::TextColored(pal.text, "%s", gate.role_name.c_str());
            // The description is indented 1.5 font sizes under its gate line. Unindent restores
            // the cursor for the next gate.
            ImGui::Indent(1.5f * fs);
            wrapped_text(gate.description, pal.text);
            ImGui::Unindent(1.5f * fs);
            ImGui::PopID();
        }
    }
    if (ImGui::CollapsingHeader("6. OPTIMAL WIRING TOPOLOGY & BEST PRACTICES", open)) {
        wrapped_text(u.wiring_topology, pal.text);
    }
}

void unit_list(ControlRoomUI& ui, const std::vector<UnitCompendiumEntry>& units, const ThemePalette& pal, float fh,
               float height) {
    // A bordered child 280 pixels wide. Its height comes from unit_dossiers_page, so the list and
    // the dossier line up.
    ImGui::BeginChild("##CompendiumUnitList", ImVec2(280.0f, height), true);
    const float w = ImGui::GetContentRegionAvail().x;
    const char* key = kUnitCategories[ui.compendium_category].group_key;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    for (size_t i = 0; i < units.size(); ++i) {
        const UnitCompendiumEntry& u = units[i];
        // Units outside the chosen category are skipped. `i` remains the index into the full list,
        // and that index is what gets selected.
        if (key && u.group_key != key) continue;
        char label[160];
        format_label(label, "%s (%d)", u.unit_name.c_str(), static_cast<int>(u.workforce));
        // The row is the wrapped label plus 4 pixels above and below, but at least 1.4 frame
        // heights. Example: one 13-pixel line gives 21. With a frame height of 19 the minimum is
        // 26.6, so the row is 26.6 pixels tall.
        const float row_h = std::max(wrapped_height(label, w - 16.0f) + 8.0f, 1.4f * fh);
        const bool selected = ui.compendium_unit == static_cast<int32_t>(i);
        ImGui::PushID(static_cast<int>(i));
        const ImVec2 pos = ImGui::GetCursorScreenPos();
        // The Selectable has a hidden "##" label and only provides the row's hit area and
        // highlight. Its text is drawn on top through the draw list, so it can wrap. That is why
        // `pos` is read before the Selectable moves the cursor.
        if (ImGui::Selectable("##u_sel", selected, 0, ImVec2(w, row_h))) ui.compendium_unit = static_cast<int32_t>(i);
        ui_probe::note("unit_row", static_cast<int>(i));
        draw_wrapped(dl, ImVec2(pos.x + 8.0f, pos.y + 4.0f), selected ? pal.accent : pal.ink_strong, label, w - 16.0f);
        // Draw-list calls add no items, so IsItemHovered here still refers to the row's
        // Selectable.
        if (ImGui::IsItemHovered()) {
            ImGui::SetTooltip("%s\n%s\nWorkforce: %d convicts across %d atomic roles", u.title.c_str(),
                              u.circuit_analogy.c_str(), static_cast<int>(u.workforce),
                              static_cast<int>(u.atomic_role_count));
        }
        ImGui::PopID();
    }
    ImGui::EndChild();
}

void unit_dossiers_page(ControlRoomUI& ui, const ThemePalette& pal, float fs, float fh) {
    const std::vector<UnitCompendiumEntry>& units = get_unit_compendium_entries();
    // Resets an out-of-range category to ALL before any table lookup by that index.
    if (ui.compendium_category < 0 || ui.compendium_category > 5) ui.compendium_category = 0;
    for (int c = 0; c < 6; ++c) {
        if (c > 0) ImGui::SameLine();
        if (choice_button(kUnitCategories[c].label, ui.compendium_category == c, pal.text_info, true)) {
            ui.compendium_category = c;
        }
        ui_probe::note("unit_category", c);
    }
    ImGui::Separator();
    // The full width is taken before the list is drawn. Once the list is placed, the remaining
    // space can no longer be measured from the cursor.
    const float full_w = ImGui::GetContentRegionAvail().x;
    const float height = page_height();
    unit_list(ui, units, pal, fh, height);
    // The dossier of the chosen unit stays on display whatever the category lists.
    if (ui.compendium_unit < 0 || ui.compendium_unit >= static_cast<int32_t>(units.size())) return;
    // The dossier sits to the right of the list. It gets the full width less the list's 280 pixels
    // and a 12-pixel gap, and never less than 1 pixel.
    ImGui::SameLine();
    ImGui::BeginChild("##CompendiumUnitDossier", ImVec2(std::max(full_w - 280.0f - 12.0f, 1.0f), height), true);
    unit_dossier(units[size_t(ui.compendium_unit)], pal, fs);
    ImGui::EndChild();
}

// ---- 5. role lexicon ----

constexpr int kRoleUnitOptionCount = 25;

// Entries in the filter combo. Entry i corresponds to kRoleUnitCodes[i], and entry 0 means no unit
// filter.
constexpr const char* kRoleUnitOptions[kRoleUnitOptionCount] = {
    "ALL UNITS (1,684 roles)",
    "01. WATER (90 roles)",
    "02. POWER (74 roles)",
    "03. FOOD_PRODUCTION (102 roles)",
    "04. FOOD_PROCESSING (135 roles)",
    "05. HEALTH (85 roles)",
    "06. ENVIRONMENT (66 roles)",
    "07. WASTE (66 roles)",
    "08. SIGNAL_PROCESSING (55 roles)",
    "09. GOVERNANCE (44 roles)",
    "10. KNOWLEDGE (46 roles)",
    "11. INFRASTRUCTURE (100 roles)",
    "12. ROAD_WORKS (45 roles)",
    "13. PERIMETER_WORKS (47 roles)",
    "14. PERIMETER_PROTECTION (35 roles)",
    "15. EXTRACTION (106 roles)",
    "16. METALWORK (55 roles)",
    "17. CART_WORKS (80 roles)",
    "18. BARRACKS_CONSTRUCTION (42 roles)",
    "19. BED_AND_OUTFITTING (40 roles)",
    "20. SLEEPING_QUARTERS (62 roles)",
    "21. POPULATION (106 roles)",
    "22. DEATH_RECYCLING (63 roles)",
    "23. TEXTILES (82 roles)",
    "24. CLOTHING_AND_FOOTWEAR (58 roles)",
};

// Unit codes parallel to kRoleUnitOptions. Null at index 0 makes RoleFilter accept every unit.
constexpr const char* kRoleUnitCodes[kRoleUnitOptionCount] = {
    nullptr,           "WATER",           "POWER",
    "FOOD_PRODUCTION", "FOOD_PROCESSING", "HEALTH",
    "ENVIRONMENT",     "WASTE",           "SIGNAL_PROCESSING",
    "GOVERNANCE",      "KNOWLEDGE",       "INFRASTRUCTURE",
    "ROAD_WORKS",      "PERIMETER_WORKS", "PERIMETER_PROTECTION",
    "EXTRACTION",      "METALWORK",       "CART_WORKS",
    "BARRACKS_CONSTRUCTION", "BED_AND_OUTFITTING", "SLEEPING_QUARTERS",
    "POPULATION",      "DEATH_RECYCLING", "TEXTILES",
    "CLOTHING_AND_FOOTWEAR",
};

// The filter of one frame: the unit code (null: every unit) and the search text (empty: no test).
struct RoleFilter {
    // Null means any unit. Otherwise a role must have exactly this unit code.
    const char* unit_code;
    // Must not be null, because matches reads its first character. An empty string accepts every
    // role that passes the unit test.
    const char* search;

    // Compares in place: nothing is allocated per role.
    bool matches(const RoleSpec& r) const {
        // The unit comparison runs first, and the search test runs only on roles that pass it.
        if (unit_code && r.unit_code != unit_code) return false;
        if (search[0] == '\0') return true;
        // A role matches when str_contains_ci finds the search text in any one of its title, code,
        // description or section.
        return str_contains_ci(r.title, search) || str_contains_ci(r.code, search) ||
               str_contains_ci(r.description, search) || str_contains_ci(r.section, search);
    }
};

void role_row_label(char (&label)[160], const RoleSpec& r) {
    // A label such as "[<designation>] <title> (4)", where 4 is the crew count.
    format_label(label, "[%s] %s (%d)", r.designation.c_str(), r.title.c_str(), static_cast<int>(r.crew));
}

void role_row(ControlRoomUI& ui, const RoleSpec& r, int32_t index, const char* label, float w, float row_h,
              float wrap_w, const ThemePalette& pal) {
    // `index` is the role's position in the whole catalog, the same value stored in lexicon_role.
    const bool selected = ui.lexicon_role == index;
    ImGui::PushID(static_cast<int>(index));
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    // Same pattern as the unit rows: an unlabelled Selectable sized to the wrapped label, with the
    // text drawn on top through the draw list.
    if (ImGui::Selectable("##role_card", selected, 0, ImVec2(w, row_h))) ui.lexicon_role = index;
    ui_probe::note("role_card", static_cast<int>(index));
    draw_wrapped(ImGui::GetWindowDrawList(), ImVec2(pos.x + 8.0f, pos.y + 4.0f), selected ? pal.accent : pal.ink_strong,
                 label, wrap_w);
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("%s\nUnit: %s | Shift: %s | Spatial: %s\n%s", r.code.c_str(), r.unit_code.c_str(),
                          r.shift.c_str(), r.category.c_str(), r.description.c_str());
    }
    ImGui::PopID();
}

// The rows of every matching role. Every row's wrapped label and height are worked out, so the
// list keeps its exact length and scroll position, but only rows inside the visible part of the
// list are drawn: a hidden row just moves the cursor on by its height.
void role_rows(ControlRoomUI& ui, const Catalog& cat, const RoleFilter& filter, const ThemePalette& pal, float fh) {
    const float w = ImGui::GetContentRegionAvail().x;
    // The label wraps 18 pixels short of the row, which leaves room beside the text's 8-pixel left
    // inset.
    const float wrap_w = w - 18.0f;
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    // The cursor Y and GetScrollY are both window-local content positions, so row tops can be
    // compared with the scrolled view directly.
    const float y0 = ImGui::GetCursorPosY();
    const float view_top = ImGui::GetScrollY();
    const float view_bottom = view_top + ImGui::GetWindowHeight();
    float y = 0.0f;   // top of the next row below y0
    for (size_t i = 0; i < cat.roles.size(); ++i) {
        const RoleSpec& r = cat.roles[i];
        if (!filter.matches(r)) continue;
        char label[160];
        role_row_label(label, r);
        const float row_h = std::max(wrapped_height(label, wrap_w) + 8.0f, 1.4f * fh);
        const float top = y0 + y;
        // Trace: scroll 500 and window height 400 give a view of 500..900. A row at top 480 and 26
        // tall reaches 507, so it is drawn. A row at top 950 starts below 900 and is skipped.
        if (top + row_h + 1.0f >= view_top && top <= view_bottom) {
            // The cursor is moved to the row's own top, because rows skipped above it advanced
            // nothing.
            ImGui::SetCursorPosY(top);
            role_row(ui, r, static_cast<int32_t>(i), label, w, row_h, wrap_w, pal);
        }
        // Drawn or not, every row advances by its height plus the item spacing a drawn row would
        // add.
        y += row_h + spacing;
    }
    // The list reaches down to the bottom of its last row, drawn or not.
    const float end = y0 + y - spacing;
    if (end > ImGui::GetCursorPosY()) {
        ImGui::SetCursorPosY(end);
        // Moving the cursor alone does not count as content. This zero-height Dummy makes the
        // child's scrollable height reach the end of the last row.
        ImGui::Dummy(ImVec2(1.0f, 0.0f));
    }
}

const char* const kRoleInputHeaders[4] = {"Source Node", "Rate / Medium", "Flow Payload",
                                          "Engineering Function & Purpose"};
const char* const kRoleOutputHeaders[4] = {"Recipient Node", "Rate / Medium", "Product Payload",
                                           "Engineering Usage & Disposal"};
// Stretch weights for the pin tables, summing to 1.0. The peer column gets 28% of the width.
const float kPinWeights[4] = {0.28f, 0.16f, 0.26f, 0.30f};

// The first column of a pin row: a link to the peer role when the catalog knows it, else the
// peer's code.
void pin_peer_cell(ControlRoomUI& ui, const Catalog& cat, const PinSpec& pin, int row, bool input,
                   const ThemePalette& pal, float fh) {
    const auto it = cat.role_by_code.find(pin.peer_code);
    // A code is known only when it is in role_by_code and its index falls inside the roles list.
    const bool known = it != cat.role_by_code.end() && it->second >= 0 &&
                       it->second < static_cast<int32_t>(cat.roles.size());
    if (!known) {
        // An unknown peer is shown as its plain code, in the info colour for inputs and the good
        // colour for outputs.
        wrapped_text(pin.peer_code, input ? pal.text_info : pal.text_good);
        return;
    }
    const RoleSpec& peer = cat.roles[size_t(it->second)];
    const float w = ImGui::GetContentRegionAvail().x;
    const std::string label = "-> [" + peer.designation + "] " + peer.title;
    // Row height is the wrapped link text plus 3 pixels above and below, but at least 1.25 frame
    // heights.
    const float row_h = std::max(wrapped_height(label.c_str(), w - 12.0f) + 6.0f, 1.25f * fh);
    char id[32];
    // The Selectable's ID carries the direction and the row number.
    std::snprintf(id, sizeof id, input ? "##in_peer_%d" : "##out_peer_%d", row);
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    // A click selects the peer role. If that role fails the current filter, the next frame's match
    // pass in role_lexicon_page replaces the selection with the first match.
    if (ImGui::Selectable(id, false, 0, ImVec2(w, row_h))) ui.lexicon_role = it->second;
    ui_probe::note(input ? "in_peer" : "out_peer", row);
    draw_wrapped(ImGui::GetWindowDrawList(), ImVec2(pos.x + 4.0f, pos.y + 3.0f), input ? pal.info : pal.good,
                 label.c_str(), w - 12.0f);
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip(input ? "%s\nClick to inspect upstream role %s in Lexicon."
                                : "%s\nClick to inspect downstream role %s in Lexicon.",
                          peer.code.c_str(), peer.title.c_str());
    }
}

void pin_table(ControlRoomUI& ui, const Catalog& cat, const std::vector<PinSpec>& pins, bool input,
               const ThemePalette& pal, float fh) {
    // Input and output tables use different IDs, so both can be open in one dossier.
    if (!ImGui::BeginTable(input ? "##RoleInputsTable" : "##RoleOutputsTable", 4, kTableFlags)) return;
    setup_table_columns(input ? kRoleInputHeaders : kRoleOutputHeaders, kPinWeights);
    for (size_t r = 0; r < pins.size(); ++r) {
        const PinSpec& pin = pins[r];
        ImGui::PushID(static_cast<int>(r));
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        pin_peer_cell(ui, cat, pin, static_cast<int>(r), input, pal, fh);
        ImGui::TableSetColumnIndex(1);
        // Rate with two decimals and its unit, with the medium's name on the next line.
        ImGui::Text("%.2f %s\n(%s)", static_cast<double>(pin.rate), pin.unit.c_str(), Catalog::medium_name(pin.medium));
        ImGui::TableSetColumnIndex(2);
        // Chooses the payload text: the good's name when the pin carries a good, otherwise a word
        // taken from the pin's link kind.
        const char* payload = pin.good >= 0                           ? cat.good_name(pin.good).c_str()
                              : pin.link_kind == LinkKind::SIGNAL  ? "SIGNAL"
                              : pin.link_kind == LinkKind::COMMAND ? "COMMAND"
                                                                   : "WORK";
        char what[128];
        // Prefixes the payload with the link kind's name in brackets.
        format_label(what, "[%s] %s", Catalog::link_kind_name(pin.link_kind), payload);
        wrapped_text(what, pal.text, ImGui::GetContentRegionAvail().x - 4.0f);
        ImGui::TableSetColumnIndex(3);
        wrapped_text(pin.description, pal.text);
        ImGui::PopID();
    }
    ImGui::EndTable();
}

void role_dossier(ControlRoomUI& ui, const Catalog& cat, const RoleSpec& r, const ThemePalette& pal, float fh) {
    // The title wraps at the full width. The tags that follow join its last line only when they
    // fit.
    wrapped_text(r.title, pal.text_accent);
    char tag[160];
    format_label(tag, "[%s]", r.designation.c_str());
    // Each tag is measured against the space left on the current line, and starts a new line when
    // it does not fit.
    same_line_if_fits(tag, 8.0f);
    ImGui::TextColored(pal.text_info, "%s", tag);
    if (r.is_signal) {
        same_line_if_fits("[BOOLEAN LOGIC GATE]", 8.0f);
        ImGui::TextColored(pal.text_accent, "%s", "[BOOLEAN LOGIC GATE]");
    }
    if (r.is_carrier) {
        same_line_if_fits("[CARRIER / RELAY]", 8.0f);
        ImGui::TextColored(pal.text_info, "%s", "[CARRIER / RELAY]");
    }
    if (r.is_thermal) {
        same_line_if_fits("[THERMAL SOURCE]", 8.0f);
        // The thermal tag has its own fixed red-orange colour rather than a theme colour.
        ImGui::TextColored(ImVec4(0.95f, 0.40f, 0.30f, 1.0f), "%s", "[THERMAL SOURCE]");
    }
    // The full code wraps 8 pixels short of the available width.
    wrapped_text("FULL SYSTEM ID: " + r.code, dimmed(), ImGui::GetContentRegionAvail().x - 8.0f);
    wrapped_text(strf("UNIT: %s | SUBSYSTEM: %s | HEADCOUNT: %d convicts | SHIFT: %s | SPATIAL: %s",
                      r.unit_code.c_str(), r.section.c_str(), static_cast<int>(r.crew), r.shift.c_str(),
                      r.category.c_str()),
                 dimmed());
    // Skill difficulty is shown as a percentage, so 0.35 prints as "35%". The workload factor
    // prints with two decimals and an "x".
    wrapped_text(strf("TERRAIN AFFINITY: %s | CALORIC BURN MULT: %.2fx | SKILL DIFFICULTY: %.0f%%",
                      Catalog::affinity_name(r.affinity), static_cast<double>(r.workload_factor),
                      100.0 * static_cast<double>(r.skill_difficulty)),
                 dimmed());
    ImGui::Separator();

    const ImGuiTreeNodeFlags open = ImGuiTreeNodeFlags_DefaultOpen;
    if (ImGui::CollapsingHeader("1. ATOMIC LABOR ACTION & OPERATIONAL PURPOSE", open)) {
        wrapped_text(r.description, pal.text);
    }
    if (ImGui::CollapsingHeader("2. INCOMING REQUIREMENTS (NEEDS / INPUTS)", open)) {
        if (r.inputs.empty()) {
            wrapped_text("Primary environmental initiator / no direct upstream labor links.", dimmed());
        } else {
            pin_table(ui, cat, r.inputs, true, pal, fh);
        }
    }
    if (ImGui::CollapsingHeader("3. OUTGOING DELIVERABLES (GIVES / OUTPUTS)", open)) {
        if (r.outputs.empty()) {
            wrapped_text("Terminal sink / administrative end-point.", dimmed());
        } else {
            pin_table(ui, cat, r.outputs, false, pal, fh);
        }
    }
}

void role_lexicon_page(ControlRoomUI& ui, const ThemePalette& pal, float fs, float fh) {
    // With no world there is no catalog, so only the message is drawn.
    if (!ui.world) {
        ImGui::TextColored(pal.text_bad, "%s", "World catalog unavailable.");
        return;
    }
    const Catalog& cat = ui.world->catalog;
    if (ui.role_unit_filter < 0 || ui.role_unit_filter >= kRoleUnitOptionCount) ui.role_unit_filter = 0;
    // Forces a terminator at the buffer's last byte, so the search text is always a terminated
    // string before use.
    ui.role_search[sizeof ui.role_search - 1] = '\0';

    ImGui::AlignTextToFramePadding();
    ImGui::TextDisabled("%s", "FILTER UNIT:");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(18.0f * fs);
    // The combo writes the chosen option index straight into role_unit_filter.
    ImGui::Combo("##RoleUnitFilter", &ui.role_unit_filter, kRoleUnitOptions, kRoleUnitOptionCount);
    ui_probe::note("role_unit_filter");
    ImGui::SameLine();
    ImGui::TextDisabled("%s", "SEARCH:");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(20.0f * fs);
    ImGui::InputTextWithHint("##RoleSearch", "Search title, full ID, note...", ui.role_search, sizeof ui.role_search);
    ui_probe::note("role_search");
    // The CLEAR button only appears while there is search text. Clearing it takes effect in the
    // same frame's matching below.
    if (ui.role_search[0] != '\0') {
        ImGui::SameLine();
        if (ImGui::SmallButton("CLEAR")) ui.role_search[0] = '\0';
        ui_probe::note("role_search_clear");
    }
    // Checks the index again after the widgets and before it indexes kRoleUnitCodes.
    if (ui.role_unit_filter < 0 || ui.role_unit_filter >= kRoleUnitOptionCount) ui.role_unit_filter = 0;

    // Matching over the whole catalog, in place.
    const RoleFilter filter{kRoleUnitCodes[ui.role_unit_filter], ui.role_search};
    // A single pass over the catalog that counts matches, remembers the first one, and checks
    // whether the current selection is among them.
    int matched = 0;
    int32_t first_match = -1;
    bool selection_matches = false;
    for (size_t i = 0; i < cat.roles.size(); ++i) {
        if (!filter.matches(cat.roles[i])) continue;
        if (matched++ == 0) first_match = static_cast<int32_t>(i);
        if (ui.lexicon_role == static_cast<int32_t>(i)) selection_matches = true;
    }
    ImGui::SameLine();
    ImGui::TextDisabled("MATCHED: %d / %d ROLES", matched, static_cast<int>(cat.roles.size()));
    ImGui::Separator();
    // When something matches but the selected role does not, the first match becomes the
    // selection. When nothing matches, the old selection is kept.
    if (matched > 0 && !selection_matches) ui.lexicon_role = first_match;

    const float full_w = ImGui::GetContentRegionAvail().x;
    const float height = page_height();
    ImGui::BeginChild("##CompendiumRoleList", ImVec2(380.0f, height), true);
    // With no matches the list shows a note. The dossier of a still-valid selection stays beside
    // it.
    if (matched == 0) {
        ImGui::TextUnformatted("No roles match criteria.");
    } else {
        role_rows(ui, cat, filter, pal, fh);
    }
    ImGui::EndChild();

    // The dossier is drawn only for a selection inside the catalog. Before any selection exists,
    // lexicon_role may be out of range.
    if (ui.lexicon_role < 0 || ui.lexicon_role >= static_cast<int32_t>(cat.roles.size())) return;
    ImGui::SameLine();
    ImGui::BeginChild("##CompendiumRoleDossier", ImVec2(std::max(full_w - 380.0f - 12.0f, 1.0f), height), true);
    role_dossier(ui, cat, cat.roles[size_t(ui.lexicon_role)], pal, fh);
    ImGui::EndChild();
}

// ---- 6. macro buses and design principles ----

void macro_buses_page(const ThemePalette& pal) {
    ImGui::BeginChild("##CompendiumBuses", ImVec2(0.0f, page_height()), true);
    ImGui::TextColored(pal.text_accent, "%s", "THE 16 INTER-UNIT MACRO SYSTEM BUSES");
    wrapped_text("Overarching arterial conduits that distribute matter, energy, tools, rations, and telemetry across "
                 "the entire colony.",
                 dimmed());
    ImGui::Separator();
    ImGui::Spacing();
    for (const MacroBusEntry& bus : get_macro_buses()) {
        ImGui::PushID(static_cast<int>(bus.bus_number));
        // Each bus's number sets its ID scope and prints with two digits, so bus 3 shows as "[BUS
        // 03]".
        wrapped_text(strf("[BUS %02d] %s", static_cast<int>(bus.bus_number), bus.name.c_str()), pal.text_info);
        wrapped_text(strf("ORIGIN: %s  |  DESTINATIONS: %s", bus.origin.c_str(), bus.destinations.c_str()),
                     pal.text_accent);
        wrapped_text(bus.description, pal.text);
        ImGui::Separator();
        ImGui::Spacing();
        ImGui::PopID();
    }
    ImGui::EndChild();
}

void principles_page(const ThemePalette& pal, float fs) {
    ImGui::BeginChild("##CompendiumRules", ImVec2(0.0f, page_height()), true);
    ImGui::TextColored(pal.text_accent, "%s", "GOLDEN RULES OF COLONY CIRCUIT DESIGN");
    wrapped_text("Core thermodynamic, biological, and spatial placement principles to prevent catastrophic systemic "
                 "collapse.",
                 dimmed());
    ImGui::Separator();
    ImGui::Spacing();
    const std::vector<std::string>& rules = get_circuit_golden_rules();
    for (size_t i = 0; i < rules.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        ImGui::Bullet();
        // Principles are numbered from 1 in list order.
        ImGui::TextColored(pal.text_accent, "PRINCIPLE %d", static_cast<int>(i + 1));
        ImGui::Indent(1.5f * fs);
        wrapped_text(rules[i], pal.text);
        ImGui::Unindent(1.5f * fs);
        ImGui::Spacing();
        ImGui::Spacing();
        ImGui::PopID();
    }
    ImGui::EndChild();
}

}  // namespace

// ---- 7. the in-game window and the content ----

int32_t role_unit_filter_of(std::string_view unit_code) {
    // Searches from index 1, because index 0 holds a null code. A code that is not found gives 0,
    // the ALL option.
    for (int32_t i = 1; i < kRoleUnitOptionCount; ++i)
        if (unit_code == kRoleUnitCodes[i]) return i;
    return 0;
}

std::string wrap_text_to_width(const std::string& text, float width) {
    // Widths need the library's current font; with none there is nothing to measure against.
    if (ImGui::GetCurrentContext() == nullptr || ImGui::GetFont() == nullptr) return text;
    const char* b = text.data();
    const char* e = b + text.size();
    // Returns the text unchanged in the same cases where for_each_wrapped_line makes no change.
    // Its own line feeds, including a final one, are kept as they are.
    if (b == e || width <= 30.0f || text_width(b, e) <= width) return text;
    std::string out;
    out.reserve(text.size() + 16);
    bool first = true;
    // Joins the wrapped ranges with line feeds and adds none after the last one.
    for_each_wrapped_line(b, e, width, [&](const char* lb, const char* le) {
        if (!first) out.push_back('\n');
        first = false;
        out.append(lb, le);
    });
    return out;
}

void ControlRoomUI::render_compendium_window() {
    // The window is 40 pixels smaller than the display but at most 1560 by 940 and at least 200 by
    // 150. A 1280 by 720 display gives 1240 by 680.
    const ImVec2 size(std::max(std::min(1560.0f, display_w - 40.0f), 200.0f),
                      std::max(std::min(940.0f, display_h - 40.0f), 150.0f));
    // The 0.5 pivot places the window's centre at the display's centre. Position and size are set
    // on every frame.
    ImGui::SetNextWindowPos(ImVec2(display_w * 0.5f, display_h * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.97f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoSavedSettings;
    // The title bar's close button clears show_compendium through the pointer passed here.
    if (ImGui::Begin("ORDNANCE COMPENDIUM // MASTER CATALOG & FIELD CANON##InGameModal", &show_compendium, flags)) {
        render_compendium_content();
    }
    // End is called whether or not Begin returned true, as the library requires.
    ImGui::End();
}

void ControlRoomUI::render_compendium_content() {
    const ThemePalette& pal = palette();
    // Font size and frame height are read once per frame and passed to every page for its sizes.
    const float fs = ImGui::GetFontSize();
    const float fh = ImGui::GetFrameHeight();
    content_header(*this, pal, fs);
    // The header's tab buttons set compendium_tab, and the value chosen there selects which page
    // is drawn below it.
    switch (compendium_tab) {
        case static_cast<int32_t>(CompendiumTab::UnitDossiers): unit_dossiers_page(*this, pal, fs, fh); break;
        case static_cast<int32_t>(CompendiumTab::RoleLexicon): role_lexicon_page(*this, pal, fs, fh); break;
        case static_cast<int32_t>(CompendiumTab::Buses): macro_buses_page(pal); break;
        case static_cast<int32_t>(CompendiumTab::Principles): principles_page(pal, fs); break;
        default: break;   // a tab number outside the four draws no page
    }
}

}  // namespace colony
