// The technology tree of seven tiers, its milestones, the current commission, and the tier rules for roles and road upgrades.
//
// Sections:
//   1. The 21 nodes and unlocking
//   2. Hourly milestones and the commission
//   3. Tier rules: roles and road upgrades
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "world.h"

namespace colony {

namespace {

struct NodeText {
    const char* code;
    int tier;
    const char* name;
    const char* category;
    const char* requirement;
    const char* unlocks;
    bool landfall;
};

const NodeText kNodes[TechNode::COUNT] = {
    {"1A", 1, "Surface Water & Windlass Lift", "WATER: Well Lifting & River Intake", "Granted at Landfall",
     "WINDLASS_TURNER, BUCKET_TIPPER, RIVER_WATER_DRAWER, $RAW_AQUIFER_WELL_SUMP", true},
    {"1B", 1, "Coppice Felling & Split Cordwood", "POWER: Timber Felling & Firewood", "Granted at Landfall",
     "FELLER, BRANCH_STRIPPER, LOG_SPLITTER, $SPLIT_FIREWOOD_STACK", true},
    {"1C", 1, "Field Survey & Reconnaissance", "ENVIRONMENT / PERIMETER: Scouts", "Granted at Landfall",
     "WATER_SURVEYOR, PROSPECTOR, LOOKOUT, Right-Click Scout Expeditions", true},
    {"2A", 2, "Sterile Boiling & Ration Hearths", "WATER + FOOD_PROCESSING: Kettles",
     "Wire a Water Extractor & Wood Feller on the map",
     "BOILING_KETTLE_TENDER, STEW_POT_STIRRER, PORTION_LADLER, $POTABLE_WATER_CISTERN", false},
    {"2B", 2, "Wattle-and-Daub Dugout Shelters", "BARRACKS_CONSTRUCTION + SLEEPING_QUARTERS",
     "Gather > 220 kg Firewood/Timber or Ambient Temp < 8 C",
     "DAUB_CLAY_DIGGER, WITHE_CUTTER, UNDERFLOOR_FIREBOX_STOKER, Flue Heating", false},
    {"2C", 2, "Latrine Trenches & Nightsoil Isolation", "WASTE: Raw Excreta Pit",
     "Establish a Potable Water circuit (prevents well contamination)",
     "LATRINE_TRENCH_DIGGER, NIGHTSOIL_BUCKET_CARRIER, $RAW_EXCRETA_PIT", false},
    {"3A", 3, "Arable Tillage, Querns & Sourdough Bakery", "FOOD_PRODUCTION + FOOD_PROCESSING",
     "Complete Tier II + Chart Arable Valley or reach Day 4",
     "GLEANER, FLAIL_THRESHER, QUERN_TURNER, OVEN_PEEL_BAKER, $BAKED_BREAD_RACK", false},
    {"3B", 3, "Earth-Mound Charcoal Clamps", "POWER: 17.5% Pyrolysis Yield",
     "Complete Tier II + Stock > 300 kg Firewood/Timber", "CHARCOAL_CLAMP_BURNER, BILLET_STACKER, $CHARCOAL_DEPOT",
     false},
    {"3C", 3, "Graded Barrow Tracks & Corduroy Ways", "ROAD_WORKS: Cut-and-Fill Grading",
     "Wire 4+ active transport routes across sloped terrain",
     "Road Upgrade 1 (Graded Barrow Track) & ROAD_WORKS earthwork crews", false},
    {"4A", 4, "Clay Pit & Updraft Ceramic Kiln", "EXTRACTION + POWER: Brick & Crockery",
     "Scout charts a Clay Deposit or produce Charcoal", "CLAY_PIT_SPADER, GREEN_BRICK_MOLDER, UPDRAFT_KILN_FIRER",
     false},
    {"4B", 4, "Limestone Quarry & Quicklime Kiln", "EXTRACTION + INFRASTRUCTURE: Lime/Mortar",
     "Scout charts a Limestone Scarp or reach 0.35 km2 charted area",
     "LIMESTONE_BREAKER, LIME_KILN_BURNER, $QUICKLIME_KILN_BIN, MORTAR_MIXER", false},
    {"4C", 4, "Masonry Flumes, Siphons & Waterwheels", "WATER + POWER + WASTE: Canal & Compost",
     "Unlock 4A or 4B + operate 6+ active routes",
     "Road Upgrade 4 (Masonry Flume >>), Waterwheel Shafts, 1-Yr Hot Composting", false},
    {"5A", 5, "Ore Seam Mining, Roasting & Stamping", "EXTRACTION + METALWORK: Charge Prep",
     "Scout charts an Iron Ore Seam on high ridges", "ORE_SEAM_PICKMAN, MINE_WATER_BAILER, ORE_ROASTING_PILE_TENDER",
     false},
    {"5B", 5, "Bloomery Smelter & Forge Toolworks", "METALWORK + INFRASTRUCTURE: Bar Iron",
     "Unlock 5A + Stock Charcoal for smelting",
     "BLOOMERY_CHARGER, SHINGLING_HAMMERMAN, EDGE_TOOL_SMITH, $CENTRAL_TOOL_DEPOT", false},
    {"5C", 5, "Wheelwrighting & Hot-Tyre Shrink Fitting", "CART_WORKS + ROAD_WORKS: 30-Cart Fleet",
     "Unlock 5B (Carts are a learned innovation once bar iron is forged)",
     "CART_WORKS roles, Road Upgrade 2 (Paved Road) & 3 (Timber Tramway)", false},
    {"6A", 6, "Flax Retting, 40 Great-Wheels & 12 Looms", "TEXTILES: 46 kg/d Coarse Cloth",
     "Unlock Tier V or reach 12+ active production sites",
     "All TEXTILES roles (Flax, Wool Scouring, Great-Wheels, Treadle Looms, Tanning)", false},
    {"6B", 6, "Garments, Alder Clogs & Ash DormBunks", "CLOTHING_AND_FOOTWEAR + BED_AND_OUTFITTING", "Unlock 6A",
     "All CLOTHING_AND_FOOTWEAR & BED_AND_OUTFITTING roles", false},
    {"6C", 6, "Triage Clinic, Vinegar Antisepsis & Pyre", "HEALTH + DEATH_RECYCLING",
     "Unlock 6A or experience any somatic injury/sepsis alert",
     "All HEALTH & DEATH_RECYCLING roles (Triage, Surgery, Tallow, Bone Meal)", false},
    {"7A", 7, "Clepsydra Clock & Creche Apprenticeships", "GOVERNANCE + POPULATION",
     "Unlock Tier VI or operate 16+ sites", "All GOVERNANCE & POPULATION roles (Water Clock, Muster, Creche)", false},
    {"7B", 7, "Float Sensors, Comparators & Relay Bus", "SIGNAL_PROCESSING: Logic Gates", "Unlock 7A",
     "All SIGNAL_PROCESSING & Comparator / AND / OR / Inhibitor Logic Gates", false},
    {"7C", 7, "Oral Canon ROM & Perimeter Monoliths", "KNOWLEDGE + PERIMETER_WORKS", "Unlock 7B",
     "All 1,684 Roles across all 24 Units unlocked!", false},
};

bool has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

bool has_any(const std::string& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (has(text, w)) return true;
    return false;
}

bool is_one_of(const std::string& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (text == w) return true;
    return false;
}

}  // namespace

// ---- 1. The 21 nodes and unlocking ----

void ColonyWorld::init_tech_tree() {
    tech_nodes.clear();
    const bool sandbox = mode == GameMode::SANDBOX;
    for (int i = 0; i < TechNode::COUNT; ++i) {
        TechNodeSpec n;
        n.index = i;
        n.tier = kNodes[i].tier;
        n.code = kNodes[i].code;
        n.name = kNodes[i].name;
        n.category = kNodes[i].category;
        n.requirement = kNodes[i].requirement;
        n.unlocks = kNodes[i].unlocks;
        n.unlocked = sandbox || kNodes[i].landfall;
        n.progress = n.unlocked ? 1.0f : 0.0f;
        tech_nodes.push_back(std::move(n));
    }
    current_tier = sandbox ? 7 : 1;
}

void ColonyWorld::unlock_tech_node(int32_t index, bool commission) {
    if (index < 0 || index >= static_cast<int>(tech_nodes.size())) return;
    TechNodeSpec& n = tech_nodes[index];
    if (n.unlocked) return;
    n.unlocked = true;
    n.progress = 1.0f;
    push_log(3, -1,
             std::string(commission ? "COMMISSION RESEARCHED: [" : "EMPIRICAL BREAKTHROUGH: [") + n.code + "] " +
                 n.name + " -> " + n.unlocks);
    if (n.tier > current_tier) {
        current_tier = n.tier;
        push_log(3, -1,
                 "=== ENTERED COMMISSION TIER " + std::to_string(n.tier) +
                     " OF VII (NEW ROLES & INFRASTRUCTURE UNLOCKED) ===");
    }
}

// ---- 2. Hourly milestones and the commission ----

namespace {

// Whether a tile of the feature is charted. A charted tile, once found, is kept as proof and
// checked with one lookup; while none is known, the fog is searched again only after the
// charted area or the landscape has changed since the last fruitless search.
bool feature_charted(ColonyWorld& w, TileFeature feature) {
    HourlyCaches::FeatureSighting& c = w.caches.feature_sightings[static_cast<int>(feature)];
    TerrainMap& t = w.terrain;
    if (c.found) {
        if (c.seed == t.seed && t.get_vis(c.tx, c.ty) != 0) return true;
        c.found = false;
        c.searched = false;
    }
    if (c.searched && c.seed == t.seed && c.explored == t.explored_count && c.chunks == t.chunks.size())
        return false;
    c.seed = t.seed;
    c.explored = t.explored_count;
    c.chunks = t.chunks.size();
    c.searched = true;
    if (!t.has_discovered_feature(feature)) return false;
    float fx = 0.0f, fy = 0.0f;
    if (!t.find_nearest_discovered_feature(feature, 0.0f, 0.0f, fx, fy)) return false;
    c.found = true;
    c.tx = static_cast<int32_t>(std::floor(fx));
    c.ty = static_cast<int32_t>(std::floor(fy));
    return true;
}

// Sets step n of the commission, reusing the step already there (and its text's storage).
void set_step(std::vector<CommissionStep>& steps, size_t n, const char* text, bool done, float progress,
              bool target = false, float tx = 0.0f, float ty = 0.0f) {
    if (steps.size() <= n) steps.resize(n + 1);
    CommissionStep& s = steps[n];
    if (s.text != text) s.text = text;
    s.done = done;
    s.progress = std::clamp(progress, 0.0f, 1.0f);
    s.target_x = target ? tx : 0.0f;
    s.target_y = target ? ty : 0.0f;
    s.has_target = target;
}

}  // namespace

// What a role counts as in the milestones: a water role, a power role, a kettle (a title with
// "BOIL", or food processing) and a shelter.
uint16_t milestone_flags(const RoleSpec& role) {
    uint16_t f = 0;
    if (role.unit_code == "WATER") f |= CatalogFacts::COUNTS_WATER;
    if (role.unit_code == "POWER") f |= CatalogFacts::COUNTS_POWER;
    if (has(role.title, "BOIL") || role.unit_code == "FOOD_PROCESSING") f |= CatalogFacts::COUNTS_KETTLE;
    if (role.unit_code == "SLEEPING_QUARTERS" || role.unit_code == "BARRACKS_CONSTRUCTION")
        f |= CatalogFacts::COUNTS_SHELTER;
    return f;
}

namespace {

// What the milestones and the commission read of the colony this hour.
struct MilestoneCounts {
    int N = 0;   // built roles
    int W = 0;   // of them water roles
    int P = 0;   // power roles
    int K = 0;   // kettles
    int S = 0;   // shelters
    int R = 0;   // routes out of a site that is not a source, active or not
    float aq_x = 0.0f, aq_y = 0.0f;       // the aquifer marker
    float wood_x = 0.0f, wood_y = 0.0f;   // the woodland marker
    float fuel = 0.0f;                    // reserves of this hour's ledger
    float charcoal = 0.0f;                // (the ledger runs before this step)
    float km2 = 0.0f;                     // charted area
};

// The counts of this hour: the built roles by what they count as, the last aquifer (or river)
// and woodland source as the commission's markers (near the base while there is none), the
// routes (the plan's, worked out when the colony's structure last changed), and the reserves and
// charted area the ledger and the fog left.
MilestoneCounts count_milestones(ColonyWorld& w) {
    const HourPlan::Milestones& m = w.hour_plan().milestones;
    MilestoneCounts c;
    c.N = m.N;
    c.W = m.W;
    c.P = m.P;
    c.K = m.K;
    c.S = m.S;
    c.R = m.R;
    c.aq_x = m.has_aquifer ? m.aq_x : w.base_x - 5.0f;
    c.aq_y = m.has_aquifer ? m.aq_y : w.base_y;
    c.wood_x = m.has_woodland ? m.wood_x : w.base_x - 8.0f;
    c.wood_y = m.has_woodland ? m.wood_y : w.base_y - 4.0f;
    c.fuel = w.fuel_reserve;
    c.charcoal = w.charcoal_reserve;
    c.km2 = charted_km2<float>(w.terrain.explored_count);
    return c;
}

// The nodes from 2A on, in index order: each gets its progress written, then its test, which
// unlocks it as an empirical breakthrough when met and allowed. An unlock raises the tier at
// once, so a later node in the same hour sees the new tier. A test that is already met needs no
// further checks (the charted features are looked up last).
void advance_nodes(ColonyWorld& w, const MilestoneCounts& c, bool may_unlock) {
    auto locked = [&w](int i) { return !w.tech_nodes[i].unlocked; };
    auto progress = [&w](int i, float v) { w.tech_nodes[i].progress = v; };
    auto unlock_if = [&w, may_unlock](int i, bool cond) {
        if (cond && may_unlock) w.unlock_tech_node(i, false);
    };
    const int N = c.N, W = c.W, P = c.P, K = c.K, S = c.S, R = c.R;
    const float fuel = c.fuel, charcoal = c.charcoal, km2 = c.km2;
    const int32_t& tier = w.current_tier;   // read at every test: an unlock raises it

    using T = TechNode;
    progress(T::BOILING_2A, 0.2f * std::min(R, 1) + 0.4f * std::min(W, 1) + 0.4f * std::min(P, 1));
    unlock_if(T::BOILING_2A, locked(T::BOILING_2A) && W >= 1 && P >= 1 && (R >= 1 || w.hours_elapsed >= 12));

    progress(T::SHELTER_2B, std::clamp((fuel - 180.0f) / 80.0f, 0.0f, 1.0f));
    unlock_if(T::SHELTER_2B, locked(T::SHELTER_2B) && P >= 1 && fuel >= 260.0f);

    progress(T::LATRINE_2C, std::min(0.5f * static_cast<float>(W), 1.0f));
    unlock_if(T::LATRINE_2C, locked(T::LATRINE_2C) && (W >= 2 || K >= 1));

    progress(T::TILLAGE_3A, tier >= 2 ? 0.5f * std::min(K, 1) + 0.5f * std::min(S, 1) : 0.1f);
    unlock_if(T::TILLAGE_3A, locked(T::TILLAGE_3A) && tier >= 2 && K >= 1 && S >= 1 &&
                                 feature_charted(w, TileFeature::ARABLE_LOAM));

    progress(T::CHARCOAL_3B, tier >= 2 ? std::min(fuel / 400.0f, 0.95f) : 0.1f);
    unlock_if(T::CHARCOAL_3B, locked(T::CHARCOAL_3B) && tier >= 2 && K >= 1 && fuel >= 400.0f);

    progress(T::BARROW_TRACK_3C, std::min(0.25f * static_cast<float>(R), 1.0f));
    unlock_if(T::BARROW_TRACK_3C, locked(T::BARROW_TRACK_3C) && tier >= 2 && R >= 4);

    progress(T::KILN_4A, tier >= 3 ? std::min(static_cast<float>(N) / 6.0f, 1.0f) : 0.1f);
    unlock_if(T::KILN_4A, locked(T::KILN_4A) && tier >= 3 && N >= 6 && feature_charted(w, TileFeature::CLAY_EARTH));

    progress(T::QUICKLIME_4B, tier >= 3 ? std::min(4.0f * km2, 1.0f) : 0.1f);
    unlock_if(T::QUICKLIME_4B, locked(T::QUICKLIME_4B) && tier >= 3 && N >= 6 && km2 >= 0.25f &&
                                   feature_charted(w, TileFeature::LIMESTONE_SCARP));

    progress(T::FLUME_4C, std::min(static_cast<float>(R) / 6.0f, 1.0f));
    unlock_if(T::FLUME_4C, locked(T::FLUME_4C) && tier >= 4 && R >= 6);

    progress(T::ORE_MINING_5A, tier >= 4 ? std::min(km2 / 0.4f, 0.95f) : 0.1f);
    unlock_if(T::ORE_MINING_5A, locked(T::ORE_MINING_5A) && tier >= 4 && N >= 9 && km2 >= 0.4f &&
                                    feature_charted(w, TileFeature::IRON_ORE_SEAM));

    const bool ore_mining = w.tech_nodes[T::ORE_MINING_5A].unlocked;
    progress(T::BLOOMERY_5B, ore_mining ? std::clamp(charcoal / 100.0f, 0.3f, 1.0f) : 0.1f);
    unlock_if(T::BLOOMERY_5B, locked(T::BLOOMERY_5B) && ore_mining && charcoal >= 50.0f);

    const bool bloomery = w.tech_nodes[T::BLOOMERY_5B].unlocked;
    progress(T::WHEELWRIGHT_5C, bloomery ? 1.0f : 0.2f);
    unlock_if(T::WHEELWRIGHT_5C, locked(T::WHEELWRIGHT_5C) && bloomery && N >= 10);

    for (int i = T::TEXTILES_6A; i <= T::CLINIC_6C; ++i) unlock_if(i, locked(i) && tier >= 5 && N >= 12);
    for (int i = T::CLOCK_7A; i <= T::ORAL_CANON_7C; ++i) unlock_if(i, locked(i) && tier >= 6 && N >= 15);
}

// The commission of the current tier, rebuilt from the same counts: its title, brief and three
// steps with their progress and, for the first tiers, where on the map they point.
void set_commission(ColonyWorld& w, const MilestoneCounts& c) {
    std::vector<CommissionStep>& steps = w.commission_steps;
    const int W = c.W, P = c.P, K = c.K, S = c.S, R = c.R;
    const float fuel = c.fuel, km2 = c.km2;
    if (w.current_tier == 1) {
        w.commission_title = "COMMISSION I: LANDFALL & FIRST WATER";
        w.commission_brief = "Wagon water runs dry in 72h. Tap the river aquifer and woodland edge.";
        set_step(steps, 0, "1. Right-click near ~AQUIFER -> Place WINDLASS_TURNER (auto-taps aquifer)", W >= 1,
                 W >= 1 ? 1.0f : 0.0f, true, c.aq_x + 2.5f, c.aq_y);
        set_step(steps, 1, "2. Right-click near ~WOODLAND -> Place FELLER (auto-harvests timber)", P >= 1,
                 P >= 1 ? 1.0f : 0.0f, true, c.wood_x + 2.5f, c.wood_y);
        set_step(steps, 2, "3. Press [E] Wire Mode: Wire WINDLASS -> Water Cistern (or run 12h)", R >= 1,
                 R >= 1 ? 1.0f : std::min(static_cast<float>(w.hours_elapsed) / 12.0f, 0.9f), true, w.base_x,
                 w.base_y - 2.0f);
    } else if (w.current_tier == 2) {
        w.commission_title = "COMMISSION II: STERILE BOILING & HEARTH SHELTER";
        w.commission_brief = "Sterilize raw water with firewood heat and prepare for frost.";
        set_step(steps, 0, "1. Place BOILING_KETTLE_TENDER & wire Water + Firewood into it", K >= 1,
                 K >= 1 ? 1.0f : 0.25f, true, w.base_x + 2.0f, w.base_y - 1.5f);
        set_step(steps, 1, "2. Place a Shelter / Firebox role (BARRACKS or SLEEPING_QUARTERS)", S >= 1,
                 S >= 1 ? 1.0f : 0.0f, true, w.base_x + 4.0f, w.base_y + 2.0f);
        const int T = static_cast<int>(w.routes.size());
        set_step(steps, 2, "3. Build up 300 kg Firewood or wire 4+ routes to unlock Tier III",
                 T >= 4 || fuel >= 300.0f,
                 std::max(std::min(fuel / 300.0f, 1.0f), std::min(0.25f * static_cast<float>(T), 1.0f)));
    } else {
        char title[96];
        std::snprintf(title, sizeof title, "COMMISSION TIER %d / VII: EXPAND & AUTOMATE", w.current_tier);
        w.commission_title = title;
        w.commission_brief = "Chart Iron Ore, Clay, and Limestone in the fog; scale up production.";
        set_step(steps, 0, "1. Chart new terrain sectors with Scouts (Target: 0.50 km2)", km2 >= 0.5f,
                 std::min(2.0f * km2, 1.0f));
        const int hi = std::clamp(w.history_index, 0, kHistoryLength - 1);
        const float v = std::min(w.history[static_cast<int>(HistorySeries::FOOD_DAYS)][hi],
                                 w.history[static_cast<int>(HistorySeries::WATER_DAYS)][hi]);
        set_step(steps, 1, "2. Maintain > 3.0 days of Water & Food reserves for all colonists", v >= 3.0f,
                 v / 3.0f);
        set_step(steps, 2, "3. Open [TECH TREE (T)] to unlock higher industrial & logic tiers",
                 w.current_tier >= 7, static_cast<float>(w.current_tier) / 7.0f);
    }
    steps.resize(3);
}

// The steps the terminal marked done in the mask are done, whatever the counts say.
void force_masked_steps(ColonyWorld& w) {
    for (size_t n = 0; n < w.commission_steps.size() && n < 32; ++n) {
        if (w.commission_done_mask & (1u << n)) {
            w.commission_steps[n].done = true;
            w.commission_steps[n].progress = 1.0f;
        }
    }
}

// A commission completed (every step done, one of them through the mask) raises the tier, clears
// the mask and researches the new tier's "A" node. Steps done by the counts alone complete
// nothing: the tier then rises only through node unlocks.
void complete_commission(ColonyWorld& w, bool may_unlock) {
    bool all_done = true;
    for (const CommissionStep& s : w.commission_steps) all_done = all_done && s.done;
    if (may_unlock && all_done && w.current_tier < 7 && w.commission_done_mask != 0) {
        w.current_tier += 1;
        w.commission_done_mask = 0;
        const int node = TechNode::first_of_tier(w.current_tier);
        if (node >= 0 && node < static_cast<int>(w.tech_nodes.size())) w.unlock_tech_node(node, true);
    }
}

}  // namespace

void ColonyWorld::update_tech_and_commissions() { tech_and_commissions_step(true); }

void ColonyWorld::refresh_tech_and_commissions() { tech_and_commissions_step(false); }

// A tree found short is started afresh; then the hour's counts, the nodes, the commission of
// the (possibly new) tier, the steps forced by the mask, and a completed commission. Without
// `may_unlock` the same progress and commission are worked out, but no node unlocks and no tier
// is entered (a loaded game).
void ColonyWorld::tech_and_commissions_step(bool may_unlock) {
    if (tech_nodes.size() < static_cast<size_t>(TechNode::COUNT)) init_tech_tree();
    const MilestoneCounts counts = count_milestones(*this);
    advance_nodes(*this, counts, may_unlock);
    set_commission(*this, counts);
    force_masked_steps(*this);
    complete_commission(*this, may_unlock);
}

// ---- 3. Tier rules: roles and road upgrades ----

bool is_role_scout_or_lookout(const RoleSpec& role) {
    return has_any(role.title, {"SURVEY", "SCOUT", "PROSPECT", "SCALER", "LOOKOUT", "PATROL", "SENTINEL", "WATCHER",
                                "RUNNER"}) ||
           has_any(role.section, {"PROSPECT", "SURVEY", "PATROL"});
}

int32_t ColonyWorld::role_required_tier(int32_t role_index) const {
    if (role_index < 0 || role_index >= static_cast<int>(catalog.roles.size())) return 1;
    const RoleSpec& r = catalog.roles[role_index];
    const std::string& unit = r.unit_code;
    const std::string& title = r.title;
    if (is_role_scout_or_lookout(r)) return 1;
    if (unit == "WATER" &&
        (has_any(r.section, {"WELL", "RIVER"}) || has_any(title, {"WINDLASS", "BUCKET", "DRAW", "POURER"})))
        return 1;
    if (unit == "POWER" && (has(r.section, "TIMBER_FELL") ||
                            has_any(title, {"FELLER", "STRIPPER", "SPLITTER", "FAGGOT", "CORDWOOD"})))
        return 1;
    if (unit == "WATER" && has_any(title, {"BOIL", "KETTLE", "SKIM", "CISTERN"})) return 2;
    if (unit == "FOOD_PROCESSING" && has_any(title, {"STEW", "LADLER", "PORTION", "KETTLE"})) return 2;
    if (is_one_of(unit, {"BARRACKS_CONSTRUCTION", "SLEEPING_QUARTERS"}) && !r.is_signal &&
        has_any(title, {"DAUB", "WITHE", "WATTLE", "FIREBOX", "BRAZIER", "STOKER", "SWEEP"}))
        return 2;
    if (unit == "WASTE" && has_any(title, {"LATRINE", "NIGHTSOIL", "EXCRETA"})) return 2;
    if (r.is_signal || is_one_of(unit, {"SIGNAL_PROCESSING", "GOVERNANCE", "KNOWLEDGE"})) return 7;
    if (is_one_of(unit, {"FOOD_PRODUCTION", "FOOD_PROCESSING", "ROAD_WORKS"})) return 3;
    if (unit == "POWER" && has_any(title, {"CHARCOAL", "CLAMP", "BILLET", "FUEL"})) return 3;
    if (is_one_of(unit, {"WATER", "POWER", "WASTE"})) return 4;
    if (unit == "EXTRACTION" && has_any(title, {"CLAY", "STONE", "QUARRY", "LIMESTONE", "SALT", "BRINE"})) return 4;
    if (unit == "INFRASTRUCTURE" && has_any(title, {"LIME", "MORTAR", "WALL", "CANAL"})) return 4;
    if (is_one_of(unit, {"EXTRACTION", "METALWORK", "INFRASTRUCTURE", "CART_WORKS"})) return 5;
    if (is_one_of(unit, {"TEXTILES", "CLOTHING_AND_FOOTWEAR", "BED_AND_OUTFITTING", "HEALTH"})) return 6;
    if (is_one_of(unit, {"DEATH_RECYCLING", "BARRACKS_CONSTRUCTION", "SLEEPING_QUARTERS"})) return 6;
    return 7;
}

bool ColonyWorld::is_role_unlocked(int32_t role_index) const {
    if (mode == GameMode::SANDBOX || current_tier >= 7) return true;
    const int need = role_required_tier(role_index);
    if (need <= current_tier) return true;
    for (const TechNodeSpec& n : tech_nodes)
        if (n.tier == need && n.unlocked) return true;
    return false;
}

// The one rule for road upgrades, also used for the upgrade a new route starts with
// (world_edit.cpp): each comes with a tier, or earlier with its node.
bool ColonyWorld::is_road_upgrade_unlocked(RoadUpgrade upgrade) const {
    if (mode == GameMode::SANDBOX) return true;
    auto node = [this](int i) { return i < static_cast<int>(tech_nodes.size()) && tech_nodes[i].unlocked; };
    switch (upgrade) {
        case RoadUpgrade::GRADED_BARROW_TRACK: return current_tier >= 3 || node(TechNode::BARROW_TRACK_3C);
        case RoadUpgrade::PAVED_ROAD:
        case RoadUpgrade::TIMBER_TRAMWAY: return current_tier >= 5 || node(TechNode::WHEELWRIGHT_5C);
        case RoadUpgrade::MASONRY_FLUME: return current_tier >= 4 || node(TechNode::FLUME_4C);
        case RoadUpgrade::UPGRADE_5: return current_tier >= 4;
        default: return true;
    }
}

}  // namespace colony
