// Site production: construction, crews and efficiency, input supply, outputs and spills, stock decay, status words.
#include "world.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace colony {

namespace {

constexpr uint32_t kTagUniversal = PhysTag::UNIVERSAL_PAYLOAD;
constexpr uint32_t kTagPotable = PhysTag::POTABLE_HYDRATION;

bool is_harvest_good_code(const std::string& code) {
    return code == "TIMBER" || code == "RAW_WATER" || code == "RAW_CLAY" || code == "LIMESTONE" ||
           code == "IRON_ORE" || code == "FIELD_STONE" || code == "BRINE";
}

// Sets a status word, leaving the string alone when it already holds it (most sites keep
// their word from one hour to the next).
inline void set_word(std::string& word, std::string_view text) {
    if (word != text) word.assign(text.data(), text.size());
}

// The report of a starved input pin, written into the site's texts in place (their storage is
// kept from hour to hour).
void report_starved(SiteNode& s, const std::string& code, const std::string& pin_name) {
    s.status_text.assign("Starved of ").append(code).append(" on ").append(pin_name);
    s.status_tag.assign("[! NEEDS: ").append(code, 0, 10).append("]");
}

}  // namespace

bool is_env_harvest_pin(const Catalog& catalog, const RoleSpec& role, const PinSpec& pin) {
    if (pin.is_synthetic != 0 || pin.link_kind != LinkKind::MATERIAL) return false;
    if (!pin.peer_code.empty() && pin.peer_code.front() == '~') return true;
    if (role.affinity == TerrainAffinity::ANY) return false;
    if (pin.good < 0 || static_cast<size_t>(pin.good) >= catalog.goods.size()) return false;
    return is_harvest_good_code(catalog.goods[static_cast<size_t>(pin.good)].code);
}

