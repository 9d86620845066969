// Tests of the catalog file loader, the values it derives and the name functions.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "catalog.h"
#include "temp_folder.h"
#include "text_util.h"

using namespace colony;

namespace {

// The fixture path is built from COLONY_SOURCE_DIR, so the tests find the file from any working
// directory. The counts, indices and codes that the first test asserts depend on this file's
// contents.
const std::string kFixture = std::string(COLONY_SOURCE_DIR) + "/tests/fixtures/catalog_small.tsv";

// The smallest text a load accepts: one unit and one role.
const std::string kMinimal = "U\tWATER\tWater\nR\tW1\tWATER\ts\tt\t1\tDAY\tC\td\n";

// Loads text into a fresh catalog. A refused load records a non-fatal failure that carries the
// loader's error text, and the catalog is still returned, so the calling test goes on and reports
// its own mismatches too.
Catalog load(const std::string& text) {
    Catalog c;
    std::string err;
    EXPECT_TRUE(c.load_from_tsv_content(text, &err)) << err;
    return c;
}

// One line per record with every loaded field, so two catalogs can be compared whole.
std::string dump(const Catalog& c) {
    std::string out;
    // std::to_string on a double prints six fixed decimals, so two dumps agree on a number only to
    // that precision.
    auto num = [](double v) { return std::to_string(v); };
    for (const auto& u : c.units) {
        out += "U " + u.code + "|" + u.abbrev + "|" + u.name + "|" + std::to_string(u.color) + "|";
        // Each role index is followed by a comma, so an empty list and a one-element list print
        // differently.
        for (int r : u.role_indices) out += std::to_string(r) + ",";
        out += "\n";
    }
    for (const auto& g : c.goods)
        out += "G " + g.code + "|" + g.name + "|" + g.unit + "|" + num(g.quantity_value) + "|" +
               std::to_string(g.phys_tags) + "\n";
    for (const auto& s : c.stocks)
        out += "S " + s.code + "|" + s.label + "|" + num(s.spoilage_per_day) + "|" + std::to_string(s.good) + "|" +
               std::to_string(s.phys_tags) + "\n";
    for (const auto& e : c.envs) out += "E " + e.code + "|" + std::to_string(e.good) + "\n";
    for (const auto& r : c.roles) {
        out += "R " + r.code + "|" + r.designation + "|" + r.title + "|" + r.description + "|" +
               std::to_string(r.crew) + "|" + std::to_string(r.process_class) + "\n";
        // Each role's inputs and then its outputs are listed, indented under the role's line, in
        // one shared format.
        for (const auto* pins : {&r.inputs, &r.outputs})
            for (const auto& p : *pins) out += "  " + p.name + "|" + p.description + "|" + num(p.rate) + "\n";
    }
    for (const auto& l : c.links)
        out += "L " + l.from_code + ">" + l.to_code + "|" + l.description + "|" + num(l.rate) + "|" + l.unit + "\n";
    return out;
}

}  // namespace

