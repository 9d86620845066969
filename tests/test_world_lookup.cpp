// Tests of site identity: generated callsigns, lookups by every reference form, property values and root-cause traces.
#include <gtest/gtest.h>

#include <string>

#include "world.h"
#include "world_fixture.h"

namespace colony {
namespace {

// Only the fields that callsign generation reads are set; with the default feature every callsign
// starts with the terrain word "Camp", as KindWordByLabel relies on.
SiteNode make_site(int32_t id, EndpointKind kind, int32_t catalog_index, const std::string& label,
                   TileFeature feature = TileFeature::SURVEY_BENCH) {
    SiteNode s;
    s.id = id;
    s.kind = kind;
    s.catalog_index = catalog_index;
    s.label = label;
    s.tile_feature = feature;
    return s;
}

// Feature values 0 to 12 index the word table, where both ends give "Camp", and a value outside
// the table, such as 255, also falls back to "Camp".
TEST(WorldLookupCallsign, TerrainWordByTileFeature) {
    const char* words[] = {"Camp", "Riverbed", "Falls", "Spring", "Marsh", "Woodland", "Deep Forest",
                           "Clay Pit", "Scarp", "Iron Vein", "Valley", "Ridge", "Camp"};
    ColonyWorld w;
    for (int f = 0; f <= 12; ++f) {
        SiteNode s = make_site(0, EndpointKind::ROLE, 0, "TIMBER FELLER", static_cast<TileFeature>(f));
        EXPECT_EQ(w.generate_callsign_for_site(s), std::string(words[f]) + " Feller Alpha") << f;
    }
    SiteNode odd = make_site(0, EndpointKind::ROLE, 0, "TIMBER FELLER", static_cast<TileFeature>(255));
    EXPECT_EQ(w.generate_callsign_for_site(odd), "Camp Feller Alpha");
}

// Keyword checks run in a fixed order, so the first hit wins. A role label with no keyword uses
// its text up to the first space: "MEAL SIFTER" gives "MEAL", and a leading space gives an empty
// word between two spaces. An unlisted kind gets "Post", and an ENV site returns its label
// unchanged.
TEST(WorldLookupCallsign, KindWordByLabel) {
    struct Case {
        EndpointKind kind;
        const char* label;
        const char* callsign;
    };
    const Case cases[] = {
        {EndpointKind::ROLE, "WINDLASS TURNER", "Camp Windlass Alpha"},
        {EndpointKind::ROLE, "FELLER AT THE KILN", "Camp Feller Alpha"},  // first test that hits decides
        {EndpointKind::ROLE, "UPDRAFT KILN FIRER", "Camp Kiln Alpha"},
        {EndpointKind::ROLE, "OVEN PEEL HAND", "Camp Bakery Alpha"},
        {EndpointKind::ROLE, "SOURDOUGH BAKER", "Camp Bakery Alpha"},
        {EndpointKind::ROLE, "PIT SAWYER", "Camp Sawpit Alpha"},
        {EndpointKind::ROLE, "EDGE TOOL SMITH", "Camp Forge Alpha"},
        {EndpointKind::ROLE, "BILGE PUMP HAND", "Camp Pump Alpha"},
        {EndpointKind::ROLE, "RIDGE LOOKOUT", "Camp Lookout Alpha"},
        {EndpointKind::ROLE, "SCOUT", "Camp Lookout Alpha"},
        {EndpointKind::ROLE, "feller", "Camp feller Alpha"},  // keywords are case-sensitive
        {EndpointKind::ROLE, "MEAL SIFTER", "Camp MEAL Alpha"},
        {EndpointKind::ROLE, "SIFTER", "Camp SIFTER Alpha"},
        {EndpointKind::ROLE, " LEADING SPACE", "Camp  Alpha"},
        {EndpointKind::STOCK, "POTABLE_WATER_CISTERN", "Camp Cistern Alpha"},
        {EndpointKind::STOCK, "SPLIT_FIREWOOD_STACK", "Camp Stack Alpha"},
        {EndpointKind::STOCK, "TIMBER_YARD", "Camp Stack Alpha"},
        {EndpointKind::STOCK, "BAKED_BREAD_RACK", "Camp Larder Alpha"},
        {EndpointKind::STOCK, "FOOD_STORE", "Camp Larder Alpha"},
        {EndpointKind::STOCK, "EMPTY_DEPOT", "Camp Depot Alpha"},
        {static_cast<EndpointKind>(5), "WINDLASS", "Camp Post Alpha"},
        {EndpointKind::ENV, "~AQUIFER", "~AQUIFER"},  // a source is called by its label
    };
    // The world starts with no sites, so no other site shares a record and every case gets Alpha.
    ColonyWorld w;
    for (const Case& c : cases) {
        EXPECT_EQ(w.generate_callsign_for_site(make_site(0, c.kind, 0, c.label)), c.callsign) << c.label;
    }
}

// The letter is one plus the number of other listed sites with the same kind and catalog_index,
// whatever their terrain, label or removal; the matching sites sit at indices 0, 3, 6 and so on up
// to 21.
TEST(WorldLookupCallsign, GreekLetterCountsEverySiteOfTheSameRecord) {
    ColonyWorld w;
    const char* letters[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta"};
    for (int i = 0; i < 8; ++i) {
        // Each id equals the site's index in the list, so the ids stay distinct.
        SiteNode s = make_site(static_cast<int32_t>(w.sites.size()), EndpointKind::ROLE, 2, "BILGE PUMP HAND",
                               i % 2 ? TileFeature::RIVER_CHANNEL : TileFeature::LIGHT_TIMBER);
        std::string name = w.generate_callsign_for_site(s);
        EXPECT_EQ(name, std::string(i % 2 ? "Riverbed" : "Woodland") + " Pump " + letters[i]);
        w.sites.push_back(s);
        // Sites of another record or kind, and removed sites, change nothing here but count for their own.
        w.sites.push_back(make_site(static_cast<int32_t>(w.sites.size()), EndpointKind::ROLE, 3, "BILGE PUMP HAND"));
        w.sites.push_back(make_site(static_cast<int32_t>(w.sites.size()), EndpointKind::STOCK, 2, "DEPOT"));
    }
    // Relabelling leaves the site in the list, so the count of same-record sites stays at eight.
    w.sites[0].label = "[DECOMMISSIONED]";  // a removed site keeps its letter taken
    SiteNode ninth = make_site(static_cast<int32_t>(w.sites.size()), EndpointKind::ROLE, 2, "BILGE PUMP HAND",
                               TileFeature::RIVER_CHANNEL);
    // Eight earlier sites would need a ninth letter, which the eight Greek letters lack, so the
    // number form "#9" is used.
    EXPECT_EQ(w.generate_callsign_for_site(ninth), "Riverbed Pump #9");
    // A site already in the list does not count itself: seven others make it Theta.
    EXPECT_EQ(w.generate_callsign_for_site(w.sites[3]), "Riverbed Pump Theta");
}

// With no keyword, the whole 200-character label becomes the kind word, so "Camp " + 200 Q + "
// Alpha" is cut down to 79 characters.
TEST(WorldLookupCallsign, CutAtSeventyNineCharacters) {
    ColonyWorld w;
    std::string label(200, 'Q');
    std::string name = w.generate_callsign_for_site(make_site(0, EndpointKind::ROLE, 0, label));
    EXPECT_EQ(name.size(), 79u);
    EXPECT_EQ(name.substr(0, 6), "Camp Q");
}

// Twelve sites get ids 0 to 11, with callsign as the tag and custom_name as the name; numeric
// references are one-based, so "#1" is index 0 and "#12" is index 11.
class WorldLookup : public ::testing::Test {
protected:
    void SetUp() override {
        add("POW.001#1", "TIMBER FELLER", "Woodland Feller Alpha");
        add("STK.01#2", "POTABLE_WATER_CISTERN", "Spring Cistern Alpha");
        add("ENV.01#3", "~AQUIFER", "~AQUIFER");
        add("POW.001#4", "[DECOMMISSIONED]", "Woodland Feller Beta");
        // Site 4's name repeats site 1's tag, so "STK.01#2" shows which form is tried first.
        add("STK.02#5", "SPLIT_FIREWOOD_STACK", "STK.01#2");  // a name equal to another site's tag
        add("FOO.003#6", "MEAL SIFTER", "Caf\xc3\xa9 Nord");
        // Site 6 has an empty name and can be found only by tag, designation or label.
        add("FOO.001#7", "DOUGH KNEADER", "");
        // The filler sites pad the list to twelve so that "#12" and "12" resolve.
        for (int i = 7; i < 12; ++i) add("FIL.001#" + std::to_string(i + 1), "FILLER", "Filler " + std::to_string(i));
    }
    void add(const std::string& callsign, const std::string& label, const std::string& name) {
        SiteNode s;
        s.id = static_cast<int32_t>(w.sites.size());
        s.callsign = callsign;
        s.label = label;
        s.custom_name = name;
        w.sites.push_back(s);
    }
    ColonyWorld w;
};

// The result is a list index, or -1 when nothing matches. Surrounding whitespace and quotes are
// stripped, and names compare without case, with space, _ and - alike but never dropped. Trailing
// text after a number is accepted only with a leading #. Zero, negatives and values past the list,
// even beyond int range, find nothing. A bare designation (the tag before #) returns the first
// site carrying it.
TEST_F(WorldLookup, FindsSitesByEveryReferenceForm) {
    struct Case {
        const char* ref;
        int32_t index;
    };
    const Case cases[] = {
        {"#1", 0},
        {"1", 0},
        {" #2\t", 1},
        {"# 3", 2},
        {"#12abc", 11},
        {"12", 11},
        {"'Woodland Feller Alpha'", 0},
        {"\"WOODLAND_FELLER_ALPHA\"", 0},
        {"woodland-feller-alpha", 0},
        {"woodlandfelleralpha", -1},
        {"STK.01#2", 4},        // the name is tested before the tag
        {"pow.001#4", 3},       // the tag, in any case
        {"POW_001#4", -1},      // tags do not treat _ and . alike
        {"POW.001", 0},         // the designation finds the first site made from it
        {"stk.02", 4},
        {"[decommissioned]", 3},
        {"timber_feller", 0},   // the label, with _ for the space
        {"potable water cistern", 1},
        {"~aquifer", 2},
        {"CAF\xc3\xa9 NORD", 5},  // bytes above 127 compare as they are
        {"caf\xc3\x89 nord", -1},
        {"FOO.001#7", 6},       // an empty name never matches, the tag still does
        {"12abc", -1},
        {"#0", -1},
        {"#-3", -1},
        {"0", -1},
        {"#", -1},
        {"", -1},
        {" \t ", -1},
        {"''\"\"", -1},
        {"#-2147483648", -1},
        {"#2147483648", -1},
        {"99999999999999999999", -1},
        {"#99999999999999999999", -1},
        {"\xff\xfe", -1},
    };
    // The reference is printed in brackets so that empty or whitespace-only references are visible
    // when a case fails.
    for (const Case& c : cases) {
        EXPECT_EQ(w.find_site_by_identifier(c.ref), c.index) << "[" << c.ref << "]";
    }
}

TEST_F(WorldLookup, NumberFallsThroughToNames) {
    // "#7" names site 7 by number, but "#70" has no site and is then matched as a name.
    w.sites[8].custom_name = "#70";
    w.sites[9].custom_name = "70";
    // A number that names an existing site resolves by index even with a name lookup available.
    EXPECT_EQ(w.find_site_by_identifier("#7"), 6);
    EXPECT_EQ(w.find_site_by_identifier("#70"), 8);
    // "70" is also beyond the list, so the plain form falls through to the name as well.
    EXPECT_EQ(w.find_site_by_identifier("70"), 9);
}

// Property names are matched without case and with spaces removed, so " POP " and "Reserves .
// Water" both resolve. A "site.field" name resolves its site part, which ends at the first dot,
// the same way find_site_by_identifier does. Unknown sites, fields or names all read as 0.
TEST_F(WorldLookup, PropertyValues) {
    w.alive_count = 17;
    w.water_reserve_l = 1.5f;
    w.food_reserve_kcal = 2.5f;
    w.fuel_reserve = 3.5f;
    w.timber_reserve = 4.5f;
    w.mean_core_temp_c = 36.5f;
    w.mean_fat_kg = 10.5f;
    w.mean_muscle_kg = 27.5f;
    w.mean_body_water_l = 41.5f;
    w.sheltered_pct = 55.5f;
    // Indices 0 and 1 are reached as "#1" and "#2", so the "#2" cases below read the second site's
    // state.
    w.state_of(0).stock = 6.0f;
    w.state_of(1).stock = 7.0f;
    w.state_of(1).efficiency = 0.8f;
    w.state_of(1).output_rate = 2.25f;

    struct Case {
        const char* name;
        float value;
    };
    const Case cases[] = {
        {"pop", 17.0f}, {" POP ", 17.0f}, {"alive", 17.0f}, {"Population", 17.0f},
        {"water", 1.5f}, {"total_water", 1.5f}, {"Reserves . Water", 1.5f},
        {"kcal", 2.5f}, {"reserves.kcal", 2.5f}, {"total_kcal", 2.5f},
        {"fuel", 3.5f}, {"reserves.fuel", 3.5f}, {"total_fuel", 3.5f},
        {"timber", 4.5f}, {"reserves.timber", 4.5f}, {"total_timber", 4.5f},
        {"somatics.core_temp", 36.5f}, {"som.temp", 36.5f}, {"core_temp", 36.5f},
        {"somatics.fat", 10.5f}, {"som.fat", 10.5f}, {"fat", 10.5f},
        {"somatics.muscle", 27.5f}, {"som.muscle", 27.5f}, {"muscle", 27.5f},
        {"somatics.water", 41.5f}, {"som.hydration", 41.5f}, {"tbw", 41.5f},
        {"somatics.sheltered", 55.5f}, {"shelter", 55.5f}, {"sheltered_pct", 55.5f},
        {"#2.water", 7.0f}, {"#2.qty", 7.0f}, {"2.stock", 7.0f}, {"#2.LEVEL", 7.0f},
        {"#2.wear", 4.2f}, {"#2.strain", 4.2f}, {"#2.eff", 0.8f}, {"#2.efficiency", 0.8f},
        {"#2.output", 2.25f}, {"#2.flow", 2.25f}, {"#2.colour", 0.0f},
        {"woodland_feller_alpha.stock", 6.0f}, {"woodlandfelleralpha.stock", 0.0f},
        {"Woodland Feller Alpha.stock", 0.0f},  // spaces are dropped, so the name no longer matches
        {"stk.01#2.stock", 0.0f},               // the site part ends at the first dot
        {"nosuchsite.stock", 0.0f}, {"#99.wear", 0.0f}, {"", 0.0f}, {"colonists", 0.0f}, {".", 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(w.read_property_value(c.name), c.value) << "[" << c.name << "]";
    }
}

// Sites go through append_site and routes through adopt_route, and each site starts OPERATIONAL. A
// role site gets one crew entry unless crewed is false, and a wire's signal_value is what it
// carried this hour, with zero marking it starved.
class WorldTrace : public ::testing::Test {
protected:
    int32_t add(EndpointKind kind, const std::string& callsign, const std::string& label, bool crewed = true) {
        SiteRecord r;
        SiteNode& s = r.node;
        s.id = static_cast<int32_t>(w.sites.size());
        s.kind = kind;
        s.callsign = callsign;
        s.label = label;
        r.state.status.word = SiteWord::OPERATIONAL;
        if (crewed && kind == EndpointKind::ROLE) s.crew.push_back(0);
        // The id returned by append_site is what wire and trace_root_cause take.
        return w.append_site(std::move(r));
    }
    int32_t wire(int32_t from, int32_t to, float carried, const std::string& code = "TIMBER-DIR") {
        RouteWire r;
        r.from_site = from;
        r.to_site = to;
        r.eval.code = code;
        // The route's state is reached through the id adopt_route returns, so carry is set only
        // after adoption.
        const int32_t id = w.adopt_route(r);
        w.route_state_of(id).signal_value = carried;
        return id;
    }
    ColonyWorld w;
};

// Both a negative index and one equal to the site count are rejected before any trace line is
// built.
TEST_F(WorldTrace, InvalidNode) {
    add(EndpointKind::ROLE, "A#1", "A");
    EXPECT_EQ(w.trace_root_cause(-1), "Invalid node.");
    EXPECT_EQ(w.trace_root_cause(1), "Invalid node.");
}

// When no incoming wire is starved, the trace ends after the site's own status line, with no ROOT
// CAUSE line.
TEST_F(WorldTrace, HealthySiteHasNoRootCause) {
    int32_t s = add(EndpointKind::ROLE, "POW.001#1", "TIMBER FELLER");
    int32_t feed = add(EndpointKind::ENV, "ENV.01#2", "~WOODLAND");
    wire(feed, s, 5.0f);  // carried something this hour: not starved
    EXPECT_EQ(w.trace_root_cause(s),
              "FORENSIC TRACE FOR [POW.001#1] TIMBER FELLER:\n"
              "  1. [POW.001#1] TIMBER FELLER -> Status: OPERATIONAL\n");
}

// From each site, the trace follows the first incoming wire in creation order that counts as
// starved, to that wire's source. Here the wire carrying 3.0 is passed over, and the 0.005 wire
// into the bin still counts as starved. The mill has no inputs, so its UNSTAFFED status with no
// crew becomes the root cause.
TEST_F(WorldTrace, FollowsStarvedWiresToTheCause) {
    int32_t bakery = add(EndpointKind::ROLE, "FOO.002#1", "MEAL SIFTER");
    int32_t bin = add(EndpointKind::STOCK, "STK.04#2", "FLOUR_BIN");  // a stock needs no crew
    int32_t mill = add(EndpointKind::ROLE, "FOO.001#3", "QUERN TURNER", false);
    // The bakery starved of the flour on its first input pin, as the production step reports it.
    ASSERT_TRUE(w.catalog.load_from_tsv(testing::kWorldFixture));
    w.sites[bakery].catalog_index = testing::role_index(w, "MEAL_SIFTER");
    // The detail text names the good indexed by status_code and prints the input pin as IN-1.
    w.state_of(bakery).status = {SiteWord::STARVED_IDLE, SiteReport::STARVED, 0, 0};
    w.state_of(bakery).status_code = testing::good_index(w, "SIFTED_FLOUR");
    wire(mill, bakery, 3.0f);                 // carrying: passed over
    wire(bin, bakery, 0.0f, "FLOUR-DIR");     // the first starved one is followed
    wire(mill, bakery, 0.0f);
    wire(mill, bin, 0.005f, "FLOUR-DIR");
    w.state_of(mill).status.word = SiteWord::UNSTAFFED;
    EXPECT_EQ(w.trace_root_cause(bakery),
              "FORENSIC TRACE FOR [FOO.002#1] MEAL SIFTER:\n"
              "  1. [FOO.002#1] MEAL SIFTER -> Status: STARVED / IDLE (Starved of SIFTED_FLOUR on IN-1)\n"
              "     via starved wire [FLOUR-DIR] from [STK.04#2]\n"
              "  2. [STK.04#2] FLOUR_BIN -> Status: OPERATIONAL\n"
              "     via starved wire [FLOUR-DIR] from [FOO.001#3]\n"
              "  3. [FOO.001#3] QUERN TURNER -> Status: UNSTAFFED\n"
              "  => ROOT CAUSE: ZERO CREW ASSIGNED TO [FOO.001#3].\n");

    // Once the mill has crew but is unbuilt, the cause switches to construction, with progress
    // 0.53 shown as a whole 53 percent.
    w.sites[mill].crew.push_back(1);
    w.sites[mill].built = false;
    w.sites[mill].build_progress = 0.53f;
    std::string trace = w.trace_root_cause(bakery);
    EXPECT_NE(trace.find("  => ROOT CAUSE: BLUEPRINT UNDER CONSTRUCTION (53%).\n"), std::string::npos) << trace;
}

// A starved wire back to the site itself ends the trace after one step, with no root cause.
TEST_F(WorldTrace, StopsAtASelfLoopAndAfterSixSteps) {
    int32_t loop = add(EndpointKind::ROLE, "L#1", "LOOP");
    wire(loop, loop, 0.0f, "SELF");
    EXPECT_EQ(w.trace_root_cause(loop),
              "FORENSIC TRACE FOR [L#1] LOOP:\n"
              "  1. [L#1] LOOP -> Status: OPERATIONAL\n"
              "     via starved wire [SELF] from [L#1]\n");

    // Clearing both lists directly restarts ids at 0, and wire(i + 1, i) feeds each link from the
    // next one, making a nine-site chain.
    w.sites.clear();
    w.routes.clear();
    for (int i = 0; i < 9; ++i) add(EndpointKind::ROLE, "C#" + std::to_string(i + 1), "LINK");
    for (int i = 0; i < 8; ++i) wire(i + 1, i, 0.0f);
    std::string trace = w.trace_root_cause(0);
    EXPECT_EQ(trace.find("ROOT CAUSE"), std::string::npos);
    EXPECT_NE(trace.find("  6. [C#6] LINK"), std::string::npos);
    EXPECT_EQ(trace.find("  7."), std::string::npos);
    EXPECT_NE(trace.find("from [C#7]\n"), std::string::npos);
    size_t lines = 0;
    for (char c : trace) lines += c == '\n';
    // The count is one header plus six step lines plus six via lines, which gives 13; the sixth
    // via line names C#7, but no seventh step is printed.
    EXPECT_EQ(lines, 13u);
    EXPECT_EQ(trace.back(), '\n');
}

}  // namespace
}  // namespace colony
