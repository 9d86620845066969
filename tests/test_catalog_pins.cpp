// Tests of the role pins built from links and rules, and of what links teach stocks and sources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog.h"

using namespace colony;

namespace {

Catalog fixture() {
    Catalog c;
    std::string err;
    EXPECT_TRUE(c.load_from_tsv(std::string(COLONY_SOURCE_DIR) + "/tests/fixtures/catalog_small.tsv", &err)) << err;
    return c;
}

Catalog load(const std::string& text) {
    Catalog c;
    std::string err;
    EXPECT_TRUE(c.load_from_tsv_content(text, &err)) << err;
    return c;
}

const RoleSpec& role(const Catalog& c, const char* code) { return c.roles[static_cast<size_t>(c.role_by_code.at(code))]; }

std::vector<std::string> names(const std::vector<PinSpec>& pins) {
    std::vector<std::string> out;
    for (const auto& p : pins) out.push_back(p.name);
    return out;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(CatalogPins, CarrierGetsLinkPinsThenEveryRulePin) {
    Catalog c = fixture();
    const RoleSpec& car = role(c, "TRN_CAR");  // crew 3, carrier, not a signal role
    ASSERT_EQ(names(car.inputs), (Names{"IN-1", "IN-2", "IN-ANY", "IN-GATE", "IN-PWR", "IN-HEAT", "IN-TOOL"}));
    ASSERT_EQ(names(car.outputs), (Names{"OUT-1", "OUT-2", "OUT-ANY"}));
    const int smoke = c.good_by_code.at("SMOKE"), tools = c.good_by_code.at("TOOLS");
    const int mech = c.good_by_code.at("MECHANICAL_WORK");

    struct Expect {
        uint8_t synthetic;
        LinkKind kind;
        MediumKind medium;
        int good;
        uint32_t tags;
        float rate;
        const char* unit;
        const char* description;
        const char* peer;
        int link;
    };
    const Expect inputs[] = {
        {0, LinkKind::MATERIAL, MediumKind::BARROW, c.good_by_code.at("CHARCOAL"), 0x108, 80, "kg", "Charcoal out",
         "THM_KILN", 8},
        {0, LinkKind::COMMAND, MediumKind::BELL, -1, 0x60000, 4, "msg", "Shift bell", "SIG_BELL", 11},
        {1, LinkKind::MATERIAL, MediumKind::BARROW, -1, 0x160000, 360, "kg",
         "Universal carrier pickup (any good or message)", "", -1},
        {1, LinkKind::COMMAND, MediumKind::VOICE, -1, 0x60000, 1, "msg",
         "Relay gate / automatic shift enable-disable control", "", -1},
        {1, LinkKind::MECH_WORK, MediumKind::SHAFT, mech, 0x2000, 24, "kWh",
         "Mechanical / draft power assist (+80% output, -45% worker kcal burn)", "", -1},
        {1, LinkKind::MATERIAL, MediumKind::PIPE, smoke, 0x1008, 15, "kg",
         "Workspace heating (flue heat pipe or charcoal brazier against frost)", "", -1},
        {1, LinkKind::MATERIAL, MediumKind::HAND, tools, 0x200, 1.5f, "ea",
         "Forged tool & hardware upkeep (+35% role efficiency)", "", -1},
    };
    for (size_t i = 0; i < std::size(inputs); ++i) {
        const PinSpec& p = car.inputs[i];
        const Expect& e = inputs[i];
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.index, int(i));
        EXPECT_EQ(p.is_input, 1);
        EXPECT_EQ(p.is_synthetic, e.synthetic);
        EXPECT_EQ(p.link_kind, e.kind);
        EXPECT_EQ(p.medium, e.medium);
        EXPECT_EQ(p.good, e.good);
        EXPECT_EQ(p.phys_tags, e.tags);
        EXPECT_FLOAT_EQ(p.rate, e.rate);
        EXPECT_EQ(p.unit, e.unit);
        EXPECT_EQ(p.description, e.description);
        EXPECT_EQ(p.peer_code, e.peer);
        EXPECT_EQ(p.link_index, e.link);
    }
    const PinSpec& any = car.outputs[2];
    EXPECT_EQ(any.index, 2);
    EXPECT_EQ(any.is_input, 0);
    EXPECT_EQ(any.is_synthetic, 1);
    EXPECT_FLOAT_EQ(any.rate, 360.0f);
    EXPECT_EQ(any.phys_tags, 0x160000u);
    EXPECT_EQ(any.description, "Universal carrier delivery (relays upstream good)");
    EXPECT_EQ(car.outputs[1].good, tools);
    EXPECT_EQ(car.outputs[1].peer_code, "QRY_CUT");
}

TEST(CatalogPins, LinkPinFallbackTextsTagsAndRates) {
    Catalog c = fixture();
    const RoleSpec& dig = role(c, "WAT_DIG");
    const RoleSpec& fil = role(c, "WAT_FIL");
    // A signal link without a description or a good.
    const PinSpec& out = dig.outputs[1];
    EXPECT_EQ(out.name, "OUT-2");
    EXPECT_EQ(out.description, "signal out");
    EXPECT_EQ(out.phys_tags, 0x60000u);
    EXPECT_EQ(out.peer_code, "WAT_FIL");
    EXPECT_FLOAT_EQ(out.rate, 0.2f);
    const PinSpec& in = fil.inputs[1];
    EXPECT_EQ(in.name, "IN-2");
    EXPECT_EQ(in.description, "signal in");
    EXPECT_EQ(in.peer_code, "WAT_DIG");
    EXPECT_EQ(in.link_index, 3);
    // Without a description the good names the pin; a mechanical link carries torque.
    EXPECT_EQ(fil.inputs[2].description, "Smoke");
    EXPECT_EQ(fil.outputs[0].description, "Potable Water");
    EXPECT_EQ(dig.inputs[1].phys_tags, 0x2000u);
    EXPECT_EQ(dig.inputs[1].medium, MediumKind::SHAFT);

    Catalog z = load(
        "U\tU\tu\nR\tA\tU\ts\tAlpha\t1\tDAY\tC\td\nR\tB\tU\ts\tBeta\t1\tDAY\tC\td\n"
        "L\tA\tB\tM\t0\tkg\tHAND\t\t0\t\nL\tA\tB\tM\t-5\tkg\tHAND\t\t0\t\n"
        "L\tA\tA\tP\t2\thead\tHEAD\tShift change\t0\t\n");
    EXPECT_FLOAT_EQ(z.links[0].rate, 0.0f);
    EXPECT_FLOAT_EQ(z.links[1].rate, -5.0f);
    EXPECT_FLOAT_EQ(z.roles[0].outputs[0].rate, 0.1f);
    EXPECT_FLOAT_EQ(z.roles[0].outputs[1].rate, 0.1f);
    EXPECT_FLOAT_EQ(z.roles[1].inputs[1].rate, 0.1f);
    EXPECT_EQ(z.roles[0].outputs[0].phys_tags, 0u);  // material without a good
    // A link from a role to itself: one output and one input, personnel tags.
    EXPECT_EQ(z.roles[0].outputs[2].name, "OUT-3");
    EXPECT_EQ(z.roles[0].outputs[2].peer_code, "A");
    EXPECT_EQ(z.roles[0].outputs[2].phys_tags, 0x80000u);
    EXPECT_EQ(z.roles[0].inputs[0].name, "IN-1");
    EXPECT_EQ(z.roles[0].inputs[0].link_index, 2);
}

TEST(CatalogPins, SignalAndThermalRulePins) {
    Catalog c = fixture();
    // A signal role with its own command output gets no OUT-SIG; none gets IN-PWR or IN-TOOL.
    EXPECT_EQ(names(role(c, "SIG_BELL").outputs), (Names{"OUT-1"}));
    EXPECT_EQ(names(role(c, "SIG_BELL").inputs), (Names{"IN-GATE", "IN-HEAT"}));
    const RoleSpec& watch = role(c, "SIG_WATCH");
    EXPECT_EQ(names(watch.inputs), (Names{"IN-1", "IN-2", "IN-GATE", "IN-HEAT"}));
    ASSERT_EQ(names(watch.outputs), (Names{"OUT-SIG"}));
    EXPECT_EQ(watch.outputs[0].link_kind, LinkKind::COMMAND);
    EXPECT_EQ(watch.outputs[0].medium, MediumKind::VOICE);
    EXPECT_FLOAT_EQ(watch.outputs[0].rate, 24.0f);
    EXPECT_EQ(watch.outputs[0].unit, "msg");

    // A thermal role gets a flue unless a link already gives it a SMOKE output.
    const RoleSpec& kiln = role(c, "THM_KILN");
    ASSERT_EQ(names(kiln.outputs), (Names{"OUT-1", "OUT-FLUE"}));
    const PinSpec& flue = kiln.outputs[1];
    EXPECT_EQ(flue.index, 1);
    EXPECT_EQ(flue.good, c.good_by_code.at("SMOKE"));
    EXPECT_EQ(flue.medium, MediumKind::PIPE);
    EXPECT_EQ(flue.phys_tags, 0x1000u);
    EXPECT_FLOAT_EQ(flue.rate, 80.0f);  // 40 per crew member
    EXPECT_EQ(flue.description, "Exhaust flue heat (pipe to warm shelters or drying sheds)");
    EXPECT_EQ(names(role(c, "THM_HEARTH").outputs), (Names{"OUT-1"}));
    EXPECT_EQ(names(role(c, "WAT_DIG").inputs), (Names{"IN-1", "IN-2", "IN-GATE", "IN-PWR", "IN-HEAT", "IN-TOOL"}));

    // Without SMOKE, TOOLS and MECHANICAL_WORK goods: no flue, no tool pin, heat and power carry no good.
    Catalog bare = load(
        "U\tTHERMAL\tt\nR\tK\tTHERMAL\ts\tKiln\t2\tDAY\tC\td\nR\tS\tTHERMAL\tLogic\tForge Clerk\t1\tDAY\tC\td\n");
    EXPECT_TRUE(bare.roles[0].outputs.empty());
    EXPECT_EQ(names(bare.roles[0].inputs), (Names{"IN-GATE", "IN-PWR", "IN-HEAT"}));
    EXPECT_EQ(bare.roles[0].inputs[1].good, -1);
    EXPECT_EQ(bare.roles[0].inputs[2].good, -1);
    EXPECT_EQ(names(bare.roles[1].outputs), (Names{"OUT-SIG"}));  // signal and thermal: no SMOKE, no flue
}

TEST(CatalogPins, FlueFollowsOutSigAndLinkOutputsAreNumbered) {
    std::string text =
        "U\tFOUNDRY\tf\nG\tSMOKE\tSmoke\tkg\t1\nG\tTOOLS\tTools\tea\t1\n"
        "R\tF\tFOUNDRY\tLogic\tForge Tally\t1\tDAY\tC\td\nR\tM\tFOUNDRY\ts\tMaker\t1\tDAY\tC\td\n";
    for (int i = 0; i < 12; ++i) text += "L\tM\tF\tM\t1\tkg\tHAND\tpart\t0\tTOOLS\n";
    Catalog c = load(text);
    Names expected;
    for (int i = 1; i <= 12; ++i) expected.push_back("OUT-" + std::to_string(i));
    expected.push_back("OUT-FLUE");
    EXPECT_EQ(names(c.roles[1].outputs), expected);
    EXPECT_EQ(c.roles[1].outputs[12].index, 12);
    // A thermal signal role: OUT-SIG first, then the flue.
    EXPECT_EQ(names(c.roles[0].outputs), (Names{"OUT-SIG", "OUT-FLUE"}));
    EXPECT_EQ(c.roles[0].inputs.size(), 14u);  // 12 link inputs, IN-GATE, IN-HEAT
    EXPECT_EQ(c.roles[0].inputs[11].name, "IN-12");
}

TEST(CatalogPins, LinksTeachStocksAndSourcesTheirGoods) {
    Catalog c = fixture();
    const int raw = c.good_by_code.at("RAW_WATER"), potable = c.good_by_code.at("POTABLE_WATER");
    // Target of a link with a good; a later signal link from it changes nothing.
    EXPECT_EQ(c.stocks[0].good, potable);
    EXPECT_EQ(c.stocks[0].phys_tags, 0x100000u | 0x4003u);
    EXPECT_EQ(c.stocks[1].good, -1);
    EXPECT_EQ(c.stocks[1].phys_tags, 0x100000u);
    // A source at the start of a signal link, then of a raw-water link.
    EXPECT_EQ(c.envs[0].good, raw);
    EXPECT_EQ(c.envs[0].phys_tags, 0x60005u);
    // A link into a source changes nothing on it.
    EXPECT_EQ(c.envs[1].good, -1);
    EXPECT_EQ(c.envs[1].phys_tags, 0u);

    // The first link with a good decides; tags of all links with goods accumulate.
    Catalog s = load(
        "U\tU\tu\nR\tA\tU\ts\tAlpha\t1\tDAY\tC\td\nG\tRAW_WATER\tr\tkg\t1\nG\tLOG\tl\tkg\t1\nS\tPILE\tPile\t0\n"
        "L\t$PILE\tA\tS\t1\tmsg\tVOICE\t\t0\t\nL\t$PILE\tA\tM\t1\tkg\tHAND\t\t0\tRAW_WATER\n"
        "L\tA\t$PILE\tM\t1\tkg\tHAND\t\t0\tLOG\nL\tA\tPILE\tM\t1\tkg\tHAND\t\t0\tLOG\n");
    EXPECT_EQ(s.stocks[0].good, 0);
    EXPECT_EQ(s.stocks[0].phys_tags, 0x100000u | 0x5u | 0x88u);
}
