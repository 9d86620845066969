// Tests of the connection modes between two endpoints: tiers, texts, order and the improvised fallback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog.h"

using namespace colony;

namespace {

// Loads the small catalog once, the first time any test calls this, through a function-local
// static. A failed load is only a non-fatal expectation: the lambda still returns the partly
// filled catalog, so later lookups fail inside each test rather than aborting the suite.
const Catalog& fixture() {
    static const Catalog c = [] {
        Catalog k;
        std::string err;
        EXPECT_TRUE(k.load_from_tsv(std::string(COLONY_SOURCE_DIR) + "/tests/fixtures/catalog_small.tsv", &err))
            << err;
        return k;
    }();
    return c;
}

// Each helper turns a record code into an endpoint through the loaded code maps. An unknown code
// makes .at throw std::out_of_range, which gtest reports as an error in the calling test.
EndpointRef role(const char* code) { return {EndpointKind::ROLE, fixture().role_by_code.at(code)}; }
EndpointRef stock(const char* code) { return {EndpointKind::STOCK, fixture().stock_by_code.at(code)}; }
EndpointRef env(const char* code) { return {EndpointKind::ENV, fixture().env_by_code.at(code)}; }

// Keeps only the mode codes, in list order, so a whole best-first list can be checked with one
// equality.
std::vector<std::string> codes(const std::vector<ConnectionEval>& modes) {
    std::vector<std::string> out;
    for (const auto& m : modes) out.push_back(m.code);
    return out;
}

using Codes = std::vector<std::string>;

// Good index by code, for comparing with the good field of a mode, where -1 means no good.
int good(const char* code) { return fixture().good_by_code.at(code); }

}  // namespace

// The canonical modes of a pair keep the order of their links in the file and sit ahead of every
// other tier.
TEST(CatalogConnect, CanonicalLinksComeFirstInFileOrder) {
    auto modes = fixture().list_all_connection_modes(role("WAT_DIG"), role("WAT_FIL"));
    // The pins born of each link give no mode of their own.
    ASSERT_EQ(codes(modes), (Codes{"RAW_WA-W", "SIGNAL-V", "SIG-GATE"}));
    // A canonical mode points at a link, not at pins, so both pin indices stay -1 and link_index
    // is the link's position in the file: 2 here, 3 for the signal link, 15 for the dry-well link.
    const ConnectionEval& water = modes[0];
    EXPECT_TRUE(water.viable);
    EXPECT_EQ(water.tier, CompatTier::CANONICAL_BLUEPRINT);
    EXPECT_EQ(water.src_pin, -1);
    EXPECT_EQ(water.dst_pin, -1);
    EXPECT_EQ(water.link_index, 2);
    EXPECT_EQ(water.good, good("RAW_WATER"));
    EXPECT_EQ(water.medium, MediumKind::WAGON);
    // A canonical link is taken at full efficiency and without risk.
    EXPECT_FLOAT_EQ(water.efficiency, 1.0f);
    EXPECT_FLOAT_EQ(water.rate, 12.4f);
    EXPECT_FLOAT_EQ(water.risk, 0.0f);
    // The description prints the rate as a whole number with the link's unit and medium: 12.4
    // shows as 12, and the signal link's 0.5 below shows as 1, so halves round up.
    EXPECT_EQ(water.title, "CANONICAL EWD TRACE: Raw water to filter");
    EXPECT_EQ(water.description, "Reference netlist circuit connection (12 kg/day via WAGON).");
    // A signal link of rate 0.2 without description or good.
    const ConnectionEval& sig = modes[1];
    EXPECT_EQ(sig.link_index, 3);
    EXPECT_EQ(sig.good, -1);
    EXPECT_EQ(sig.link_kind, LinkKind::SIGNAL);
    EXPECT_FLOAT_EQ(sig.rate, 0.5f);
    EXPECT_EQ(sig.title, "CANONICAL EWD TRACE: SIGNAL");
    EXPECT_EQ(sig.description, "Reference netlist circuit connection (1 msg/day via VOICE).");

    // Without a description the title holds the whole good code.
    auto into_tank = fixture().list_all_connection_modes(role("WAT_FIL"), stock("WATER_TANK"));
    // The filter feeds the tank twice: once by its canonical link and once as an exact-commodity
    // mode from its output pin into the tank's input.
    ASSERT_EQ(codes(into_tank), (Codes{"POTABL-B", "POTABL-DIR"}));
    EXPECT_EQ(into_tank[0].title, "CANONICAL EWD TRACE: POTABLE_WATER");
    // Only the first mode's code is checked here, which pins down the canonical link ahead of any
    // relay, substitute or hook these pairs also produce.
    auto smoke = fixture().list_all_connection_modes(role("THM_HEARTH"), role("WAT_FIL"));
    EXPECT_EQ(smoke[0].code, "SMOKE-P");
    auto tools = fixture().list_all_connection_modes(role("TRN_CAR"), role("QRY_CUT"));
    EXPECT_EQ(tools[0].code, "TOOLS-H");
    auto drive = fixture().list_all_connection_modes(role("TIM_FEL"), role("WAT_DIG"));
    EXPECT_EQ(drive[0].code, "MECH_W-S");
    EXPECT_EQ(drive[0].description, "Reference netlist circuit connection (16 kWh/day via SHAFT).");
    // A link into a source is its only way in.
    auto seep = fixture().list_all_connection_modes(role("QRY_CUT"), env("DRY_WELL"));
    ASSERT_EQ(codes(seep), (Codes{"RAW_WA-H"}));
    EXPECT_EQ(seep[0].link_index, 15);
}