TEST(CatalogLoader, FixtureLoadsInFileOrderWithCodeMaps) {
    Catalog c;
    std::string err;
    // ASSERT stops the test if the fixture is missing or refused, since every later check reads
    // from the loaded vectors.
    ASSERT_TRUE(c.load_from_tsv(kFixture, &err)) << err;
    EXPECT_EQ(c.units.size(), 5u);
    EXPECT_EQ(c.goods.size(), 9u);
    EXPECT_EQ(c.stocks.size(), 2u);
    EXPECT_EQ(c.envs.size(), 2u);
    EXPECT_EQ(c.roles.size(), 9u);
    EXPECT_EQ(c.links.size(), 16u);
    // Every role and every link stores its own position in its vector as index, checked here for
    // all of them.
    for (size_t i = 0; i < c.roles.size(); ++i) EXPECT_EQ(c.roles[i].index, int(i));
    for (size_t i = 0; i < c.links.size(); ++i) EXPECT_EQ(c.links[i].index, int(i));

    // A raw TAB would split the column, so this TAB in a unit name can only come from an escape
    // that the loader decoded, as the escapes test shows.
    EXPECT_EQ(c.units[1].name, "Timber\tYard");
    EXPECT_EQ(c.units[1].abbrev, "TIM");
    // The by-code maps give positions in the matching vectors, so the kiln role is the fourth R
    // line and the smoke good is the sixth G line.
    EXPECT_EQ(c.role_by_code.at("THM_KILN"), 3);
    EXPECT_EQ(c.good_by_code.at("SMOKE"), 5);

    const StockSpec& tank = c.stocks[0];
    // The stock keeps its code with a leading "$" in ref_code. The map lookups show that both the
    // bare code and the "$" form find the stock: WATER_TANK by its bare code, and EMPTY_BIN with
    // the prefix.
    EXPECT_EQ(tank.ref_code, "$WATER_TANK");
    EXPECT_EQ(tank.designation, "STK.01");
    EXPECT_EQ(tank.label, "Water Tank");
    // EXPECT_FLOAT_EQ allows a few units in the last place, so a float parsed from text matches
    // the literal.
    EXPECT_FLOAT_EQ(tank.spoilage_per_day, 0.02f);
    EXPECT_FLOAT_EQ(tank.capacity, 5000.0f);
    EXPECT_EQ(c.stock_by_code.at("WATER_TANK"), 0);
    EXPECT_EQ(c.stock_by_code.at("$EMPTY_BIN"), 1);
    EXPECT_EQ(c.envs[1].designation, "ENV.02");
    EXPECT_EQ(c.envs[1].ref_code, "~DRY_WELL");
    // Environment codes work the same way with "~": both SPRING and ~SPRING give index 0.
    EXPECT_EQ(c.env_by_code.at("SPRING"), 0);
    EXPECT_EQ(c.env_by_code.at("~SPRING"), 0);

    // A role of a unit code no U line declared.
    const RoleSpec& quarry = c.roles[8];
    // unit_index is -1 when no U line declared the role's unit code. The role still gets a
    // designation.
    EXPECT_EQ(quarry.unit_index, -1);
    EXPECT_EQ(quarry.designation, "STR.001");
    // Unit 0 lists its member roles by index, in file order.
    EXPECT_EQ(c.units[0].role_indices, (std::vector<int32_t>{0, 1}));

    const CanonicalLink& signal = c.links[3];
    // This link is a SIGNAL link carried by VOICE, and its good is -1, meaning no good.
    EXPECT_EQ(signal.link_kind, LinkKind::SIGNAL);
    EXPECT_FLOAT_EQ(signal.rate, 0.2f);
    EXPECT_EQ(signal.medium, MediumKind::VOICE);
    EXPECT_EQ(signal.good, -1);
    // A link's good column is resolved to an index in goods. medium_word keeps the word as written
    // beside the parsed medium.
    EXPECT_EQ(c.links[2].good, c.good_by_code.at("RAW_WATER"));
    EXPECT_EQ(c.links[2].medium_word, "WAGON");
}

