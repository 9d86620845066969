// Console pin probe as transcripts: a site's input and output buffers, a site without pins, unknown sites and long pin lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qlm_terminal.h"
#include "ui_harness.h"
#include "world.h"
#include "world_fixture.h"

namespace colony {
namespace {

using testing::add_site;
using testing::run_line;
using V = std::vector<std::string>;

// The bare fixture gets a stock site and then a role site, so the role answers to #2 and the stock
// to 1. The role's first input and first output pin get set numbers. Every other pin line is
// rebuilt below in the same format, so the test holds however many pins the role has.
TEST(QLMTerminalProbe, PinBuffersOfARoleAndOfASiteWithoutPins) {
    ColonyWorld w;
    testing::load_fixture(w);
    QLMTerminal t;
    t.init(&w);
    const int stock = add_site(w, EndpointKind::STOCK, "FLOUR_BIN");
    const int role = add_site(w, EndpointKind::ROLE, "MEAL_SIFTER");
    SiteNode& s = w.sites[size_t(role)];
    // The expected lines below index pin 0 on each side directly, so a role without pins has to
    // stop the test here.
    ASSERT_FALSE(w.inputs_of(role).empty());
    ASSERT_FALSE(w.outputs_of(role).empty());
    s.custom_name = "Sifter Row";
    // At one decimal 12.345 prints as 12.3, and the 7.25 below prints as 7.2, as the expected
    // OUT-1 line shows.
    w.inputs_of(role)[0].amount = 12.345f;
    w.inputs_of(role)[0].capacity = 40.0f;
    w.inputs_of(role)[0].flow = 0.0f;
    w.outputs_of(role)[0].amount = 7.25f;
    w.outputs_of(role)[0].capacity = 72.0f;

    // Amounts in the unit of each pin's good; the flow is the total the routes delivered.
    ASSERT_EQ(w.catalog.good_code(w.inputs_of(role)[0].good), "SIFTED_FLOUR");
    ASSERT_EQ(w.catalog.good_code(w.outputs_of(role)[0].good), "BREAD");
    // Only the output's good gets the unit loaf. The input keeps the kg its good already has,
    // which the IN-1 line expects.
    w.catalog.goods[size_t(w.outputs_of(role)[0].good)].unit = "loaf";
    w.inputs_of(role)[0].flow = 96.5f;
    // A pin whose good lies outside the catalog gets no unit, not even the blank before it.
    auto unit_of = [&](int32_t good) {
        return good >= 0 && size_t(good) < w.catalog.goods.size() ? " " + w.catalog.goods[size_t(good)].unit
                                                                   : std::string();
    };
    V expected = {"> probe #2", "PROBING PIN MATRIX: Sifter Row (" + s.callsign + ")",
                  "  Inputs (" + std::to_string(w.inputs_of(role).size()) + "):"};
    expected.push_back("    [IN-1] Qty: 12.3 / 40.0 kg (Flow total: 96.5 kg)");
    // Pin labels count from 1, so the pin at index i shows as IN-(i+1). Each number takes one
    // decimal, and the unit follows both the quantity and the flow.
    for (size_t i = 1; i < w.inputs_of(role).size(); ++i) {
        const std::string unit = unit_of(w.inputs_of(role)[i].good);
        char line[128];
        std::snprintf(line, sizeof line, "    [IN-%d] Qty: %.1f / %.1f%s (Flow total: %.1f%s)", int(i + 1),
                      double(w.inputs_of(role)[i].amount), double(w.inputs_of(role)[i].capacity), unit.c_str(),
                      double(w.inputs_of(role)[i].flow), unit.c_str());
        expected.push_back(line);
    }
    expected.push_back("  Outputs (" + std::to_string(w.outputs_of(role).size()) + "):");
    expected.push_back("    [OUT-1] Qty: 7.2 / 72.0 loaf");
    for (size_t i = 1; i < w.outputs_of(role).size(); ++i) {
        char line[128];
        std::snprintf(line, sizeof line, "    [OUT-%d] Qty: %.1f / %.1f%s", int(i + 1), double(w.outputs_of(role)[i].amount),
                      double(w.outputs_of(role)[i].capacity), unit_of(w.outputs_of(role)[i].good).c_str());
        expected.push_back(line);
    }
    // By number, by its custom name (case ignored, in quotes) and with the short verb.
    EXPECT_EQ(run_line(t, "probe #2"), expected);
    // Only the echo differs: the lowercase quoted name finds the site named Sifter Row, and p
    // answers as probe does.
    expected[0] = "> p 'sifter row'";
    EXPECT_EQ(run_line(t, "p 'sifter row'"), expected);
    // The header after the echo has a color of its own, and the lines beneath it are plain.
    EXPECT_EQ(t.log[1].color, QLMColor::Header);
    EXPECT_EQ(t.log[2].color, QLMColor::Normal);
    EXPECT_EQ(t.log[3].color, QLMColor::Normal);

    // A site without pins shows both counts and nothing more; without a custom name its callsign twice.
    const std::string& tag = w.sites[size_t(stock)].callsign;
    EXPECT_EQ(run_line(t, "probe 1"),
              (V{"> probe 1", "PROBING PIN MATRIX: " + tag + " (" + tag + ")", "  Inputs (0):", "  Outputs (0):"}));

    // Errors.
    struct Case {
        const char* line;
        const char* reply;
    };
    // Sites count from 1, so #0 misses, and so does 3 with only two sites. An unquoted name stops
    // at its first word, so only nowhere is looked up.
    const Case cases[] = {
        {"probe", "[ERR] Usage: probe <#site_id | name | unit_code>"},
        {"probe #0", "[ERR] Site '#0' not found."},
        {"probe 3", "[ERR] Site '3' not found."},
        {"probe #-2147483648", "[ERR] Site '#-2147483648' not found."},
        {"probe \"\"", "[ERR] Site '' not found."},
        {"probe nowhere at all", "[ERR] Site 'nowhere' not found."},
    };
    for (const Case& c : cases) EXPECT_EQ(run_line(t, c.line), (V{std::string("> ") + c.line, c.reply})) << c.line;
}

// At 1e30 each of the three numbers prints with more than thirty digits, so the IN-1 line overruns
// and only its first 127 bytes are kept.
TEST(QLMTerminalProbe, APinLineLongerThan127BytesIsCut) {
    ColonyWorld w;
    testing::load_fixture(w);
    QLMTerminal t;
    t.init(&w);
    const int role = add_site(w, EndpointKind::ROLE, "MEAL_SIFTER");
    PinBuffer& in = w.inputs_of(role)[0];
    in.amount = in.capacity = in.flow = 1e30f;
    char full[512];
    std::snprintf(full, sizeof full, "    [IN-1] Qty: %.1f / %.1f kg (Flow total: %.1f kg)", double(1e30f),
                  double(1e30f), double(1e30f));
    const V out = run_line(t, "probe #1");
    ASSERT_GE(out.size(), 4u);
    // Index 3 is the IN-1 line, after the echo, the header and the inputs count.
    EXPECT_EQ(out[3], std::string(full).substr(0, 127));
}

// A console never given a world answers as it does for a missing site. On the sandbox a probe
// prints the echo, the header and two count lines, plus one line per pin.
TEST(QLMTerminalProbe, NoWorldAndTheSandbox) {
    QLMTerminal none;
    EXPECT_EQ(run_line(none, "probe #1"), (V{"> probe #1", "[ERR] Site '#1' not found."}));

    testing::UiHarness h;
    ASSERT_FALSE(h.world.sites.empty());
    const SiteNode& s = h.world.sites[0];
    const V out = run_line(h.ui->terminal, "probe #1");
    ASSERT_EQ(out.size(), 4 + h.world.inputs_of(0).size() + h.world.outputs_of(0).size());
    EXPECT_EQ(out[1], "PROBING PIN MATRIX: " + s.display_name() + " (" + s.callsign + ")");
    EXPECT_EQ(out[2], "  Inputs (" + std::to_string(h.world.inputs_of(0).size()) + "):");
}

}  // namespace
}  // namespace colony