// Exact-commodity modes join two pins that carry the same good, and need no link between the pair.
TEST(CatalogConnect, ExactCommodityBetweenCatalogPins) {
    // The stockpile's own pin against a role input born of a stockpile link.
    auto modes = fixture().list_all_connection_modes(stock("WATER_TANK"), role("THM_KILN"));
    ASSERT_EQ(codes(modes), (Codes{"POTABL-B", "POTABL-DIR"}));
    // The direct mode names both pins (index 0 on each side) and no link, so link_index is -1.
    const ConnectionEval& m = modes[1];
    EXPECT_EQ(m.tier, CompatTier::EXACT_COMMODITY);
    EXPECT_EQ(m.src_pin, 0);
    EXPECT_EQ(m.dst_pin, 0);
    EXPECT_EQ(m.link_index, -1);
    EXPECT_EQ(m.good, good("POTABLE_WATER"));
    EXPECT_EQ(m.medium, MediumKind::BARROW);
    EXPECT_FLOAT_EQ(m.rate, 20.0f);
    // The title uses the good's name with the pin labels of both sides. The description quotes the
    // source pin's title and the target pin's title around the good code.
    EXPECT_EQ(m.title, "EXACT COMMODITY FLOW: Potable Water (STK-OUT -> IN-1)");
    EXPECT_EQ(m.description, "Direct POTABLE_WATER transfer from 'Draw from WATER_TANK' into 'Quench water'.");

    // A source gives a canonical link, a direct pin match and a hook. Its direct mode here moves
    // 500 by HAND.
    auto spring = fixture().list_all_connection_modes(env("SPRING"), role("WAT_DIG"));
    ASSERT_EQ(codes(spring), (Codes{"RAW_WA-H", "RAW_WA-DIR", "SIG-GATE"}));
    EXPECT_EQ(spring[1].medium, MediumKind::HAND);
    EXPECT_FLOAT_EQ(spring[1].rate, 500.0f);
    EXPECT_EQ(spring[1].description, "Direct RAW_WATER transfer from 'Extract from ~SPRING' into 'Spring seepage'.");
    EXPECT_EQ(spring[2].good, good("RAW_WATER"));  // the source's good rides along the gate hook
    EXPECT_EQ(spring[2].link_kind, LinkKind::COMMAND);  // a hook takes the target pin's kind and medium
    EXPECT_EQ(spring[2].medium, MediumKind::VOICE);
    // The digger's SIGNAL output and the bell's gate give the hook alone, with no canonical or
    // relay mode.
    auto bell = fixture().list_all_connection_modes(role("WAT_DIG"), role("SIG_BELL"));
    ASSERT_EQ(codes(bell), (Codes{"SIG-GATE"}));
    EXPECT_EQ(bell[0].link_kind, LinkKind::COMMAND);  // from a SIGNAL output into the gate
    EXPECT_FLOAT_EQ(bell[0].rate, 0.2f);

    // In the reverse of the first test's stock pair, the filter's output pin is OUT-1 and the
    // tank's pin is STK-IN, and the description quotes the output's title.
    auto into_tank = fixture().list_all_connection_modes(role("WAT_FIL"), stock("WATER_TANK"));
    EXPECT_EQ(into_tank[1].title, "EXACT COMMODITY FLOW: Potable Water (OUT-1 -> STK-IN)");
    EXPECT_EQ(into_tank[1].description, "Direct POTABLE_WATER transfer from 'Potable Water' into 'Store into WATER_TANK'.");
}