// Loads the fixture as written, then again as CRLF text, with a UTF-8 byte order mark, and with
// both. Each result is compared with the plain load through dump, so every dumped field must come
// out the same.
TEST(CatalogLoader, CrLfAndByteOrderMarkLoadLikePlainLf) {
    Catalog plain;
    ASSERT_TRUE(plain.load_from_tsv(kFixture));
    std::string text;
    {
        // Binary mode keeps the bytes exactly as stored, so the CRLF copy below is built from the
        // raw text.
        FILE* f = std::fopen(kFixture.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    std::string crlf;
    for (char ch : text) {
        // Puts a carriage return before each line feed, turning LF endings into CRLF.
        if (ch == '\n') crlf += '\r';
        crlf += ch;
    }
    const std::string expected = dump(plain);
    // load() also expects success, so a refused load fails here as well as a differing dump.
    EXPECT_EQ(dump(load(crlf)), expected);
    EXPECT_EQ(dump(load("\xEF\xBB\xBF" + text)), expected);
    EXPECT_EQ(dump(load("\xEF\xBB\xBF" + crlf)), expected);
}

// Each case appends one line to kMinimal and gives the record counts expected afterwards. Together
// the cases show the smallest field counts accepted: 3 for U, 5 for G, 4 for S, 2 for E, 9 for R
// and 10 for L. The kind must be an exact uppercase letter, so "u", "UU" and an empty first field
// are skipped.
TEST(CatalogLoader, LinesWithTooFewFieldsOrBadKindAreSkipped) {
    struct Case {
        const char* line;
        size_t units, goods, stocks, envs, roles, links;
    };
    // Each line is added to the minimal catalog (one unit, one role).
    const Case cases[] = {
        {"U\tX", 1, 0, 0, 0, 1, 0},
        {"UU\tX\tY", 1, 0, 0, 0, 1, 0},
        {"u\tX\tY", 1, 0, 0, 0, 1, 0},
        {"\tX\tY", 1, 0, 0, 0, 1, 0},
        {"U\tX\tY", 2, 0, 0, 0, 1, 0},
        {"G\tX\tn\tkg", 1, 0, 0, 0, 1, 0},
        {"G\tX\tn\tkg\t1", 1, 1, 0, 0, 1, 0},
        {"S\tX\tlabel", 1, 0, 0, 0, 1, 0},
        {"S\tX\tlabel\t0", 1, 0, 1, 0, 1, 0},
        {"E", 1, 0, 0, 0, 1, 0},
        {"E\tSPRING", 1, 0, 0, 1, 1, 0},
        {"R\tX\tWATER\ts\tt\t1\tDAY\tC", 1, 0, 0, 0, 1, 0},
        {"R\tX\tWATER\ts\tt\t1\tDAY\tC\td", 1, 0, 0, 0, 2, 0},
        {"L\tA\tB\tM\t1\tkg\tHAND\td\t0", 1, 0, 0, 0, 1, 0},
        {"L\tA\tB\tM\t1\tkg\tHAND\td\t0\t", 1, 0, 0, 0, 1, 1},
        {"X\tA\tB\tC\tD\tE\tF\tG\tH\tI", 1, 0, 0, 0, 1, 0},
        {" # not a comment once it starts with a blank", 1, 0, 0, 0, 1, 0},
        {"\r", 1, 0, 0, 0, 1, 0},
        // Records with an empty code are skipped.
        {"U\t\tNameless", 1, 0, 0, 0, 1, 0},
        {"G\t\tn\tkg\t1", 1, 0, 0, 0, 1, 0},
        {"S\t\tlabel\t0", 1, 0, 0, 0, 1, 0},
        {"E\t\t", 1, 0, 0, 0, 1, 0},
        {"R\t\tWATER\ts\tt\t1\tDAY\tC\td", 1, 0, 0, 0, 1, 0},
    };
    // SCOPED_TRACE puts the tested line into any failure message from this pass.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        // Each case gets a fresh catalog, so counts never carry over from an earlier case.
        Catalog c = load(kMinimal + k.line + "\n");
        EXPECT_EQ(c.units.size(), k.units);
        EXPECT_EQ(c.goods.size(), k.goods);
        EXPECT_EQ(c.stocks.size(), k.stocks);
        EXPECT_EQ(c.envs.size(), k.envs);
        EXPECT_EQ(c.roles.size(), k.roles);
        EXPECT_EQ(c.links.size(), k.links);
    }
    // A trailing TAB makes a final empty field: "E", SPRING, "" is a source.
    Catalog c = load(kMinimal + "E\tSPRING\t\n");
    ASSERT_EQ(c.envs.size(), 1u);
    EXPECT_EQ(c.envs[0].code, "SPRING");
}

TEST(CatalogLoader, CatalogWithoutUnitsOrRolesIsRefusedAndOldOneKept) {
    // The catalog starts with the minimal contents, so each refused load below can be checked to
    // leave them in place.
    Catalog c = load(kMinimal);
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"# only a comment\n\n\r\n\r\n", "Colony catalog holds no units"},
        {"", "Colony catalog holds no units"},
        {"R\tW1\tWATER\ts\tt\t1\tDAY\tC\td\n", "Colony catalog holds no units"},
        {"U\tWATER\tWater\nG\tLOG\tLog\tkg\t1\n", "Colony catalog holds no roles"},
    };
    for (const auto& k : cases) {
        std::string err;
        EXPECT_FALSE(c.load_from_tsv_content(k.text, &err));
        EXPECT_EQ(err, k.error);
        // The error argument can be left out. The load is still refused, and the checks below show
        // the old contents kept.
        EXPECT_FALSE(c.load_from_tsv_content(k.text));  // no error text wanted
        // After both refused attempts the catalog still holds the minimal unit, its role and the
        // W1 map entry.
        ASSERT_EQ(c.units.size(), 1u);
        EXPECT_EQ(c.roles.size(), 1u);
        EXPECT_EQ(c.role_by_code.count("W1"), 1u);
    }
}

TEST(CatalogLoader, FileErrorsNameThePathAndKeepTheCatalog) {
    Catalog c = load(kMinimal);
    std::string err;
    const std::string missing = std::string(COLONY_SOURCE_DIR) + "/tests/fixtures/no_such_catalog.tsv";
    EXPECT_FALSE(c.load_from_tsv(missing, &err));
    // The error text for a file that cannot be opened is exact and ends with the path as given.
    EXPECT_EQ(err, "Cannot open colony TSV file: " + missing);
    EXPECT_FALSE(c.load_from_tsv(missing));
    // A directory opens but cannot be read as a catalog.
    err.clear();
    EXPECT_FALSE(c.load_from_tsv(COLONY_SOURCE_DIR, &err));
    EXPECT_FALSE(err.empty());
    // A named pipe is refused without waiting for a writer.
    colony_test::TempFolder dir;
    const std::string pipe = dir.file("pipe.tsv");
    // mkfifo must succeed, or the pipe case would be testing a plain missing file.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(c.load_from_tsv(pipe, &err));
    EXPECT_EQ(err, "Colony TSV file is not a regular file: " + pipe);
    // After three refused file loads the minimal catalog is unchanged.
    EXPECT_EQ(c.units.size(), 1u);
    EXPECT_EQ(c.roles.size(), 1u);
}

TEST(CatalogLoader, SecondLoadReplacesEverything) {
    Catalog c;
    ASSERT_TRUE(c.load_from_tsv(kFixture));
    // A successful second load replaces every vector and every code map; nothing from the fixture
    // remains.
    ASSERT_TRUE(c.load_from_tsv_content(kMinimal));
    EXPECT_EQ(c.units.size(), 1u);
    EXPECT_EQ(c.roles.size(), 1u);
    EXPECT_TRUE(c.goods.empty() && c.stocks.empty() && c.envs.empty() && c.links.empty());
    EXPECT_TRUE(c.good_by_code.empty() && c.stock_by_code.empty() && c.env_by_code.empty());
    EXPECT_EQ(c.role_by_code.size(), 1u);
    EXPECT_EQ(c.roles[0].designation, "WAT.001");  // counts restart with every load
}

