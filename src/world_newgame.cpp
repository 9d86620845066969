// New games: loading the catalog at start-up, resetting the world, the colonists of a new game, and the
// two starting layouts (the campaign's landfall and the sandbox's prepared colony).
//
// Sections:
//   1. Searches: dry clear ground, forest edge, the spring, and catalog records by text
//   2. init: the catalog from the asset pack or from disk, then a sandbox game
//   3. reset_game_state (shared with loading) and start_new_game
//   4. populate_colonists
//   5. setup_landfall_campaign
//   6. setup_starter_colony
#include "world.h"

#include "asset_pack.h"
#include "text_util.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace colony {

namespace {

// ---- 1. Searches ----

bool is_wet(TileFeature f) {
    return f == TileFeature::RIVER_CHANNEL || f == TileFeature::RAPIDS || f == TileFeature::SPRING_HEAD ||
           f == TileFeature::FEN_MARSH || f == TileFeature::CLAY_EARTH;
}

bool is_dry_clear(TileFeature f) {
    return f == TileFeature::SURVEY_BENCH || f == TileFeature::LIGHT_TIMBER || f == TileFeature::ARABLE_LOAM ||
           f == TileFeature::WIND_CREST;
}

bool is_forest(TileFeature f) { return f == TileFeature::LIGHT_TIMBER || f == TileFeature::OLD_GROWTH_TIMBER; }

// Whether a tile centre keeps its distance from every standing site: at least 4.2 tiles in a straight
// line, and not within 6.8 tiles across and 2.2 tiles down of one (room for a site's label).
bool clear_of_sites(const std::vector<SiteNode>& sites, float cx, float cy) {
    for (const SiteNode& s : sites) {
        if (is_decommissioned(s)) continue;
        double dx = std::fabs(static_cast<double>(cx) - s.x);
        double dy = std::fabs(static_cast<double>(cy) - s.y);
        if (std::sqrt(dx * dx + dy * dy) < 4.2) return false;
        if (dx < 6.8 && dy < 2.2) return false;
    }
    return true;
}

// Searches the square of tiles within `radius` of the rounded aim for the tile nearest the aim whose
// own feature passes `suits`, whose 3 x 3 neighbourhood holds no water or clay, and that keeps clear
// of the sites. Returns the tile's centre, or the aim itself when no tile qualifies. The features
// of the square and its border are sampled once each.
template <typename Suits>
void find_spot(const TerrainMap& terrain, const std::vector<SiteNode>& sites, int radius, float& x, float& y,
               Suits suits) {
    if (radius < 0) return;
    const int ax = static_cast<int>(std::lround(x));
    const int ay = static_cast<int>(std::lround(y));
    const int side = 2 * radius + 3;  // the square plus a border of one tile
    std::vector<uint8_t> feature(static_cast<size_t>(side) * side, 0xff);
    auto feature_at = [&](int tx, int ty) {
        size_t k = static_cast<size_t>(ty - ay + radius + 1) * side + static_cast<size_t>(tx - ax + radius + 1);
        if (feature[k] == 0xff) feature[k] = static_cast<uint8_t>(terrain.sample_feature(tx, ty));
        return static_cast<TileFeature>(feature[k]);
    };
    bool found = false;
    double best = 0;
    float bx = x, by = y;
    for (int ty = ay - radius; ty <= ay + radius; ++ty) {
        for (int tx = ax - radius; tx <= ax + radius; ++tx) {
            float cx = static_cast<float>(tx) + 0.5f;
            float cy = static_cast<float>(ty) + 0.5f;
            double dx = static_cast<double>(cx) - x;
            double dy = static_cast<double>(cy) - y;
            double d2 = dx * dx + dy * dy;
            if (found && d2 >= best) continue;  // cannot win: skip the costlier checks
            if (!clear_of_sites(sites, cx, cy)) continue;
            if (!suits(feature_at(tx, ty))) continue;
            bool wet = false;
            for (int ny = -1; ny <= 1 && !wet; ++ny)
                for (int nx = -1; nx <= 1 && !wet; ++nx) wet = is_wet(feature_at(tx + nx, ty + ny));
            if (wet) continue;
            found = true;
            best = d2;
            bx = cx;
            by = cy;
        }
    }
    x = bx;
    y = by;
}

void find_dry_clear_spot(const TerrainMap& terrain, const std::vector<SiteNode>& sites, int radius, float& x,
                         float& y) {
    find_spot(terrain, sites, radius, x, y, is_dry_clear);
}

void find_forest_edge_spot(const TerrainMap& terrain, const std::vector<SiteNode>& sites, int radius, float& x,
                           float& y) {
    find_spot(terrain, sites, radius, x, y, is_forest);
}

// The spring both layouts start from: the centre of the river-channel tile nearest to tile (2, 0)
// within 18 tiles in each direction, or the point (2, 0) itself when there is none.
void find_spring(const TerrainMap& terrain, float& sx, float& sy) {
    sx = 2.0f;
    sy = 0.0f;
    int best = -1;
    for (int dy = -18; dy <= 18; ++dy) {
        for (int dx = -18; dx <= 18; ++dx) {
            int d2 = dx * dx + dy * dy;
            if (best >= 0 && d2 >= best) continue;
            if (terrain.sample_feature(2 + dx, dy) != TileFeature::RIVER_CHANNEL) continue;
            best = d2;
            sx = static_cast<float>(2 + dx) + 0.5f;
            sy = static_cast<float>(dy) + 0.5f;
        }
    }
}

// A role by text: the role whose code is exactly the text; else the first role (of the given unit,
// when one is given) whose code, or else whose title, contains the text; else role 0.
int32_t find_role(const Catalog& cat, const std::string& text, const char* unit) {
    auto it = cat.role_by_code.find(text);
    if (it != cat.role_by_code.end()) return it->second;
    for (const RoleSpec& r : cat.roles) {
        if (unit && r.unit_code != unit) continue;
        if (r.code.find(text) != std::string::npos || r.title.find(text) != std::string::npos) return r.index;
    }
    return 0;
}

int32_t find_stock(const Catalog& cat, const char* word) {
    for (const StockSpec& s : cat.stocks)
        if (s.code.find(word) != std::string::npos) return s.index;
    return 0;
}

int32_t find_env(const Catalog& cat, const char* word) {
    for (const EnvSpec& e : cat.envs)
        if (e.code.find(word) != std::string::npos) return e.index;
    return 0;
}

// Whether a file starts with the asset pack's magic.
bool is_pack_file(const std::string& path) {
    int fd = -1;
    uint64_t size = 0;
    if (text::open_regular_file(path.c_str(), fd, size) != text::OpenResult::OPENED) return false;
    char magic[sizeof kPakMagic] = {};
    ssize_t n;
    do {
        n = ::read(fd, magic, sizeof magic);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    return n == static_cast<ssize_t>(sizeof magic) && std::memcmp(magic, kPakMagic, sizeof magic) == 0;
}

}  // namespace

// ---- 2. init ----

bool ColonyWorld::init(const std::string& path, uint32_t seed, std::string* error) {
    std::vector<uint8_t> bytes;
    bool loaded;
    if (VFS::instance().read_bytes("data/colony.tsv", bytes)) {
        loaded = catalog.load_from_tsv_content(std::string(bytes.begin(), bytes.end()), error);
    } else {
        // The shell passes the pack's own file name while a pack is mounted; a pack that lacks
        // the catalog then falls back to the loose catalog in its usual places.
        std::string file = path;
        if (is_pack_file(path)) {
            file = "data/colony.tsv";
            for (const char* candidate : {"data/colony.tsv", "../data/colony.tsv", "../../data/colony.tsv"}) {
                std::error_code ec;
                if (std::filesystem::exists(candidate, ec)) {
                    file = candidate;
                    break;
                }
            }
        }
        loaded = catalog.load_from_tsv(file, error);
    }
    if (!loaded) return false;
    start_new_game(GameMode::SANDBOX, seed, 85, true);
    return true;
}

// ---- 3. reset_game_state and start_new_game ----

void ColonyWorld::reset_game_state() {
    sites.clear();
    site_states.clear();
    pins.clear();
    pins_found.clear();
    routes.clear();
    route_states.clear();
    packet_pool.clear();
    packet_pool_garbage = 0;
    route_flows.clear();
    flow_stride = 0;
    people.clear();
    scouts.clear();
    benchmarks.clear();
    log.clear();
    // The limits a save file sets are told again in the new game's log once it reaches them.
    transit_full_told = routes_full_told = sites_full_told = journals_full_told = false;
    casualty_count = 0;
    birth_count = 0;
    deaths_by_cause.fill(0);
    colony_lost = false;
    lost_at_hour = 0;
    extinction_cause.clear();
    infected_count = 0;
    water_reserve_l = food_reserve_kcal = fuel_reserve = 0;
    timber_reserve = firewood_reserve = charcoal_reserve = 0;
    straw_reserve = structural_reserve = tool_reserve = 0;
    harvested_total = consumed_total = spoiled_total = 0;
    stock_total = in_transit_total = 0;
    // The colony's means start from the values of a fresh world, so a second game in one run
    // opens like the first until the first hour recomputes them.
    mean_fat_kg = 11.5f;
    mean_muscle_kg = 28.0f;
    mean_body_water_l = 42.0f;
    mean_core_temp_c = 37.0f;
    labour_share_pct.fill(0.0f);
    // The history of the game that is gone must not show through the set-up's steps (the
    // commission reads it) before the new game's own history is sampled.
    history_index = 0;
    for (auto& row : history) row.fill(0.0f);
    caches.clear();
    mark_structure_changed();
}

void ColonyWorld::start_new_game(GameMode new_mode, uint32_t seed, int32_t colonists, bool instant) {
    reset_game_state();
    mode = new_mode;
    instant_build = instant || new_mode == GameMode::SANDBOX;
    reseed_terrain(terrain, seed);
    hours_elapsed = 0;
    year = 1;
    day = 42;
    hour = 6;

    for (int cy = -3; cy <= 3; ++cy)
        for (int cx = -3; cx <= 3; ++cx) terrain.get_chunk(cx, cy);

    init_tech_tree();

    if (new_mode == GameMode::CAMPAIGN) setup_landfall_campaign(colonists < 1 ? 30 : colonists);
    else setup_starter_colony();

    update_weather();
    update_fog_and_scouts();
    update_sites_and_production();
    // The colonists as they land, counted and measured (nobody eats or works yet), so that the
    // means and labour shares read them before the first hour does.
    recount_colonists();
    update_global_ledger();
    update_tech_and_commissions();
    reset_histories();

    if (new_mode == GameMode::CAMPAIGN) {
        push_log(3, -1, "CAMPAIGN STARTED: LANDFALL WAGON DEPLOYED. 72H WATER & 96H RATIONS REMAINING.");
        push_log(1, -1, "COMMISSION I: WIRE THE RIVER SPRING (~AQUIFER) AND WOODLAND (~WOODLAND) BEFORE STORES RUN DRY.");
    } else {
        push_log(3, -1, "SANDBOX INITIALIZED: 24 UNITS / 1,684 ROLES / 3,537 BLUEPRINT TRACES UNLOCKED.");
        push_log(3, -1, "FOG OF WAR ACTIVE: DISPATCH SCOUTS OR PLACE SURVEYORS TO CHART UNEXPLORED RIDGES.");
    }
}

// ---- 4. populate_colonists ----

void ColonyWorld::populate_colonists(int32_t count) {
    people.clear();
    able_count = 0;
    child_count = 0;
    pregnant_count = 0;
    if (count <= 0) {
        alive_count = 0;
        idle_count = 0;
        return;
    }
    people.reserve(static_cast<size_t>(count));
    const int32_t k = std::max(count / 14, 1);
    for (int32_t h = 0; h < count; ++h) {
        Person p;
        p.id = h;
        char name[16];
        std::snprintf(name, sizeof name, "P-%04d", h + 1);
        p.name = name;
        p.site = -1;
        p.age_years = h < k ? static_cast<float>(8 + h % 6) : static_cast<float>(19 + (7 * h) % 34);
        p.child = p.age_years < 15.0f;
        p.female = (h % 2) == 1;
        p.pregnant = p.female && !p.child && h % 15 == 0;
        p.alive = true;
        p.nutrition_pct = static_cast<float>(86 + h % 12);
        p.hydration_pct = static_cast<float>(90 + h % 9);
        p.fat_kg = 11.4f + 0.1f * static_cast<float>(h % 10);
        p.muscle_kg = p.child ? 16.0f : 27.5f + 0.15f * static_cast<float>(h % 10);
        p.body_water_l = p.child ? 26.0f : 41.8f + 0.1f * static_cast<float>(h % 8);
        p.core_temp_c = 37.0f;
        p.fatigue_pct = static_cast<float>(h % 14);
        p.skill = 0.4f + 0.01f * static_cast<float>(h % 40);
        if (p.child) ++child_count;
        else ++able_count;
        if (p.pregnant) ++pregnant_count;
        people.push_back(std::move(p));
    }
    alive_count = count;
    idle_count = able_count;
}

// Places a site of a layout, or leaves it out (-1) when the catalog holds no record of its kind.
static int32_t place_layout_site(ColonyWorld& w, EndpointKind kind, int32_t index, float x, float y) {
    size_t count = kind == EndpointKind::ROLE    ? w.catalog.roles.size()
                   : kind == EndpointKind::STOCK ? w.catalog.stocks.size()
                                                 : w.catalog.envs.size();
    if (index < 0 || static_cast<size_t>(index) >= count) return -1;
    EndpointRef ep;
    ep.kind = kind;
    ep.index = index;
    return w.place_site(ep, x, y, true);
}

// ---- 5. The campaign's landfall ----

void ColonyWorld::setup_landfall_campaign(int32_t colonists) {
    populate_colonists(colonists);
    sheltered_pct = 35.0f;
    float sx, sy;
    find_spring(terrain, sx, sy);
    base_x = sx + 9.0f;
    base_y = sy;
    find_dry_clear_spot(terrain, sites, 20, base_x, base_y);
    float fx = base_x - 3.0f, fy = base_y - 6.0f;
    find_forest_edge_spot(terrain, sites, 20, fx, fy);

    terrain.reveal_circle(base_x, base_y, 14.0f, true);
    terrain.reveal_circle(sx, sy, 6.5f, true);
    terrain.reveal_circle(fx, fy, 6.5f, true);

    place_layout_site(*this, EndpointKind::ENV, find_env(catalog, "AQUIFER"), sx, sy);
    place_layout_site(*this, EndpointKind::ENV, find_env(catalog, "WOODLAND"), fx, fy);
    struct Store {
        const char* word;
        float ax, ay, amount;
    };
    const float n = static_cast<float>(colonists);
    const Store stores[] = {
        {"POTABLE_WATER_CISTERN", base_x, base_y - 3.5f, 9.0f * n},
        {"BREAD", base_x + 3.5f, base_y + 0.5f, 8.8f * n},
        {"FIREWOOD", base_x - 1.5f, base_y + 4.0f, 180.0f},
    };
    int32_t store_site[3];
    for (int i = 0; i < 3; ++i) {
        float x = stores[i].ax, y = stores[i].ay;
        find_dry_clear_spot(terrain, sites, 18, x, y);
        store_site[i] = place_layout_site(*this, EndpointKind::STOCK, find_stock(catalog, stores[i].word), x, y);
    }
    // The stores are filled once all of them stand.
    for (int i = 0; i < 3; ++i)
        if (store_site[i] >= 0) state_of(store_site[i]).stock = stores[i].amount;
}

// ---- 6. The sandbox's prepared colony ----

void ColonyWorld::setup_starter_colony() {
    populate_colonists(85);
    sheltered_pct = 92.0f;
    float j, k;
    find_spring(terrain, j, k);
    base_x = j + 9.0f;
    base_y = k;
    find_dry_clear_spot(terrain, sites, 20, base_x, base_y);
    terrain.reveal_circle(base_x, base_y, 22.0f, true);

    enum Search { AT, DRY, FOREST };
    struct Spec {
        EndpointKind kind;
        const char* text;
        const char* unit;  // role finder's unit, or none
        Search search;
        float ax, ay;      // aim: offsets from the spring, or for FOREST sites see below
        float stock;       // starting stock of a stock site, 0 none
    };
    // Sites 8 and 9 aim at the woodland source (site 7); site 7 aims at a fixed point.
    const Spec specs[21] = {
        {EndpointKind::ENV, "AQUIFER", nullptr, AT, 0, 0, 0},
        {EndpointKind::ROLE, "WATER.AQUIFER.WELL_SITE.ROPE_LIFT.OPERATION.WINDLASS_TURNER", nullptr, DRY, 5, -2, 0},
        {EndpointKind::ROLE, "WATER.AQUIFER.WELL_SITE.ROPE_LIFT.OPERATION.BUCKET_TIPPER", nullptr, DRY, 9.5f, -3.5f, 0},
        {EndpointKind::STOCK, "RAW_AQUIFER_WELL_SUMP", nullptr, DRY, 14, -2, 900},
        {EndpointKind::ROLE, "BOIL", "WATER", DRY, 18.5f, -3.5f, 0},
        {EndpointKind::STOCK, "POTABLE_WATER_CISTERN", nullptr, DRY, 23, -2, 1800},
        {EndpointKind::ENV, "WOODLAND", nullptr, FOREST, -10, -6, 0},
        {EndpointKind::ROLE, "POWER.FUEL_HARVEST.TIMBER_FELL.FELLER", nullptr, FOREST, 4.5f, -2.5f, 0},
        {EndpointKind::ROLE, "POWER.FUEL_HARVEST.TIMBER_FELL.BRANCH_STRIPPER", nullptr, FOREST, 4.5f, 2.5f, 0},
        {EndpointKind::ROLE, "POWER.FUEL_HARVEST.TIMBER_FELL.LOG_SPLITTER", nullptr, DRY, 8.5f, 2, 0},
        {EndpointKind::STOCK, "FIREWOOD", nullptr, DRY, 14, 3, 1400},
        {EndpointKind::ROLE, "CHARCOAL", "POWER", DRY, 8.5f, -7, 0},
        {EndpointKind::STOCK, "CHARCOAL", nullptr, DRY, 14, -7.5f, 850},
        {EndpointKind::STOCK, "GRAIN_SILO", nullptr, DRY, 8, 7.5f, 2400},
        {EndpointKind::ROLE, "MILL", "FOOD_PROCESSING", DRY, 13.5f, 6, 0},
        {EndpointKind::ROLE, "BAKER", "FOOD_PROCESSING", DRY, 18.5f, 7.5f, 0},
        {EndpointKind::STOCK, "BREAD", nullptr, DRY, 24, 6, 950},
        {EndpointKind::STOCK, "RATIONS", nullptr, DRY, 24, 11, 1100},
        {EndpointKind::ROLE, "WATER.CANAL_LOGIC.RESERVE.RESERVOIR_LOW_COMPARATOR", nullptr, DRY, 21, -7.5f, 0},
        {EndpointKind::ROLE, "WARD", "POPULATION", DRY, 18, 12, 0},
        {EndpointKind::ROLE, "WATER_SURVEYOR", "WATER", DRY, -6, 7.5f, 0},
    };
    // Routes between layout sites (numbered from 1), wired after each batch is placed.
    struct Batch {
        int last;  // the batch places sites up to this number
        std::vector<std::pair<int, int>> routes;
    };
    const Batch batches[] = {
        {6, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}},
        {13, {{7, 8}, {8, 9}, {9, 10}, {10, 11}, {9, 12}, {12, 13}, {11, 5}}},
        {18, {{14, 15}, {15, 16}, {11, 16}, {6, 16}, {16, 17}}},
        {21, {{6, 19}, {19, 2}, {16, 20}}},
    };