// Relay codes are the first five letters of the carried good, or of PAYLOAD when none is carried,
// followed by -RLY.
TEST(CatalogConnect, UniversalPayloadRelays) {
    // An empty stockpile offers anything: every input of the target gets a relay, in pin order.
    auto modes = fixture().list_all_connection_modes(stock("EMPTY_BIN"), role("SIG_WATCH"));
    ASSERT_EQ(codes(modes), (Codes{"PAYLO-RLY", "PAYLO-RLY", "PAYLO-RLY", "SMOKE-RLY"}));
    // dst_pin equals i, so the empty bin yields one relay per input of the watch, in pin order,
    // each by BARROW.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(modes[i].tier, CompatTier::LOGISTICS_RELAY);
        EXPECT_EQ(modes[i].dst_pin, i);
        EXPECT_EQ(modes[i].link_kind, LinkKind::MATERIAL);
        EXPECT_EQ(modes[i].medium, MediumKind::BARROW);
    }
    // The first input names no good, so its relay carries PAYLOAD and keeps good -1. The fourth
    // takes SMOKE and its rate of 15 from the target pin.
    EXPECT_EQ(modes[0].good, -1);
    EXPECT_EQ(modes[0].title, "LOGISTICS RELAY (PAYLOAD): STK-OUT -> IN-1");
    EXPECT_EQ(modes[0].description,
              "Polymorphic transport/storage relay carrying PAYLOAD (Draw from EMPTY_BIN -> Spring level).");
    EXPECT_EQ(modes[3].good, good("SMOKE"));
    EXPECT_FLOAT_EQ(modes[3].rate, 15.0f);

    // The whole best-first list of a carrier feeding a quarry.
    auto car = fixture().list_all_connection_modes(role("TRN_CAR"), role("QRY_CUT"));
    EXPECT_EQ(codes(car), (Codes{"TOOLS-H", "TOOLS-RLY", "PAYLO-RLY", "MECHA-RLY", "SMOKE-RLY", "TOOLS-RLY",
                                 "FIRE~SUB", "ENG-HOOK", "TOOL-MNT"}));
    const ConnectionEval& relay = car[1];
    EXPECT_EQ(relay.src_pin, 2);  // OUT-ANY
    EXPECT_EQ(relay.dst_pin, 0);
    EXPECT_EQ(relay.good, good("TOOLS"));
    EXPECT_EQ(relay.medium, MediumKind::BARROW);
    EXPECT_EQ(car[2].link_kind, LinkKind::MATERIAL);
    EXPECT_EQ(car[2].good, -1);
    // TOOL-MNT is a hook carried by HAND at rate 1. Its description states its productivity bonus,
    // +35%.
    const ConnectionEval& tool = car[8];
    EXPECT_EQ(tool.tier, CompatTier::ENGINEERING_HOOK);
    EXPECT_EQ(tool.title, "TOOL & HARDWARE SUPPLY: OUT-2 -> IN-TOOL");
    EXPECT_EQ(tool.description,
              "Supplies forged tools/hardware to maintain edge quality and boost role productivity (+35%).");
    EXPECT_EQ(tool.medium, MediumKind::HAND);
    EXPECT_FLOAT_EQ(tool.rate, 1.0f);
}