// Numbers are read from the front of a field, and the rest is ignored. For crew, leading spaces
// and a sign are allowed, reading stops at the first non-digit ("2.9" gives 2), and having no
// digits counts as 0. The value is then clamped, so 0, negatives and words give 1, and anything
// over 999 gives 999.
TEST(CatalogLoader, NumbersReadFromTheirLeadingCharacters) {
    // Crew: base-10 integer clamped to 1..999.
    const struct {
        const char* field;
        int crew;
    } crews[] = {{"0", 1}, {"-3", 1}, {"word", 1}, {"", 1}, {"4 men", 4}, {"  7", 7}, {"+5", 5},
                 {"2.9", 2}, {"999", 999}, {"1000", 999}, {"99999999999999", 999}};
    for (const auto& k : crews) {
        SCOPED_TRACE(k.field);
        // Only the crew column, the sixth field, changes between cases.
        Catalog c = load("U\tWATER\tW\nR\tW1\tWATER\ts\tt\t" + std::string(k.field) + "\tDAY\tC\td\n");
        EXPECT_EQ(c.roles[0].crew, k.crew);
    }
    // Link rates are stored as written; infinite or not-a-number readings are 0.
    const struct {
        const char* field;
        float rate;
    } rates[] = {{"12.5", 12.5f}, {"  3e2kg", 300.0f}, {"-4", -4.0f}, {"+3.5", 3.5f}, {".25", 0.25f},
                 {"1e", 1.0f},    {"abc", 0.0f},       {"", 0.0f},    {"inf", 0.0f},  {"nan", 0.0f},
                 {"-infinity", 0.0f}, {"1e999", 0.0f}, {"0x10", 0.0f}, {"-", 0.0f}};
    for (const auto& k : rates) {
        SCOPED_TRACE(k.field);
        Catalog c = load(kMinimal + "L\tA\tB\tM\t" + k.field + "\tkg\tHAND\td\t0\t\n");
        EXPECT_FLOAT_EQ(c.links[0].rate, k.rate);
    }
    // Spoilage per day is a share: clamped to 0..1.
    const struct {
        const char* field;
        float spoil;
    } spoils[] = {{"0.05", 0.05f}, {"-0.5", 0.0f}, {"3", 1.0f}, {"nan", 0.0f}, {"1e999", 0.0f}};
    for (const auto& k : spoils) {
        SCOPED_TRACE(k.field);
        Catalog c = load(kMinimal + "S\tPILE\tPile\t" + k.field + "\n");
        EXPECT_FLOAT_EQ(c.stocks[0].spoilage_per_day, k.spoil);
    }
    // A good's quantity of " inf" is stored as 0. The link's ninth field, column8, reads "-12x" as
    // the integer -12.
    Catalog c = load(kMinimal + "G\tLOG\tLog\tkg\t inf\nL\tA\tB\tM\t1\tkg\tHAND\td\t-12x\t\n");
    EXPECT_FLOAT_EQ(c.goods[0].quantity_value, 0.0f);
    EXPECT_EQ(c.links[0].column8, -12);
}

// The two leading-integer rules side by side: the catalog's columns hold a value beyond the 32-bit
// range at its nearer end (no digits: 0), while the console's and lookups' reader has no number then.
TEST(CatalogLoader, IntegerColumnsSaturateWhereTheLookupsRefuse) {
    const struct {
        const char* text;
        int32_t saturated;
        std::optional<int32_t> refused;
    } cases[] = {
        {"", 0, std::nullopt},
        {"x7", 0, std::nullopt},
        {"-", 0, std::nullopt},
        {" \t\n 42abc", 42, 42},
        {"+7", 7, 7},
        {"-0", 0, 0},
        {"2147483647", INT32_MAX, INT32_MAX},
        {"2147483648", INT32_MAX, std::nullopt},
        {"-2147483648", INT32_MIN, INT32_MIN},
        {"-2147483649", INT32_MIN, std::nullopt},
        {"99999999999999999999999", INT32_MAX, std::nullopt},
        {"-99999999999999999999999", INT32_MIN, std::nullopt},
        {"\xc2\xa0 5", 0, std::nullopt},  // a no-break space is no white space
    };
    // Each text goes through both readers, so the saturating result and the optional result are
    // compared side by side.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text::read_leading_int_saturating(c.text), c.saturated);
        EXPECT_EQ(text::parse_leading_int(c.text), c.refused);
    }
    // column8 uses the saturating reader, so -99999999999 is stored as INT32_MIN rather than
    // refused.
    Catalog k = load(kMinimal + "L\tA\tB\tM\t1\tkg\tHAND\td\t-99999999999\t\n");
    EXPECT_EQ(k.links[0].column8, INT32_MIN);
}