    int32_t placed[22];
    float px[22], py[22];
    for (int& p : placed) p = -1;
    int next = 1;
    for (const Batch& batch : batches) {
        const int first = next;
        for (; next <= batch.last; ++next) {
            const Spec& sp = specs[next - 1];
            int32_t index = sp.kind == EndpointKind::ROLE    ? find_role(catalog, sp.text, sp.unit)
                            : sp.kind == EndpointKind::STOCK ? find_stock(catalog, sp.text)
                                                             : find_env(catalog, sp.text);
            float x, y;
            if (sp.search == AT) {
                x = j;
                y = k;
            } else if (next == 7) {
                x = sp.ax;
                y = sp.ay;
                find_forest_edge_spot(terrain, sites, 22, x, y);
            } else if (sp.search == FOREST) {
                x = px[7] + sp.ax;
                y = py[7] + sp.ay;
                find_forest_edge_spot(terrain, sites, 24, x, y);
            } else {
                x = j + sp.ax;
                y = k + sp.ay;
                find_dry_clear_spot(terrain, sites, 24, x, y);
            }
            placed[next] = place_layout_site(*this, sp.kind, index, x, y);
            px[next] = placed[next] >= 0 ? sites[placed[next]].x : x;
            py[next] = placed[next] >= 0 ? sites[placed[next]].y : y;
        }
        for (int n = first; n <= batch.last; ++n) {
            if (specs[n - 1].stock > 0 && placed[n] >= 0) state_of(placed[n]).stock = specs[n - 1].stock;
        }
        for (const auto& [a, b] : batch.routes) {
            if (placed[a] >= 0 && placed[b] >= 0) connect_sites(placed[a], placed[b]);
        }
    }
    if (placed[21] >= 0) dispatch_scout(j - 28.0f, k + 18.0f, true);
}

}  // namespace colony