TEST(CatalogConnect, RelaysTakeTheirGoodFromEitherSide) {
    // A stockpile that holds a good still takes any good in; a source without tags offers anything
    // by hand, so its relays travel by the target pin's medium.
    const struct {
        EndpointRef from, to;
        int src_pin, dst_pin, good;
        MediumKind medium;
        float rate;
        const char* code;
        const char* title;
        const char* description;
    } relays[] = {
        {role("TIM_FEL"), stock("WATER_TANK"), 0, 0, good("LOG"), MediumKind::WAGON, 250, "LOG-RLY",
         "LOGISTICS RELAY (LOG): OUT-1 -> STK-IN",
         "Polymorphic transport/storage relay carrying LOG (Logs to kiln -> Store into WATER_TANK)."},
        {role("TIM_FEL"), stock("WATER_TANK"), 1, 0, good("POTABLE_WATER"), MediumKind::SHAFT, 16, "POTAB-RLY",
         "LOGISTICS RELAY (POTABLE_WATER): OUT-2 -> STK-IN",
         "Polymorphic transport/storage relay carrying POTABLE_WATER (Treadwheel drive -> Store into WATER_TANK)."},
        {env("DRY_WELL"), role("THM_HEARTH"), 0, 0, good("FIREWOOD"), MediumKind::BARROW, 40, "FIREW-RLY",
         "LOGISTICS RELAY (FIREWOOD): ENV-SRC -> IN-1",
         "Polymorphic transport/storage relay carrying FIREWOOD (Extract from ~DRY_WELL -> Firewood delivery)."},
        {env("DRY_WELL"), role("THM_HEARTH"), 0, 1, -1, MediumKind::VOICE, 1, "PAYLO-RLY",
         "LOGISTICS RELAY (PAYLOAD): ENV-SRC -> IN-GATE", nullptr},
        {env("DRY_WELL"), role("THM_HEARTH"), 0, 4, good("TOOLS"), MediumKind::HAND, 0.5f, "TOOLS-RLY",
         "LOGISTICS RELAY (TOOLS): ENV-SRC -> IN-TOOL", nullptr},
        {stock("WATER_TANK"), stock("EMPTY_BIN"), 0, 0, good("POTABLE_WATER"), MediumKind::BARROW, 250,
         "POTAB-RLY", "LOGISTICS RELAY (POTABLE_WATER): STK-OUT -> STK-IN",
         "Polymorphic transport/storage relay carrying POTABLE_WATER (Draw from WATER_TANK -> Store into "
         "EMPTY_BIN)."},
    };
    // found is overwritten on each match, so it holds the last mode with the row's pins.
    for (const auto& k : relays) {
        SCOPED_TRACE(k.title);
        const ConnectionEval* found = nullptr;
        auto modes = fixture().list_all_connection_modes(k.from, k.to);
        for (const auto& m : modes)
            if (m.src_pin == k.src_pin && m.dst_pin == k.dst_pin) found = &m;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->tier, CompatTier::LOGISTICS_RELAY);
        EXPECT_EQ(found->good, k.good);
        EXPECT_EQ(found->link_kind, LinkKind::MATERIAL);
        EXPECT_EQ(found->medium, k.medium);
        EXPECT_FLOAT_EQ(found->efficiency, 1.0f);
        EXPECT_FLOAT_EQ(found->rate, k.rate);
        EXPECT_EQ(found->code, k.code);
        EXPECT_EQ(found->title, k.title);
        if (k.description) {
            EXPECT_EQ(found->description, k.description);
        }
    }
    // Every input of the hearth is reached from the untagged source, and nothing else is offered.
    EXPECT_EQ(codes(fixture().list_all_connection_modes(env("DRY_WELL"), role("THM_HEARTH"))),
              (Codes{"FIREW-RLY", "PAYLO-RLY", "MECHA-RLY", "SMOKE-RLY", "TOOLS-RLY"}));
}