TEST(CatalogLoader, EscapesOnlyInNameUnitAndDescriptionColumns) {
    EXPECT_EQ(unescape_tsv("a\\tb\\x"), "a\tb\\x");
    EXPECT_EQ(unescape_tsv("line\\none\\\\two\\"), "line\none\\two\\");
    // The escaped backslash is consumed first, so the following n stays a plain letter: the result
    // is backslash then n, not a line feed.
    EXPECT_EQ(unescape_tsv("\\\\n"), "\\n");

    // Decoding is applied by column. The unit name, the good name and unit, the role description
    // and the link description are decoded. Codes, the stock label, the role section and title,
    // and the link unit keep their backslashes as written.
    Catalog c = load(
        "U\tWATER\tWater\\tWorks\n"
        "G\tLOG\tLog\\\\s\tk\\ng\t1\n"
        "S\tPILE\tLabel\\t as written\t0\n"
        "R\tW\\t1\tWATER\tsec\\t\tti\\tt\t1\tDAY\tC\ta\\tb\\x\n"
        "L\tW\\t1\tB\tM\t1\tkg\\t\tHAND\tdesc\\ntwo\t0\t\n");
    EXPECT_EQ(c.units[0].name, "Water\tWorks");
    EXPECT_EQ(c.goods[0].name, "Log\\s");
    EXPECT_EQ(c.goods[0].unit, "k\ng");
    EXPECT_EQ(c.stocks[0].label, "Label\\t as written");
    const RoleSpec& r = c.roles[0];
    EXPECT_EQ(r.code, "W\\t1");
    EXPECT_EQ(r.section, "sec\\t");
    EXPECT_EQ(r.title, "ti\\tt");
    EXPECT_EQ(r.description, "a\tb\\x");
    EXPECT_EQ(c.links[0].unit, "kg\\t");
    EXPECT_EQ(c.links[0].description, "desc\ntwo");
    // A link's from_code is kept raw, so it matches the role code W\t1 exactly as that code was
    // stored.
    EXPECT_EQ(c.links[0].from_code, "W\\t1");
}

TEST(CatalogLoader, RoleDesignationsAndUnitMembership) {
    // Roles are tied to units as the lines are read. EARLY comes before the WATER U line, so it
    // gets unit_index -1 but still draws the first WATER designation. Designations are the unit
    // code's first letters, at most three (XY stays XY), plus a three-digit count. WATER, WOOD and
    // XY each have their own count.
    Catalog c = load(
        "R\tEARLY\tWATER\ts\tt\t1\tDAY\tC\td\n"
        "U\tWATER\tWater\n"
        "R\tW2\tWATER\ts\tt\t1\tDAY\tC\td\n"
        "R\tWOOD1\tWOOD\ts\tt\t1\tDAY\tC\td\n"
        "R\tW3\tWATER\ts\tt\t1\tDAY\tC\td\n"
        "R\tX1\tXY\ts\tt\t1\tDAY\tC\td\n"
        "U\tWATER\tWater again\n"
        "R\tW2\tWATER\ts\tt\t1\tDAY\tC\td\n");
    std::vector<std::string> designations;
    for (const auto& r : c.roles) designations.push_back(r.designation);
    // The second W2 role continues the WATER count to WAT.004 although a second WATER unit was
    // declared before it.
    EXPECT_EQ(designations, (std::vector<std::string>{"WAT.001", "WAT.002", "WOO.001", "WAT.003", "XY.001",
                                                      "WAT.004"}));
    EXPECT_EQ(c.roles[0].unit_index, -1);
    EXPECT_EQ(c.roles[1].unit_index, 0);
    // Unit 0 holds W2 and W3, the roles read while it was the mapped WATER unit. EARLY is not
    // added later.
    EXPECT_EQ(c.units[0].role_indices, (std::vector<int32_t>{1, 3}));
    // A repeated code keeps both records; the map points at the later one.
    ASSERT_EQ(c.units.size(), 2u);
    EXPECT_EQ(c.unit_by_code.at("WATER"), 1);
    EXPECT_EQ(c.units[1].role_indices, (std::vector<int32_t>{5}));
    EXPECT_EQ(c.role_by_code.at("W2"), 5);
}

