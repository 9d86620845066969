// The connection rules: every way one endpoint may feed another, graded by tier and ordered best first.
#include "catalog_internal.h"

// Sections: link index · endpoint codes and pins · mode drafts (numbers only) · mode texts ·
// list_all_connection_modes and evaluate_connection
//
// Modes are first drafted with their numbers alone and ordered; their texts are written only
// for the modes handed out, so picking the best mode for a route builds one set of texts.

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace colony {

// ---- Link index ----

void catalog_detail::build_link_index(Catalog& cat) {
    // Clearing first means a rebuild after the links change keeps no stale entries.
    cat.links_by_from.clear();
    // Links with an empty from_code are left out of the index. draft_modes reads each stored
    // l.index as a position in cat.links, so this relies on read_link giving each link its
    // position as its index.
    for (const CanonicalLink& l : cat.links)
        if (!l.from_code.empty()) cat.links_by_from[l.from_code].push_back(l.index);
    // draft_modes compares this count with cat.links.size(). If links were appended after the
    // index was built, it stops trusting the index and scans every link.
    cat.indexed_link_count = cat.links.size();
}

namespace {

// ---- Endpoint codes and pins ----

const std::string kNoCode;

// The code by which links name an endpoint; empty for an endpoint that names no record.
const std::string& endpoint_code(const Catalog& cat, EndpointRef ep) {
    // A negative index names no record.
    if (ep.index < 0) return kNoCode;
    // An out-of-range index also falls through to the empty code.
    const size_t i = static_cast<size_t>(ep.index);
    switch (ep.kind) {
        case EndpointKind::ROLE: return i < cat.roles.size() ? cat.roles[i].code : kNoCode;
        // Stocks and sources are named by their prefixed ref_code ("$" or "~" plus the code, as
        // read_stock and read_env build it), not by their bare code.
        case EndpointKind::STOCK: return i < cat.stocks.size() ? cat.stocks[i].ref_code : kNoCode;
        case EndpointKind::ENV: return i < cat.envs.size() ? cat.envs[i].ref_code : kNoCode;
    }
    // Reached only when kind holds a value outside the three enumerators.
    return kNoCode;
}

// The pins one side of a connection offers: a role's own pins, or one pin made up for a
// stockpile or source on this call.
struct Side {
    // This points either into a role's own pin vector or at `made` below.
    const PinSpec* pins = nullptr;
    size_t count = 0;
    PinSpec made;
    Side() = default;
    // Copying is deleted because `pins` may point at this object's own `made`; a copy would keep
    // pointing into the original.
    Side(const Side&) = delete;
    Side& operator=(const Side&) = delete;
};

// `input` is true when the stock is the target. An input pin gains UNIVERSAL_PAYLOAD, so in
// add_pin_pair any source pin that carries a good reaches it as a LOGISTICS_RELAY. An output pin
// has the flag stripped, so drawing from a stock offers only its good's own domains. A stock whose
// good is out of range is universal in both directions.
void make_stock_pin(const Catalog& cat, const StockSpec& s, bool input, PinSpec& p) {
    p.index = 0;
    p.is_input = input ? 1 : 0;
    p.name = input ? "STK-IN" : "STK-OUT";
    p.link_kind = LinkKind::MATERIAL;
    p.medium = MediumKind::BARROW;
    p.good = s.good;
    p.rate = 250.0f;
    const bool has_good = s.good >= 0 && static_cast<size_t>(s.good) < cat.goods.size();
    if (has_good) {
        const GoodSpec& g = cat.goods[static_cast<size_t>(s.good)];
        p.phys_tags = input ? (g.phys_tags | PhysTag::UNIVERSAL_PAYLOAD) : (g.phys_tags & ~PhysTag::UNIVERSAL_PAYLOAD);
        p.unit = g.unit;
    } else {
        p.phys_tags = PhysTag::UNIVERSAL_PAYLOAD;
        p.unit = "kg";
    }
    p.description = (input ? "Store into " : "Draw from ") + s.code;
}

// A source only ever offers an output pin. If its phys_tags are zero, the pin falls back to
// UNIVERSAL_PAYLOAD, and add_pin_pair then grades every pairing with it as a relay.
void make_env_pin(const Catalog& cat, const EnvSpec& e, PinSpec& p) {
    p.index = 0;
    p.is_input = 0;
    p.name = "ENV-SRC";
    p.link_kind = LinkKind::MATERIAL;
    p.medium = MediumKind::HAND;
    p.good = e.good;
    p.phys_tags = e.phys_tags ? e.phys_tags : PhysTag::UNIVERSAL_PAYLOAD;
    p.rate = 500.0f;
    p.unit = (e.good >= 0 && static_cast<size_t>(e.good) < cat.goods.size())
                 ? cat.goods[static_cast<size_t>(e.good)].unit
                 : std::string("kg");
    p.description = "Extract from ~" + e.code;
}

// Leaves `side` empty (count 0) for an index that is negative or out of range. For a role, `pins`
// points into cat.roles, so the side is valid only while the catalog is unchanged.
void resolve_side(const Catalog& cat, EndpointRef ep, bool as_target, Side& side) {
    if (ep.index < 0) return;
    const size_t i = static_cast<size_t>(ep.index);
    switch (ep.kind) {
        case EndpointKind::ROLE:
            if (i < cat.roles.size()) {
                // A target offers its inputs and a source offers its outputs.
                const std::vector<PinSpec>& list = as_target ? cat.roles[i].inputs : cat.roles[i].outputs;
                side.pins = list.data();
                side.count = list.size();
            }
            return;
        case EndpointKind::STOCK:
            if (i < cat.stocks.size()) {
                make_stock_pin(cat, cat.stocks[i], as_target, side.made);
                side.pins = &side.made;
                side.count = 1;
            }
            return;
        case EndpointKind::ENV:
            if (i < cat.envs.size() && !as_target) {  // a source takes nothing in through a pin
                make_env_pin(cat, cat.envs[i], side.made);
                side.pins = &side.made;
                side.count = 1;
            }
            return;
    }
}

// ---- Mode drafts ----

enum class Hook : uint8_t { SIG_GATE, FLUE_HT, PWR_SHFT, TOOL_MNT, ENG_HOOK };

// Holds a mode's numbers before any text exists. For pin-pair modes, s and t point into a Side or
// a role, so a draft must be rendered while the Sides it came from are still alive.
struct Draft {
    CompatTier tier = CompatTier::IMPROVISED_BRIGADE;
    float efficiency = 0.0f;
    float rate = 0.0f;
    float risk = 0.0f;
    int32_t good = -1;
    int32_t link_index = -1;       // canonical modes
    const PinSpec* s = nullptr;    // pin-pair modes
    const PinSpec* t = nullptr;
    uint32_t shared = 0;           // the physical domains both pins carry
    LinkKind link_kind = LinkKind::MATERIAL;
    MediumKind medium = MediumKind::HAND;
    Hook hook = Hook::ENG_HOOK;
};

// The order of the tests sets the priority. For example, shared tags holding both a sensor signal
// and torque give SIG_GATE, and only domains matching none of the tests give ENG_HOOK.
Hook hook_of(uint32_t d) {
    if (d & (PhysTag::SENSOR_SIGNAL | PhysTag::RELAY_COMMAND)) return Hook::SIG_GATE;
    if (d & PhysTag::WASTE_HEAT_FLUE) return Hook::FLUE_HT;
    if (d & PhysTag::MECH_TORQUE_KWH) return Hook::PWR_SHFT;
    if (d & PhysTag::METAL_TOOL) return Hook::TOOL_MNT;
    return Hook::ENG_HOOK;
}

// A negative or out-of-range good counts as no fuel, 0.
float fuel_value(const Catalog& cat, int32_t good) {
    if (good < 0 || static_cast<size_t>(good) >= cat.goods.size()) return 0.0f;
    return cat.goods[static_cast<size_t>(good)].fuel_mj_per_kg;
}

// The rate is floored at 0.5. A link whose rate field read as 0, as read_float gives for
// unreadable text, or as a negative number still reports 0.5 per day.
void add_canonical(const CanonicalLink& l, std::vector<Draft>& out) {
    Draft d;
    d.tier = CompatTier::CANONICAL_BLUEPRINT;
    d.link_index = l.index;
    d.good = l.good;
    d.link_kind = l.link_kind;
    d.medium = l.medium;
    d.efficiency = 1.0f;
    d.rate = std::max(l.rate, 0.5f);
    out.push_back(d);
}

// Decides at most one mode for one source pin and one target pin.
void add_pin_pair(const Catalog& cat, const PinSpec& s, const PinSpec& t, std::vector<Draft>& out) {
    if (s.link_index >= 0 && s.link_index == t.link_index) return;  // the pins of one canonical link
    Draft d;
    d.s = &s;
    d.t = &t;
    // A pairing can move no faster than the slower of its two pins.
    d.rate = std::min(s.rate, t.rate);
    d.efficiency = 1.0f;
    // Both pins must be real pins (not synthetic) and carry the same known good.
    if (s.good >= 0 && s.good == t.good && !s.is_synthetic && !t.is_synthetic) {
        d.tier = CompatTier::EXACT_COMMODITY;
        d.good = s.good;
        d.link_kind = s.link_kind;
        d.medium = t.medium;
        out.push_back(d);
        return;
    }
    // Use the source's good, else the target's. This is -1 only if neither pin has a good.
    const int32_t g = s.good >= 0 ? s.good : t.good;
    d.good = g;
    // A universal source relays anything. A universal target accepts only when a good is known
    // from one of the pins.
    if ((s.phys_tags & PhysTag::UNIVERSAL_PAYLOAD) || ((t.phys_tags & PhysTag::UNIVERSAL_PAYLOAD) && g >= 0)) {
        d.tier = CompatTier::LOGISTICS_RELAY;
        // With no good, keep the source's kind, so a relay for a non-material output keeps that
        // kind.
        d.link_kind = g < 0 ? s.link_kind : LinkKind::MATERIAL;
        d.medium = s.medium != MediumKind::HAND ? s.medium : t.medium;
        out.push_back(d);
        return;
    }
    // Pins that share no physical domain yield no mode at all.
    d.shared = s.phys_tags & t.phys_tags;
    if (d.shared == 0) return;
    d.link_kind = t.link_kind;
    // Either pin being synthetic makes this an engineering hook, not a substitution.
    if (s.is_synthetic || t.is_synthetic) {
        d.tier = CompatTier::ENGINEERING_HOOK;
        d.hook = hook_of(d.shared);
        d.medium = d.hook == Hook::FLUE_HT ? MediumKind::PIPE
                   : d.hook == Hook::PWR_SHFT ? MediumKind::SHAFT
                                              : t.medium;
        out.push_back(d);
        return;
    }
    // Here neither pin is synthetic and the goods differ or are missing. Two pins that both lack a
    // good fail the RAW_WATER inequality and take the 0.78 default.
    d.tier = CompatTier::PHYSICAL_SUBSTITUTE;
    d.medium = t.medium;
    if ((d.shared & PhysTag::SOLID_FUEL) && s.good >= 0 && t.good >= 0) {
        // Worked numbers using the table values: charcoal (29.5) into firewood (15.5) gives 1.90,
        // clamped to 1.25. Smoke (4.5, floored to 5) into firewood gives 5/15.5 = 0.32, clamped to
        // 0.35.
        float ratio = std::max(fuel_value(cat, s.good), 5.0f) / std::max(fuel_value(cat, t.good), 5.0f);
        d.efficiency = std::clamp(ratio, 0.35f, 1.25f);
    } else if ((d.shared & PhysTag::RAW_WATER) && s.good != t.good) {
        d.efficiency = 0.9f;
        d.risk = 0.15f;
    } else {
        d.efficiency = 0.78f;
    }
    out.push_back(d);
}

// All modes with their numbers, best first, plus the sides they point into.
void draft_modes(const Catalog& cat, EndpointRef from, EndpointRef to, Side& src, Side& dst,
                 std::vector<Draft>& out) {
    // These references point into the catalog or at kNoCode, so they stay valid for the whole
    // call.
    const std::string& from_code = endpoint_code(cat, from);
    const std::string& to_code = endpoint_code(cat, to);
    // An empty code names nothing, so it never matches a link.
    if (!from_code.empty() && !to_code.empty()) {
        // The index is used only while it still covers every link.
        if (cat.indexed_link_count == cat.links.size()) {
            auto it = cat.links_by_from.find(from_code);
            if (it != cat.links_by_from.end())
                for (int32_t li : it->second) {
                    const CanonicalLink& l = cat.links[static_cast<size_t>(li)];
                    if (l.to_code == to_code) add_canonical(l, out);
                }
        } else {
            // Links filled in by hand, without the index: look at them all.
            for (const CanonicalLink& l : cat.links)
                if (l.from_code == from_code && l.to_code == to_code) add_canonical(l, out);
        }
    }

    // Sides are resolved after the canonical drafts, so canonical modes come first in `out`.
    // stable_sort keeps that order among ties.
    resolve_side(cat, from, false, src);
    resolve_side(cat, to, true, dst);
    // Every source pin meets every target pin. For example, 3 outputs and 2 inputs give up to 6
    // pin-pair drafts.
    for (size_t i = 0; i < src.count; ++i)
        for (size_t j = 0; j < dst.count; ++j) add_pin_pair(cat, src.pins[i], dst.pins[j], out);

    // The sort is by tier enumerator value ascending, then by efficiency descending within a tier.
    // Ties keep link order and pin order.
    std::stable_sort(out.begin(), out.end(), [](const Draft& a, const Draft& b) {
        if (a.tier != b.tier) return a.tier < b.tier;
        return a.efficiency > b.efficiency;
    });
}

// ---- Mode texts ----

std::string rounded(double v) {
    char buf[64];
    // llround rounds halves away from zero, so 2.5 becomes "3" and -2.5 becomes "-3". Values
    // outside 1e15, and NaN (which fails the comparison), take the %.0f branch, so llround never
    // gets a value beyond long long.
    if (std::fabs(v) < 1e15) std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(std::llround(v)));
    else std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

// substr from position 0 never throws, and an n past the end returns the whole string.
std::string cut(const std::string& s, size_t n) { return s.substr(0, n); }

ConnectionEval render(const Catalog& cat, const Draft& d) {
    ConnectionEval e;
    e.viable = true;
    e.tier = d.tier;
    // Canonical modes have no pins, so they report -1 for both.
    e.src_pin = d.s ? d.s->index : -1;
    e.dst_pin = d.t ? d.t->index : -1;
    e.link_index = d.link_index;
    e.good = d.good;
    e.link_kind = d.link_kind;
    e.medium = d.medium;
    e.efficiency = d.efficiency;
    e.rate = d.rate;
    e.risk = d.risk;

    if (d.tier == CompatTier::CANONICAL_BLUEPRINT) {
        // link_index came from an entry of cat.links, so it is in range.
        const CanonicalLink& l = cat.links[static_cast<size_t>(d.link_index)];
        const std::string what = l.good >= 0 ? cat.good_code(l.good) : std::string(Catalog::link_kind_name(l.link_kind));
        const char* medium = Catalog::medium_name(l.medium);
        // Gives the first six characters of the good code or link kind name, a dash, and the first
        // character of the medium name. For example, "FIREWOOD" gives "FIREWO-" followed by that
        // letter.
        e.code = cut(what, 6) + "-" + medium[0];
        e.title = "CANONICAL EWD TRACE: " + (l.description.empty() ? what : l.description);
        e.description = "Reference netlist circuit connection (" + rounded(e.rate) + " " + l.unit + "/day via " +
                        medium + ").";
        return e;
    }

    // Every non-canonical draft comes from add_pin_pair, which always sets both pointers.
    const PinSpec& s = *d.s;
    const PinSpec& t = *d.t;
    switch (d.tier) {
        case CompatTier::EXACT_COMMODITY: {
            // The exact tier is granted only with s.good >= 0.
            const std::string& code = cat.good_code(s.good);
            e.code = cut(code, 6) + "-DIR";
            e.title = "EXACT COMMODITY FLOW: " + cat.good_name(s.good) + " (" + s.name + " -> " + t.name + ")";
            e.description = "Direct " + code + " transfer from '" + s.description + "' into '" + t.description + "'.";
            break;
        }
        case CompatTier::LOGISTICS_RELAY: {
            const std::string what = d.good >= 0 ? cat.good_code(d.good) : std::string("PAYLOAD");
            // With no good, this yields "PAYLO-RLY".
            e.code = cut(what, 5) + "-RLY";
            e.title = "LOGISTICS RELAY (" + what + "): " + s.name + " -> " + t.name;
            e.description = "Polymorphic transport/storage relay carrying " + what + " (" + s.description + " -> " +
                            t.description + ").";
            break;
        }
        case CompatTier::PHYSICAL_SUBSTITUTE: {
            const std::string src = s.good >= 0 ? cat.good_code(s.good) : std::string("SRC");
            const std::string dst = t.good >= 0 ? cat.good_code(t.good) : std::string("DST");
            e.code = cut(src, 4) + "~SUB";
            // Efficiency is shown as a whole percentage: 0.78 prints "78".
            e.title = "PHYSICAL SUBSTITUTION (" + src + " -> " + dst + " @ " +
                      rounded(static_cast<double>(d.efficiency) * 100.0) + "% eff)";
            e.description = "Substitutes " + src + " into '" + t.description + "' via shared physical domain [" +
                            Catalog::describe_phys_tags(d.shared) + "].";
            break;
        }
        // Canonical modes have already returned and improvised modes are never drafted, so only
        // ENGINEERING_HOOK drafts reach this branch.
        default: {  // engineering hook
            const std::string pins = s.name + " -> " + t.name;
            switch (d.hook) {
                case Hook::SIG_GATE:
                    e.code = "SIG-GATE";
                    e.title = "SIGNAL AUTOMATION HOOK: " + pins;
                    e.description = "Routes live signal/command ('" + s.description +
                                    "') to control target relay gate or logic input.";
                    break;
                case Hook::FLUE_HT:
                    e.code = "FLUE-HT";
                    e.title = "WASTE-HEAT RECOVERY PIPE: " + pins;
                    e.description =
                        "Captures exhaust flue heat from thermal source to warm target structure against winter frost.";
                    break;
                case Hook::PWR_SHFT:
                    e.code = "PWR-SHFT";
                    e.title = "MECHANICAL POWER ASSIST: " + pins;
                    // The percentage here is text only; this function applies no boost to the
                    // mode's numbers.
                    e.description = "Couples mechanical/draft work shaft to boost target output rate (+80%) and "
                                    "reduce crew caloric burn.";
                    break;
                case Hook::TOOL_MNT:
                    e.code = "TOOL-MNT";
                    e.title = "TOOL & HARDWARE SUPPLY: " + pins;
                    e.description = "Supplies forged tools/hardware to maintain edge quality and boost role "
                                    "productivity (+35%).";
                    break;
                case Hook::ENG_HOOK:
                    e.code = "ENG-HOOK";
                    e.title = "CROSS-DOMAIN ENGINEERING HOOK: " + pins;
                    e.description =
                        "Connects compatible physical pins (" + Catalog::describe_phys_tags(d.shared) + ").";
                    break;
            }
            break;
        }
    }
    return e;
}

// When nothing fits: a crew carries by hand. A side without pins names no pin.
ConnectionEval improvised(const Side& src, const Side& dst) {
    ConnectionEval e;
    e.viable = true;
    e.tier = CompatTier::IMPROVISED_BRIGADE;
    e.src_pin = src.count ? 0 : -1;
    e.dst_pin = dst.count ? 0 : -1;
    e.link_index = -1;
    e.good = src.count ? src.pins[0].good : -1;
    e.link_kind = LinkKind::MATERIAL;
    e.medium = MediumKind::HAND;
    e.efficiency = 0.65f;
    e.rate = 25.0f;
    e.risk = 0.0f;
    e.code = "AUX-PASS";
    e.title = "IMPROVISED STAGING / BUCKET-BRIGADE RELAY";
    e.description = "Ad-hoc crew relay pass: uses destination node as an intermediate staging point or manual "
                    "bucket-brigade transfer.";
    return e;
}

}  // namespace

// ---- The two questions ----

std::vector<ConnectionEval> Catalog::list_all_connection_modes(EndpointRef from, EndpointRef to) const {
    // The Sides live here so that the pin pointers in the drafts stay valid until rendering ends.
    Side src, dst;
    std::vector<Draft> drafts;
    draft_modes(*this, from, to, src, dst, drafts);
    std::vector<ConnectionEval> out;
    // Drafts are empty only when no canonical link matches and no pin pair yields a mode, for
    // example when an endpoint resolved to no pins.
    if (drafts.empty()) {
        out.push_back(improvised(src, dst));
        return out;
    }
    out.reserve(drafts.size());
    for (const Draft& d : drafts) out.push_back(render(*this, d));
    return out;
}

// A non-negative `good` selects the best-ranked draft carrying that good. If no draft carries it,
// the best draft overall is returned, not the improvised mode. A negative `good` always takes the
// best draft.
ConnectionEval Catalog::evaluate_connection(EndpointRef from, EndpointRef to, int32_t good) const {
    Side src, dst;
    std::vector<Draft> drafts;
    draft_modes(*this, from, to, src, dst, drafts);
    if (drafts.empty()) return improvised(src, dst);
    if (good >= 0)
        for (const Draft& d : drafts)
            if (d.good == good) return render(*this, d);
    return render(*this, drafts.front());
}

}  // namespace colony