// Substitute codes are the first four letters of the source good followed by ~SUB. The title
// prints efficiency as a whole percent.
TEST(CatalogConnect, PhysicalSubstitutesAndTheirEfficiency) {
    // Charcoal (29.5 MJ/kg) into a firewood input (15.5): ratio 1.9 is held at 1.25.
    auto fuel = fixture().list_all_connection_modes(role("THM_KILN"), role("THM_HEARTH"));
    ASSERT_EQ(codes(fuel), (Codes{"CHAR~SUB", "ENG-HOOK", "FLUE-HT"}));
    const ConnectionEval& sub = fuel[0];
    EXPECT_EQ(sub.tier, CompatTier::PHYSICAL_SUBSTITUTE);
    EXPECT_FLOAT_EQ(sub.efficiency, 1.25f);
    EXPECT_FLOAT_EQ(sub.risk, 0.0f);
    EXPECT_EQ(sub.good, good("CHARCOAL"));
    EXPECT_EQ(sub.title, "PHYSICAL SUBSTITUTION (CHARCOAL -> FIREWOOD @ 125% eff)");
    EXPECT_EQ(sub.description, "Substitutes CHARCOAL into 'Firewood delivery' via shared physical domain [SOLID_FUEL].");

    // A 0.9 raw-water substitute sorts before a 0.78 one appended earlier.
    auto quarry = fixture().list_all_connection_modes(role("QRY_CUT"), role("THM_KILN"));
    ASSERT_EQ(codes(quarry), (Codes{"RAW_~SUB", "STON~SUB"}));
    EXPECT_FLOAT_EQ(quarry[0].efficiency, 0.9f);
    // The raw-water substitute carries a risk of 0.15, while the charcoal one carries none.
    EXPECT_FLOAT_EQ(quarry[0].risk, 0.15f);
    EXPECT_EQ(quarry[0].src_pin, 1);
    EXPECT_EQ(quarry[0].medium, MediumKind::BARROW);  // the target pin's, not the source's HAND
    EXPECT_EQ(quarry[0].title, "PHYSICAL SUBSTITUTION (RAW_WATER -> POTABLE_WATER @ 90% eff)");
    EXPECT_FLOAT_EQ(quarry[1].efficiency, 0.78f);
    EXPECT_EQ(quarry[1].title, "PHYSICAL SUBSTITUTION (STONE -> LOG @ 78% eff)");
    EXPECT_EQ(quarry[1].description,
              "Substitutes STONE into 'Logs to kiln' via shared physical domain [STRUCTURAL_MASS].");

    // A role paired with itself is evaluated like any pair.
    auto self = fixture().list_all_connection_modes(role("WAT_FIL"), role("WAT_FIL"));
    ASSERT_EQ(codes(self), (Codes{"POTA~SUB"}));
    EXPECT_EQ(self[0].title, "PHYSICAL SUBSTITUTION (POTABLE_WATER -> RAW_WATER @ 90% eff)");

    // Fuel ratios by the goods' energies, with the floor of 5 MJ/kg, between pins without links.
    const struct {
        const char* from;
        const char* to;
        float efficiency;
        const char* pct;
    } ratios[] = {{"FIREWOOD", "LOG", 15.5f / 14.0f, "111"}, {"BARK", "CHARCOAL", 11.0f / 29.5f, "37"},
                  {"CHARCOAL", "STRAW", 1.25f, "125"}};
    for (const auto& r : ratios) {
        SCOPED_TRACE(r.from);
        Catalog c;
        // Three roles A, B, C: A's link to C gives A an output of the source good, and C's link to
        // B gives B an input of the target good. This leaves no link between A and B, so only
        // their pins can meet.
        ASSERT_TRUE(c.load_from_tsv_content(
            std::string("U\tU\tu\nG\t") + r.from + "\tf\tkg\t1\nG\t" + r.to + "\tt\tkg\t1\n" +
            "R\tA\tU\ts\tAlpha\t1\tDAY\tC\td\nR\tB\tU\ts\tBeta\t1\tDAY\tC\td\nR\tC\tU\ts\tGamma\t1\tDAY\tC\td\n"
            "L\tA\tC\tM\t1\tkg\tHAND\tout\t0\t" + r.from + "\nL\tC\tB\tM\t1\tkg\tHAND\tin\t0\t" + r.to + "\n"));
        // Roles are indexed in file order, so 0 is A and 1 is B.
        auto m = c.list_all_connection_modes({EndpointKind::ROLE, 0}, {EndpointKind::ROLE, 1});
        ASSERT_EQ(m[0].tier, CompatTier::PHYSICAL_SUBSTITUTE);
        EXPECT_FLOAT_EQ(m[0].efficiency, r.efficiency);
        EXPECT_NE(m[0].title.find(std::string("@ ") + r.pct + "% eff)"), std::string::npos) << m[0].title;
    }
}