// Each case is one role line, giving the flags, process class, terrain affinity, workload and
// skill expected from its columns. Unit codes match case-sensitively: TIME and Time give different
// results. Words are also found inside title and description text: Bellows Keeper becomes a signal
// role, and the Cook's description mentioning FOREST sets FOREST affinity.
TEST(CatalogLoader, RoleKeywordRules) {
    struct Case {
        const char* unit;
        const char* section;
        const char* title;
        const char* category;
        const char* description;
        bool carrier, signal, thermal;
        int process_class;
        TerrainAffinity affinity;
        float workload, skill;
    };
    using A = TerrainAffinity;
    const Case cases[] = {
        {"NONE", "Works", "Well Digger", "LABOUR", "digs", false, false, false, 0, A::RIVER, 1.05f, 0.4f},
        {"NONE", "Works", "Bellows Keeper", "LABOUR", "pumps", false, true, false, 5, A::ANY, 0.85f, 0.4f},
        {"TRANSPORT", "Works", "Kiln Runner", "LABOUR", "runs", true, false, true, 4, A::ANY, 1.35f, 0.2f},
        {"HEALTH", "Works", "Herb Picker", "EXTRACTION", "picks", false, false, false, 0, A::ANY, 1.35f, 0.65f},
        {"NONE", "Works", "Saw Mill", "LABOUR", "saws", false, false, false, 2, A::ANY, 1.05f, 0.4f},
        {"NONE", "Works", "Tanner", "LABOUR", "tans", false, false, false, 3, A::ANY, 1.05f, 0.4f},
        {"NONE", "Works", "Midwife", "LABOUR", "helps", false, false, false, 6, A::ANY, 1.05f, 0.4f},
        {"SANITATION", "Works", "Sweeper", "LABOUR", "sweeps", false, false, false, 6, A::ANY, 1.05f, 0.4f},
        {"NONE", "Works", "Cook", "LABOUR", "Camp near the FOREST edge", false, false, false, 7, A::FOREST, 1.05f,
         0.4f},
        {"NONE", "Works", "Clay Digger", "LABOUR", "digs", false, false, false, 0, A::CLAY_FEN, 1.05f, 0.4f},
        {"NONE", "Works", "Lime Burner", "LABOUR", "burns", false, false, false, 7, A::LIMESTONE, 1.05f, 0.4f},
        {"NONE", "Works", "Mine Foreman", "LABOUR", "leads", false, false, false, 7, A::IRON_ORE, 1.05f, 0.4f},
        {"NONE", "Works", "Pasture Hand", "LABOUR", "herds", false, false, false, 7, A::ARABLE, 1.05f, 0.4f},
        {"LIVESTOCK", "Works", "Shepherd", "LABOUR", "herds", false, false, false, 7, A::ARABLE, 1.05f, 0.4f},
        {"NONE", "Works", "Beacon Watch", "LABOUR", "looks", false, false, false, 7, A::WIND_RIDGE, 1.05f, 0.4f},
        {"NONE", "Audit", "Counter", "LABOUR", "counts", false, true, false, 5, A::ANY, 0.85f, 0.4f},
        {"NONE", "Home delivery", "Helper", "LABOUR", "helps", true, false, false, 4, A::ANY, 1.35f, 0.2f},
        {"THERMAL", "Works", "Ash Raker", "LABOUR", "rakes", false, false, true, 1, A::ANY, 1.35f, 0.4f},
        {"TIMBER", "Works", "Wood Feller", "EXTRACTION", "fells", false, false, false, 0, A::FOREST, 1.35f, 0.2f},
        {"WATER", "Works", "Quarry Pump", "LABOUR", "pumps", false, false, false, 0, A::RIVER, 1.05f, 0.4f},
        {"TIME", "Works", "Sundial", "LABOUR", "tells", false, true, false, 5, A::ANY, 0.85f, 0.65f},
        {"Time", "Works", "Sundial", "LABOUR", "tells", false, false, false, 7, A::ANY, 1.05f, 0.4f},
        {"NONE", "Works", "Oven Carrier", "extraction", "bakes", true, false, true, 4, A::ANY, 1.35f, 0.2f},
    };
    std::string text = "U\tNONE\tNone\n";
    for (const Case& k : cases)
        text += std::string("R\tR") + std::to_string(&k - cases) + "\t" + k.unit + "\t" + k.section + "\t" + k.title +
                "\t1\tDAY\t" + k.category + "\t" + k.description + "\n";
    Catalog c = load(text);
    // ASSERT guards the indexed loop below against a skipped line shifting every later role.
    ASSERT_EQ(c.roles.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        const RoleSpec& r = c.roles[i];
        SCOPED_TRACE(k.title);
        EXPECT_EQ(r.is_carrier, k.carrier);
        EXPECT_EQ(r.is_signal, k.signal);
        EXPECT_EQ(r.is_thermal, k.thermal);
        EXPECT_EQ(r.process_class, k.process_class);
        EXPECT_EQ(r.affinity, k.affinity);
        EXPECT_FLOAT_EQ(r.workload_factor, k.workload);
        EXPECT_FLOAT_EQ(r.skill_difficulty, k.skill);
    }
}