void ColonyWorld::update_sites_and_production() {
    const CatalogFacts& facts = catalog_facts();
    // Per-hour indexes: which sites have an active route out, and (built on demand, one list per
    // good) the stock sites in index order that would accept a spill of that good.
    caches.site_wired.assign(sites.size(), 0);
    for (const RouteWire& r : routes) {
        if (r.active && r.from_site >= 0 && static_cast<size_t>(r.from_site) < sites.size()) {
            caches.site_wired[static_cast<size_t>(r.from_site)] = 1;
        }
    }
    const size_t good_count = catalog.goods.size();
    caches.spill_ready.assign(good_count, 0);
    caches.spill_cursor.assign(good_count, 0);
    // One list per good, plus a last one holding every stock site that holds a good, so that a
    // good's list is filtered from the stocks alone.
    if (caches.spill_candidates.size() < good_count + 1) caches.spill_candidates.resize(good_count + 1);
    std::vector<int32_t>& stock_sites = caches.spill_candidates[good_count];
    stock_sites.clear();
    for (size_t k = 0; k < sites.size(); ++k) {
        const SiteNode& s = sites[k];
        if (s.kind == EndpointKind::STOCK && !is_decommissioned(s) && stock_good_of(s) >= 0) {
            stock_sites.push_back(static_cast<int32_t>(k));
        }
    }

    // Whether a stock site of the list above would take a spill of good g (ignoring its fill and
    // construction). Removed stocks are never in the list: goods must not vanish into them.
    auto accepts = [this, &facts](const SiteNode& s, int32_t g) {
        int32_t held = stock_good_of(s);
        if (held == g) return true;
        const GoodSpec& hg = catalog.goods[static_cast<size_t>(held)];
        const GoodSpec& pg = catalog.goods[static_cast<size_t>(g)];
        if (((hg.phys_tags & ~kTagUniversal) & pg.phys_tags) != 0) return true;
        return (hg.phys_tags & kTagPotable) != 0 && (facts.goods[static_cast<size_t>(g)] & CatalogFacts::RAW_WATER) != 0;
    };
    auto spill_candidates = [&](int32_t g) -> std::vector<int32_t>& {
        std::vector<int32_t>& list = caches.spill_candidates[static_cast<size_t>(g)];
        if (!caches.spill_ready[static_cast<size_t>(g)]) {
            list.clear();
            for (int32_t k : stock_sites) {
                if (accepts(sites[static_cast<size_t>(k)], g)) list.push_back(k);
            }
            caches.spill_ready[static_cast<size_t>(g)] = 1;
        }
        return list;
    };

    for (size_t i = 0; i < sites.size(); ++i) {
        SiteNode& s = sites[i];
        s.output_rate = 0.0f;
        s.status_text.clear();
        s.status_tag.clear();
        s.status_code = -1;
        if (is_decommissioned(s)) continue;

        s.local_temp_c = temperature_c - 0.0065f * (s.elevation_m - 80.0f) + s.heat_bonus;
        if (is_inert(s)) continue;

        // Construction.
        if (!s.built) {
            int32_t workers = static_cast<int32_t>(s.crew.size()) + (idle_count > 0 ? 1 : 0);
            float step = instant_build ? 1.0f : 0.38f * static_cast<float>(std::max(workers, 1));
            s.build_progress = std::min(s.build_progress + step, 1.0f);
            if (s.build_progress < 1.0f) {
                set_word(s.status_word, "UNDER CONSTRUCTION");
                char tag[48];
                std::snprintf(tag, sizeof tag, "[BUILDING %d%%]", whole_percent(s.build_progress));
                s.status_tag.assign(tag);
                s.status_code = -3;
                continue;
            }
            s.built = true;
            for (PinBuffer& b : s.inputs) b.amount = 0.2f * b.capacity;
            for (PinBuffer& b : s.outputs) b.amount = 0.15f * b.capacity;
            push_log(3, static_cast<int32_t>(i),
                     "CONSTRUCTION COMPLETE: [" + s.callsign + "] " + s.label + " IS NOW OPERATIONAL.");
        }

        if (s.kind == EndpointKind::ENV) {
            set_word(s.status_word, "NATURAL SOURCE");
            continue;
        }
        if (s.kind == EndpointKind::STOCK) {
            const StockSpec& spec = *stock_of(s);
            float r = spec.spoilage_per_day;
            if (r > 0.0f && s.stock > 0.0f) {
                // Never more than the stock holds, however large the catalog's rate.
                float loss = std::min(r / 24.0f * s.stock, s.stock);
                s.stock -= loss;
                spoiled_total += loss;
            }
            if (s.stock <= 1.0f) {
                set_word(s.status_word, "DEPLETED");
                s.status_tag = "[! EMPTY SILO]";
                s.status_code = stock_good_of(s);
            } else {
                set_word(s.status_word, "NOMINAL");
            }
            continue;
        }

        const RoleSpec& role = *role_of(s);
        if (!s.breaker_closed) {
            set_word(s.status_word, "PAUSED (MANUAL)");
            s.status_tag = "[PAUSED]";
            s.efficiency = 0.0f;
            continue;
        }
        if (!s.gate_open) {
            set_word(s.status_word, "GATED OFF (SIGNAL)");
            s.status_text = "IN-GATE held low by upstream comparator/switch";
            s.status_tag = "[GATED OFF]";
            s.efficiency = 0.0f;
            continue;
        }
        if (s.crew.empty()) {
            set_word(s.status_word, "UNSTAFFED");
            s.status_text = "0 workers assigned";
            s.status_tag = "[! +1 CREW]";
            s.status_code = -2;
            s.efficiency = 0.0f;
            continue;
        }

        // Crew.
        const float n = static_cast<float>(s.crew.size());
        float skill_sum = 0.0f;
        float tired = 0.0f;
        for (int32_t id : s.crew) {
            const Person* p = person_by_id(id);
            if (p == nullptr || !p->alive) continue;
            skill_sum += p->skill;
            if (p->fatigue_pct > 70.0f) tired += 0.25f;
        }

        // Temperature and cold.
        if (role.is_thermal) s.local_temp_c += 4.0f;
        float cold = 1.0f;
        const CatalogFacts::Role& known = facts.roles[static_cast<size_t>(s.catalog_index)];
        if (s.local_temp_c < 0.0f && !(known.flags & CatalogFacts::INTERNAL)) {
            cold = std::max(1.0f + 0.03f * s.local_temp_c, 0.45f);
        }

        // Efficiency.
        float power = s.power_assist > 0.01f ? 1.8f : 1.0f;
        s.efficiency = std::max(1.0f - tired / n, 0.4f) * (0.75f + 0.5f * skill_sum / n) *
                       (n / static_cast<float>(std::max(role.crew, 1))) * s.yield_multiplier * power *
                       s.tool_multiplier * cold;

        // Input supply. Pins and buffers are walked together by position.
        const size_t in_count = std::min(role.inputs.size(), s.inputs.size());
        float supply = 1.0f;
        bool has_material_inputs = false;
        for (size_t k = 0; k < in_count; ++k) {
            const PinSpec& pin = role.inputs[k];
            if (pin.is_synthetic != 0 || pin.link_kind != LinkKind::MATERIAL) continue;
            PinBuffer& b = s.inputs[k];
            has_material_inputs = true;
            if (facts.harvests(known, k)) b.amount = std::max(b.amount, 0.8f * b.capacity);
            float need = pin.rate / 24.0f * s.efficiency;
            if (need > 0.001f) {
                float ratio = std::clamp(b.amount / need, 0.0f, 1.0f);
                if (ratio < supply) {
                    supply = ratio;
                    if (ratio < 0.15f) {
                        report_starved(s, good_code_of(pin.good), pin.name);
                        s.status_code = pin.good;
                    }
                }
            }
        }

        // Working level and use of the inputs.
        const float level = has_material_inputs ? s.efficiency * supply : s.efficiency;
        for (size_t k = 0; k < in_count; ++k) {
            const PinSpec& pin = role.inputs[k];
            if (pin.is_synthetic != 0 || pin.link_kind != LinkKind::MATERIAL) continue;
            PinBuffer& b = s.inputs[k];
            float need = pin.rate / 24.0f * level;
            if (facts.harvests(known, k)) {
                harvested_total += need;
                b.amount = std::max(b.amount, 0.75f * b.capacity);
            } else {
                b.amount -= std::min(need, b.amount);
            }
        }

        // Outputs, spilling into a stock when nothing carries them away.
        const bool wired = caches.site_wired[i] != 0;
        bool backed_up = false;
        const size_t out_count = std::min(role.outputs.size(), s.outputs.size());
        for (size_t k = 0; k < out_count; ++k) {
            const PinSpec& pin = role.outputs[k];
            if (pin.link_kind != LinkKind::MATERIAL && pin.link_kind != LinkKind::MECH_WORK) continue;
            if (role.is_carrier && pin.name == "OUT-ANY") continue;
            PinBuffer& b = s.outputs[k];
            float made = pin.rate / 24.0f * level;
            if (!wired && made > 0.001f && is_valid_good(pin.good)) {
                std::vector<int32_t>& list = spill_candidates(pin.good);
                uint32_t& cursor = caches.spill_cursor[static_cast<size_t>(pin.good)];
                for (size_t c = cursor; c < list.size(); ++c) {
                    SiteNode& stock = sites[static_cast<size_t>(list[c])];
                    if (stock.built && stock.stock < stock.capacity) {
                        bool raw_into_potable = (catalog.goods[static_cast<size_t>(stock_good_of(stock))].phys_tags &
                                                 kTagPotable) != 0 &&
                                                (facts.goods[static_cast<size_t>(pin.good)] & CatalogFacts::RAW_WATER) != 0;
                        float share = raw_into_potable ? 0.45f : 0.6f;
                        stock.stock = std::min(stock.stock + share * made, stock.capacity);
                        made *= 0.4f;
                        break;
                    }
                    // A stock passed over stays unusable for the rest of the hour when its own
                    // turn is over, or when it is built, full and never decays.
                    bool settled = static_cast<size_t>(list[c]) < i ||
                                   (stock.built && stock_of(stock)->spoilage_per_day <= 0.0f);
                    if (settled && c == cursor) ++cursor;
                }
            }
            b.amount = std::min(b.amount + made, b.capacity);
            s.output_rate += made;
            if (b.amount >= 0.92f * b.capacity) backed_up = true;
        }

        if (!role.outputs.empty() && !wired && s.status_tag.empty() && backed_up) {
            s.status_tag = "[! WIRE OUT]";
            s.status_code = -4;
        }
        if (level < 0.1f) {
            set_word(s.status_word, "STARVED / IDLE");
        } else if (level < 0.65f) {
            set_word(s.status_word, "THROTTLED");
        } else {
            set_word(s.status_word, "OPERATIONAL");
        }
    }
}

}  // namespace colony