// Each hook is an engineering-tier mode at full efficiency, with a fixed title and text for its
// domain.
TEST(CatalogConnect, EngineeringHooksByDomain) {
    const struct {
        EndpointRef from, to;
        const char* code;
        const char* title;
        MediumKind medium;
        const char* description;
    } hooks[] = {
        {role("SIG_WATCH"), role("SIG_BELL"), "SIG-GATE", "SIGNAL AUTOMATION HOOK: OUT-SIG -> IN-GATE",
         MediumKind::VOICE,
         "Routes live signal/command ('Control signal / threshold state output') to control target relay gate or "
         "logic input."},
        {role("THM_KILN"), role("THM_HEARTH"), "FLUE-HT", "WASTE-HEAT RECOVERY PIPE: OUT-FLUE -> IN-HEAT",
         MediumKind::PIPE,
         "Captures exhaust flue heat from thermal source to warm target structure against winter frost."},
        {role("TIM_FEL"), role("WAT_DIG"), "PWR-SHFT", "MECHANICAL POWER ASSIST: OUT-2 -> IN-PWR", MediumKind::SHAFT,
         "Couples mechanical/draft work shaft to boost target output rate (+80%) and reduce crew caloric burn."},
        {role("THM_KILN"), role("THM_HEARTH"), "ENG-HOOK", "CROSS-DOMAIN ENGINEERING HOOK: OUT-1 -> IN-HEAT",
         MediumKind::PIPE, "Connects compatible physical pins (SOLID_FUEL)."},
    };
    // The search keeps the last mode with the wanted code.
    for (const auto& h : hooks) {
        SCOPED_TRACE(h.code);
        auto modes = fixture().list_all_connection_modes(h.from, h.to);
        const ConnectionEval* found = nullptr;
        for (const auto& m : modes)
            if (m.code == h.code) found = &m;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->tier, CompatTier::ENGINEERING_HOOK);
        EXPECT_FLOAT_EQ(found->efficiency, 1.0f);
        EXPECT_EQ(found->title, h.title);
        EXPECT_EQ(found->medium, h.medium);
        EXPECT_EQ(found->description, h.description);
    }
    // Two synthetic signal pins: one hook at tier 5 carrying the smaller rate.
    auto gate = fixture().list_all_connection_modes(role("SIG_WATCH"), role("SIG_BELL"));
    ASSERT_EQ(codes(gate), (Codes{"SIG-GATE"}));
    EXPECT_EQ(gate[0].link_kind, LinkKind::COMMAND);
    EXPECT_EQ(gate[0].good, -1);
    EXPECT_FLOAT_EQ(gate[0].rate, 1.0f);
    // The power shaft comes after the canonical drive link and the generic hook, and it carries
    // MECHANICAL_WORK as MECH_WORK.
    auto power = fixture().list_all_connection_modes(role("TIM_FEL"), role("WAT_DIG"));
    ASSERT_EQ(codes(power), (Codes{"MECH_W-S", "ENG-HOOK", "PWR-SHFT"}));
    EXPECT_EQ(power[2].good, good("MECHANICAL_WORK"));
    EXPECT_EQ(power[2].link_kind, LinkKind::MECH_WORK);
}