TEST(CatalogLoader, UnitAndGoodTables) {
    Catalog c = load(
        "U\tWATER\tW\nU\tFOUNDRY\tF\nU\tMACHINERY\tM\nU\tGOVERNANCE\tG\nU\tPOPULATION\tP\nU\tAGRICULTURE\tA\n"
        "U\tFOOD_PROCESSING\tF\nU\tWA\tShort\nU\twater\tLower\n"
        "R\tW1\tWATER\ts\tt\t1\tDAY\tC\td\n"
        "G\tOIL\tOil\tl\t2.5\nG\tTIN\tTin\tkg\t1\nG\tRAW_WATER\tRaw\tkg\t1\nG\tRATION\tRation\tea\t1\n"
        "G\tDRAFT_ANIMAL\tOx\thead\t1\nG\tCHARCOAL\tC\tkg\t1\nG\tlog\tlower\tkg\t1\n");
    // Unit colors are set by the whole unit code, matched exactly: the short code WA and the
    // lowercase water both get the last, shared value.
    const uint32_t colors[] = {0xffe8a838, 0xff4068e8, 0xffa8b4c0, 0xffd8c858, 0xff9888e0,
                               0xff589858, 0xff58b8d8, 0xffc8d0d8, 0xffc8d0d8};
    for (size_t i = 0; i < std::size(colors); ++i) EXPECT_EQ(c.units[i].color, colors[i]) << c.units[i].code;
    // A unit code shorter than three letters is used whole as its abbreviation.
    EXPECT_EQ(c.units[7].abbrev, "WA");

    // Expected derived values for each G line in order. The lowercase log gets the same tags and
    // color as TIN, so good codes are also matched case-sensitively.
    const struct {
        uint32_t tags;
        float kcal, fuel, water;
        uint32_t color;
    } goods[] = {
        {0x30, 7500, 36, 0, 0xffd8d4c8},   {0x180, 0, 0, 0, 0xffd8d4c8},    {0x5, 0, 0, 0.85f, 0xffd09838},
        {0x22, 1850, 0, 0.35f, 0xff58b0e0}, {0x10040, 0, 0, 0, 0xffd8d4c8}, {0x108, 0, 29.5f, 0, 0xff4478e8},
        {0x180, 0, 0, 0, 0xffd8d4c8},
    };
    for (size_t i = 0; i < std::size(goods); ++i) {
        const GoodSpec& g = c.goods[i];
        SCOPED_TRACE(g.code);
        EXPECT_EQ(g.phys_tags, goods[i].tags);
        EXPECT_FLOAT_EQ(g.kcal_per_unit, goods[i].kcal);
        EXPECT_FLOAT_EQ(g.fuel_mj_per_kg, goods[i].fuel);
        EXPECT_FLOAT_EQ(g.water_fraction, goods[i].water);
        EXPECT_EQ(g.color, goods[i].color);
    }
    // quantity_value and unit are taken from the line as written, beside the derived values.
    EXPECT_FLOAT_EQ(c.goods[0].quantity_value, 2.5f);
    EXPECT_EQ(c.goods[0].unit, "l");
}

TEST(CatalogLoader, LinkKindLettersAndMediumWords) {
    const struct {
        const char* kind;
        LinkKind expected;
    } kinds[] = {{"C", LinkKind::COMMAND}, {"S", LinkKind::SIGNAL},   {"W", LinkKind::MECH_WORK},
                 {"P", LinkKind::PERSONNEL}, {"M", LinkKind::MATERIAL}, {"c", LinkKind::MATERIAL},
                 {"CC", LinkKind::MATERIAL}, {"", LinkKind::MATERIAL}};
    const struct {
        const char* word;
        MediumKind expected;
    } media[] = {{"BARROW", MediumKind::BARROW}, {"WAGON", MediumKind::WAGON},   {"PACK", MediumKind::WAGON},
                 {"FLUME", MediumKind::FLUME},   {"PIPE", MediumKind::PIPE},     {"Pipe", MediumKind::HAND},
                 {"SHAFT", MediumKind::SHAFT},   {"HARNESS", MediumKind::HARNESS}, {"VOICE", MediumKind::VOICE},
                 {"RUNNER", MediumKind::RUNNER}, {"WALK", MediumKind::RUNNER},   {"FLAG", MediumKind::FLAG},
                 {"BELL", MediumKind::BELL},     {"HORN", MediumKind::BELL},     {"HEAD", MediumKind::HEAD},
                 {"AIR", MediumKind::AIR},       {"HAND", MediumKind::HAND},     {"", MediumKind::HAND}};
    std::string text = kMinimal + "G\tLOG\tLog\tkg\t1\n";
    // The tenth field names the link's good. LOG was declared at index 0, so every kind link
    // resolves to good 0.
    for (const auto& k : kinds) text += std::string("L\tA\tB\t") + k.kind + "\t1\tkg\tHAND\td\t0\tLOG\n";
    for (const auto& m : media) text += std::string("L\tA\tB\tM\t1\tkg\t") + m.word + "\td\t0\tNOPE\n";
    Catalog c = load(text);
    // Links sit in file order, so one index walks the kind links and then the medium links.
    size_t i = 0;
    for (const auto& k : kinds) {
        EXPECT_EQ(c.links[i].link_kind, k.expected) << k.kind;
        EXPECT_EQ(c.links[i].good, 0);
        ++i;
    }
    for (const auto& m : media) {
        EXPECT_EQ(c.links[i].medium, m.expected) << m.word;
        EXPECT_EQ(c.links[i].medium_word, m.word);
        EXPECT_EQ(c.links[i].good, -1);  // a good code no G line declared
        ++i;
    }
}