// When a pair yields no other mode, including endpoints that resolve to no record or to an unknown
// kind, exactly one improvised mode is returned.
TEST(CatalogConnect, ImprovisedFallbackWhenNothingFits) {
    const Catalog& c = fixture();
    // Each row gives the pins and good the fallback must report. A side whose endpoint does not
    // resolve reports pin -1, a source target reports dst_pin -1, and the good comes from the
    // source's pin 0 or stays -1.
    const struct {
        EndpointRef from, to;
        int src_pin, dst_pin, good;
    } cases[] = {
        {role("QRY_CUT"), role("SIG_WATCH"), 0, 0, good("STONE")},
        {role("WAT_DIG"), env("SPRING"), 0, -1, good("RAW_WATER")},  // a source takes nothing in by pin
        {{EndpointKind::ROLE, -1}, role("WAT_DIG"), -1, 0, -1},
        {{EndpointKind::STOCK, 99}, stock("EMPTY_BIN"), -1, 0, -1},
        {{static_cast<EndpointKind>(7), 0}, {static_cast<EndpointKind>(7), 0}, -1, -1, -1},
        {role("WAT_DIG"), {EndpointKind::ENV, 2}, 0, -1, good("RAW_WATER")},
    };
    for (const auto& k : cases) {
        // The row's position in the table labels any failure.
        SCOPED_TRACE(&k - cases);
        auto modes = c.list_all_connection_modes(k.from, k.to);
        ASSERT_EQ(modes.size(), 1u);
        const ConnectionEval& m = modes[0];
        EXPECT_TRUE(m.viable);
        EXPECT_EQ(m.tier, CompatTier::IMPROVISED_BRIGADE);
        EXPECT_EQ(m.code, "AUX-PASS");
        EXPECT_EQ(m.src_pin, k.src_pin);
        EXPECT_EQ(m.dst_pin, k.dst_pin);
        EXPECT_EQ(m.good, k.good);
        EXPECT_EQ(m.link_index, -1);
        EXPECT_EQ(m.link_kind, LinkKind::MATERIAL);
        EXPECT_EQ(m.medium, MediumKind::HAND);
        EXPECT_FLOAT_EQ(m.efficiency, 0.65f);
        EXPECT_FLOAT_EQ(m.rate, 25.0f);
        EXPECT_FLOAT_EQ(m.risk, 0.0f);
        EXPECT_EQ(m.title, "IMPROVISED STAGING / BUCKET-BRIGADE RELAY");
        EXPECT_EQ(m.description,
                  "Ad-hoc crew relay pass: uses destination node as an intermediate staging point or manual "
                  "bucket-brigade transfer.");
        // The single-answer call gives the same fallback for every row.
        EXPECT_EQ(c.evaluate_connection(k.from, k.to).code, "AUX-PASS");
    }

    // A link with an empty end never matches an endpoint that names no record.
    Catalog e;
    ASSERT_TRUE(e.load_from_tsv_content(
        "U\tU\tu\nR\tA\tU\ts\tAlpha\t1\tDAY\tC\td\nL\t\tA\tM\t1\tkg\tHAND\tghost\t0\t\n"
        "L\tA\t\tM\t1\tkg\tHAND\tghost\t0\t\n"));
    EXPECT_EQ(e.evaluate_connection({EndpointKind::ROLE, -1}, {EndpointKind::ROLE, 0}).code, "AUX-PASS");
    EXPECT_EQ(e.evaluate_connection({EndpointKind::ROLE, 0}, {EndpointKind::STOCK, 0}).code, "AUX-PASS");
}

// Passing a good picks the first mode in the list that carries it, and the best mode when none
// does.
TEST(CatalogConnect, EvaluatePicksTheBestOrTheFirstCarryingTheGood) {
    const Catalog& c = fixture();
    const EndpointRef fel = role("TIM_FEL"), dig = role("WAT_DIG");
    const struct {
        int good;
        const char* code;
    } cases[] = {{-1, "MECH_W-S"}, {good("MECHANICAL_WORK"), "PWR-SHFT"}, {good("LOG"), "ENG-HOOK"},
                 {good("STONE"), "MECH_W-S"}, {1000, "MECH_W-S"}};
    for (const auto& k : cases) EXPECT_EQ(c.evaluate_connection(fel, dig, k.good).code, k.code) << k.good;

    // The single answer matches the list's, texts and all, for every pair of the fixture.
    std::vector<EndpointRef> all;
    for (size_t i = 0; i < c.roles.size(); ++i) all.push_back({EndpointKind::ROLE, int(i)});
    for (size_t i = 0; i < c.stocks.size(); ++i) all.push_back({EndpointKind::STOCK, int(i)});
    for (size_t i = 0; i < c.envs.size(); ++i) all.push_back({EndpointKind::ENV, int(i)});
    for (EndpointRef a : all)
        for (EndpointRef b : all) {
            auto list = c.list_all_connection_modes(a, b);
            ConnectionEval one = c.evaluate_connection(a, b);
            ASSERT_FALSE(list.empty());
            EXPECT_EQ(one.code, list[0].code);
            EXPECT_EQ(one.title, list[0].title);
            EXPECT_EQ(one.description, list[0].description);
            EXPECT_EQ(one.src_pin, list[0].src_pin);
            EXPECT_EQ(one.dst_pin, list[0].dst_pin);
            // Ordering invariant: tier ascending, and efficiency descending within a tier.
            for (size_t i = 1; i < list.size(); ++i) {
                EXPECT_LE(list[i - 1].tier, list[i].tier);
                if (list[i - 1].tier == list[i].tier) {
                    EXPECT_GE(list[i - 1].efficiency, list[i].efficiency);
                }
            }
        }
}

// The loader builds an index of links, but links pushed afterwards bypass it.
TEST(CatalogConnect, LinksAddedByHandAreStillFound) {
    // Without the loader's index, the links are searched one by one.
    Catalog c;
    ASSERT_TRUE(c.load_from_tsv_content("U\tU\tu\nR\tA\tU\ts\tAlpha\t1\tDAY\tC\td\nR\tB\tU\ts\tBeta\t1\tDAY\tC\td\n"));
    // Only the ends, rate and unit are set. The kind, medium and good keep their defaults.
    CanonicalLink l;
    l.index = 0;
    l.from_code = "A";
    l.to_code = "B";
    l.rate = 3;
    l.unit = "kg";
    c.links.push_back(l);
    // The match yields a canonical mode, whose code is built from the link's kind because the link
    // carries no good.
    EXPECT_EQ(c.evaluate_connection({EndpointKind::ROLE, 0}, {EndpointKind::ROLE, 1}).code, "MATERI-H");
}