TEST(CatalogNames, EnumerationNamesAndFallbacks) {
    // Each name function returns a fixed string per enum value, and a fallback for values outside
    // the enum. The affinity fallback "ANY" differs from "ANY TERRAIN", the name of the ANY value
    // itself.
    EXPECT_STREQ(Catalog::link_kind_name(LinkKind::MATERIAL), "MATERIAL");
    EXPECT_STREQ(Catalog::link_kind_name(LinkKind::PERSONNEL), "PERSONNEL");
    EXPECT_STREQ(Catalog::link_kind_name(static_cast<LinkKind>(5)), "MATERIAL");
    EXPECT_STREQ(Catalog::medium_name(MediumKind::HAND), "HAND");
    EXPECT_STREQ(Catalog::medium_name(MediumKind::HARNESS), "HARNESS");
    EXPECT_STREQ(Catalog::medium_name(MediumKind::AIR), "AIR");
    EXPECT_STREQ(Catalog::medium_name(static_cast<MediumKind>(13)), "HAND");
    EXPECT_STREQ(Catalog::compat_tier_name(CompatTier::CANONICAL_BLUEPRINT), "TIER 1: CANONICAL BLUEPRINT");
    EXPECT_STREQ(Catalog::compat_tier_name(CompatTier::PHYSICAL_SUBSTITUTE), "TIER 4: PHYSICAL SUBSTITUTE");
    EXPECT_STREQ(Catalog::compat_tier_name(CompatTier::IMPROVISED_BRIGADE), "TIER 6: IMPROVISED BRIGADE");
    EXPECT_STREQ(Catalog::compat_tier_name(static_cast<CompatTier>(6)), "COMPATIBLE");
    EXPECT_STREQ(Catalog::affinity_name(TerrainAffinity::ANY), "ANY TERRAIN");
    EXPECT_STREQ(Catalog::affinity_name(TerrainAffinity::CLAY_FEN), "CLAY PIT / FEN MARSH");
    EXPECT_STREQ(Catalog::affinity_name(TerrainAffinity::WIND_RIDGE), "HIGH WIND RIDGE");
    EXPECT_STREQ(Catalog::affinity_name(static_cast<TerrainAffinity>(8)), "ANY");

    // describe_phys_tags joins the names of the set bits with " | ". It returns GENERAL when none
    // of the set bits has a name, so some bits are ignored.
    EXPECT_EQ(Catalog::describe_phys_tags(0), "GENERAL");
    EXPECT_EQ(Catalog::describe_phys_tags(0x10000), "GENERAL");
    EXPECT_EQ(Catalog::describe_phys_tags(0x80000 | 0x200000 | 0x80000000u), "GENERAL");
    EXPECT_EQ(Catalog::describe_phys_tags(0x88), "SOLID_FUEL | STRUCTURAL_MASS");
    EXPECT_EQ(Catalog::describe_phys_tags(0x1 | 0x8000 | 0x10000 | 0x160000),
              "RAW_WATER | VESSEL_CONTAINER | SENSOR_SIGNAL | RELAY_COMMAND | UNIVERSAL_PAYLOAD");

    Catalog c = load(kMinimal + "G\tLOG\tLog\tkg\t1\n");
    EXPECT_EQ(c.good_code(0), "LOG");
    EXPECT_EQ(c.good_name(0), "Log");
    // An index outside goods, whether negative or equal to its size, gives the signal code and
    // name instead of failing.
    EXPECT_EQ(c.good_code(-1), "SIGNAL");
    EXPECT_EQ(c.good_code(1), "SIGNAL");
    EXPECT_EQ(c.good_name(static_cast<int32_t>(c.goods.size())), "Signal / Control");
    EXPECT_EQ(&c.good_code(0), &c.goods[0].code);  // no copy
}

TEST(CatalogNames, CaseInsensitiveContains) {
    // contains_ci ignores letter case on both sides.
    EXPECT_TRUE(contains_ci("Bellows Keeper", "BELL"));
    EXPECT_TRUE(contains_ci("bellows keeper", "Keeper"));
    // An empty needle is found in any text, even an empty one. A needle longer than the text is
    // never found.
    EXPECT_TRUE(contains_ci("anything", ""));
    EXPECT_TRUE(contains_ci("", ""));
    EXPECT_FALSE(contains_ci("", "A"));
    EXPECT_FALSE(contains_ci("KIL", "KILN"));
    EXPECT_FALSE(contains_ci("Runner", "RUNNERS"));
}
