#!/usr/bin/env python3
# Expands the readable catalog source (data/catalog_src/*.txt) into data/colony.tsv.
#
# Usage: gen_catalog.py            write data/colony.tsv (inconsistencies are printed as warnings)
#        gen_catalog.py --check    exit 1 when data/colony.tsv differs from what the source gives
#        gen_catalog.py --strict   exit 2 on any inconsistency (counts, crews, unlinked roles)
#        gen_catalog.py --report   also print the per-unit figures and the derived role flags
#
# Sections of this file: source syntax (below), parsing, link resolution, consistency checks,
# derived-flag report, TSV writing.
#
# Source syntax, one statement a line ("#" starts a comment line):
#   good CODE UNIT QTY Name words            a good (G line)
#   stock CODE SPOIL Label words             a stockpile, SPOIL = fraction lost per day
#   env CODE                                 an environmental source
#   unit CODE ROLES WORKFORCE Name words     a unit with its role count and total crew
#   section PATH SHIFT CATEGORY [crew=N] [: phrase]
#                                            roles below get code UNIT.PATH.TITLE
#   chain on|off                             consecutive roles of a section feed each other (on)
#   [*]TITLE [CREW] [SPEC] [: description]   a role; SPEC is what it hands to the next role of
#                                            its chain; "*" starts a new chain at this role
#   < FROM [SPEC] [: description]            an input link into the last role
#   > TO [SPEC] [: description]              an output link from the last role (default: its SPEC)
#   link FROM TO SPEC [: description]        any other link
#   each < FROM SPEC / each > TO SPEC        one such link for every role of the section
#   report TO SPEC [: description]           the last role of every section of the unit whose
#                                            path holds no "LOGIC" sends this link to TO
# SPEC tokens, in any order: a kind letter M W S C P, a good code, a rate per day, a medium word,
# u=UNIT, g=GOOD (for a good named like a medium). Endpoints: $STOCK, ~SOURCE, a full role code,
# UNIT:TITLE, or :TITLE in the same unit.
# A role's description defaults to its title in words, ":" and the section phrase.

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC_DIR = os.path.join(ROOT, "data", "catalog_src")
OUT_PATH = os.path.join(ROOT, "data", "colony.tsv")

KINDS = {"M", "W", "S", "C", "P"}
MEDIA = {"HAND", "BARROW", "WAGON", "PACK", "FLUME", "PIPE", "SHAFT", "HARNESS", "VOICE",
         "RUNNER", "WALK", "FLAG", "BELL", "HORN", "HEAD", "AIR"}


class SourceError(Exception):
    pass


class Spec:
    def __init__(self):
        self.kind = None
        self.good = None
        self.rate = None
        self.medium = None
        self.unit = None


class Catalog:
    def __init__(self):
        self.goods = []          # (code, unit, qty, name)
        self.good_unit = {}
        self.good_name = {}
        self.stocks = []         # (code, spoil, label)
        self.envs = []
        self.units = []          # dict(code, roles, workforce, name)
        self.roles = []          # dict(code, unit, section, title, crew, shift, category, desc)
        self.role_by_code = {}
        self.links = []          # dict(frm, to, spec, desc, lane, where)


def words(text):
    return text.replace("_", " ").replace(".", " ").lower()


def parse_spec(tokens, cat, where):
    spec = Spec()
    for tok in tokens:
        if tok in KINDS:
            spec.kind = tok
        elif tok.startswith("u="):
            spec.unit = tok[2:]
        elif tok.startswith("g=") and tok[2:] in cat.good_unit:
            spec.good = tok[2:]
        elif tok in MEDIA:
            spec.medium = tok
        elif re.fullmatch(r"-?[0-9]+(\.[0-9]+)?", tok):
            spec.rate = float(tok)
        elif tok in cat.good_unit:
            spec.good = tok
        else:
            raise SourceError(f"{where}: unknown token '{tok}'")
    return spec


def complete_spec(spec, where, cat):
    """Fills the defaults of a link spec: kind from the good, unit from the good or kind."""
    s = Spec()
    s.good, s.rate, s.medium, s.unit = spec.good, spec.rate, spec.medium, spec.unit
    s.kind = spec.kind or ("M" if spec.good else "S")
    if s.kind in ("M", "W") and not s.good:
        raise SourceError(f"{where}: a material or work link needs a good")
    if s.rate is None:
        raise SourceError(f"{where}: link without a rate")
    if s.medium is None:
        s.medium = "HAND" if s.kind in ("M", "W") else "RUNNER"
    if s.unit is None:
        if s.kind == "P":
            s.unit = "hd"
        elif s.kind in ("S", "C"):
            s.unit = "msg"
        else:
            s.unit = cat.good_unit[s.good]
    return s


def split_desc(line):
    if " : " in line:
        head, desc = line.split(" : ", 1)
        return head.strip(), desc.strip()
    if line.endswith(" :"):
        return line[:-2].strip(), ""
    return line.strip(), None


def parse_sources(cat):
    files = sorted(f for f in os.listdir(SRC_DIR) if f.endswith(".txt"))
    if not files:
        raise SourceError("no source files in data/catalog_src")
    for name in files:
        parse_file(cat, name)


def parse_file(cat, name):
    path = os.path.join(SRC_DIR, name)
    with open(path, encoding="utf-8") as fh:
        lines = fh.read().split("\n")
    unit = None
    section = None
    chain = True
    last_role = None      # index into cat.roles
    prev_in_chain = None  # (role index, spec) of the previous role of the running chain
    unit_sections = []   # sections of the current unit, for its "report" links
    reports = []

    def close_unit():
        for peer, spec, desc, where in reports:
            for sec in unit_sections:
                if "LOGIC" in sec["path"] or not sec["roles"]:
                    continue
                code = cat.roles[sec["roles"][-1]]["code"]
                if any(l["frm"] == code and l["to"] == peer for l in cat.links):
                    continue   # already reports there
                cat.links.append({"frm": code, "to": peer, "spec": spec, "desc": desc,
                                  "lane": len(cat.units), "where": where})
        unit_sections.clear()
        reports.clear()

    def close_section():
        # "each" links go to or come from every role of the section, in role order.
        if section is None:
            return
        for direction, peer, spec, desc, where in section["each"]:
            for idx in section["roles"]:
                code = cat.roles[idx]["code"]
                frm, to = (peer, code) if direction == "<" else (code, peer)
                cat.links.append({"frm": frm, "to": to, "spec": spec, "desc": desc,
                                  "lane": len(cat.units), "where": where})

    for num, raw in enumerate(lines, 1):
        where = f"{name}:{num}"
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        head, desc = split_desc(line)
        toks = head.split()
        word = toks[0]
        if word == "good":
            code, unit_of, qty = toks[1], toks[2], toks[3]
            cat.goods.append((code, unit_of, qty, " ".join(toks[4:])))
            cat.good_unit[code] = unit_of
            cat.good_name[code] = " ".join(toks[4:])
        elif word == "stock":
            cat.stocks.append((toks[1], toks[2], " ".join(toks[3:])))
        elif word == "env":
            cat.envs.append(toks[1])
        elif word == "unit":
            close_section()
            close_unit()
            unit = {"code": toks[1], "roles": int(toks[2]), "workforce": int(toks[3]),
                    "name": " ".join(toks[4:])}
            cat.units.append(unit)
            section, prev_in_chain, last_role = None, None, None
        elif word == "section":
            if unit is None:
                raise SourceError(f"{where}: section outside a unit")
            close_section()
            section = {"path": toks[1], "shift": toks[2], "category": toks[3], "crew": 1,
                       "phrase": desc or "", "each": [], "roles": []}
            unit_sections.append(section)
            for t in toks[4:]:
                if t.startswith("crew="):
                    section["crew"] = int(t[5:])
                else:
                    raise SourceError(f"{where}: unknown section option '{t}'")
            prev_in_chain, last_role = None, None
            chain = True
        elif word == "report":
            if unit is None:
                raise SourceError(f"{where}: report outside a unit")
            reports.append((toks[1], parse_spec(toks[2:], cat, where), desc, where))
        elif word == "each":
            if section is None or toks[1] not in "<>":
                raise SourceError(f"{where}: 'each' needs a section and < or >")
            section["each"].append((toks[1], toks[2], parse_spec(toks[3:], cat, where), desc,
                                    where))
        elif word == "chain":
            chain = toks[1] == "on"
            prev_in_chain = None
        elif word == "<" or word == ">":
            if last_role is None:
                raise SourceError(f"{where}: link before any role")
            peer = toks[1]
            spec = parse_spec(toks[2:], cat, where)
            role_code = cat.roles[last_role]["code"]
            if word == ">":
                base = cat.roles[last_role]["spec"]
                if spec.good is None and spec.kind is None and spec.rate is None and base:
                    spec = base
                cat.links.append({"frm": role_code, "to": peer, "spec": spec, "desc": desc,
                                  "lane": len(cat.units), "where": where})
            else:
                cat.links.append({"frm": peer, "to": role_code, "spec": spec, "desc": desc,
                                  "lane": len(cat.units), "where": where})
        elif word == "link":
            spec = parse_spec(toks[3:], cat, where)
            cat.links.append({"frm": toks[1], "to": toks[2], "spec": spec, "desc": desc,
                              "lane": len(cat.units), "where": where})
        else:
            if section is None:
                raise SourceError(f"{where}: role outside a section")
            title = word
            starts_chain = title.startswith("*")
            if starts_chain:
                title = title[1:]
            rest = toks[1:]
            crew = section["crew"]
            if rest and re.fullmatch(r"[0-9]+", rest[0]):
                crew = int(rest[0])
                rest = rest[1:]
            spec = parse_spec(rest, cat, where) if rest else None
            if spec is None and prev_in_chain is not None and not starts_chain:
                spec = prev_in_chain[1]
            code = f"{unit['code']}.{section['path']}.{title}"
            if code in cat.role_by_code:
                raise SourceError(f"{where}: duplicate role code {code}")
            if desc is None:
                desc = words(title).capitalize()
                if section["phrase"]:
                    desc += ": " + section["phrase"]
                desc += "."
            role = {"code": code, "unit": unit["code"], "section": section["path"],
                    "title": title, "crew": crew, "shift": section["shift"],
                    "category": section["category"], "desc": desc, "spec": spec,
                    "where": where}
            cat.role_by_code[code] = len(cat.roles)
            section["roles"].append(len(cat.roles))
            cat.roles.append(role)
            if chain and prev_in_chain is not None and not starts_chain:
                pidx, pspec = prev_in_chain
                if pspec is None:
                    raise SourceError(f"{where}: previous role has nothing to hand on")
                cat.links.append({"frm": cat.roles[pidx]["code"], "to": code, "spec": pspec,
                                  "desc": None, "lane": len(cat.units), "where": where,
                                  "chain_to": title})
            last_role = len(cat.roles) - 1
            prev_in_chain = (last_role, spec) if chain else None
    close_section()
    close_unit()


def resolve_endpoint(cat, ref, unit_code, where):
    if ref.startswith("$"):
        if ref[1:] not in {s[0] for s in cat.stocks}:
            raise SourceError(f"{where}: unknown stock {ref}")
        return ref
    if ref.startswith("~"):
        if ref[1:] not in cat.envs:
            raise SourceError(f"{where}: unknown source {ref}")
        return ref
    if ref in cat.role_by_code:
        return ref
    if ":" in ref:
        u, title = ref.split(":", 1)
        u = u or unit_code
        hits = [r["code"] for r in cat.roles if r["unit"] == u and r["title"] == title]
        if len(hits) == 1:
            return hits[0]
        raise SourceError(f"{where}: role reference {ref} finds {len(hits)} roles")
    raise SourceError(f"{where}: unknown endpoint {ref}")


def resolve_links(cat):
    errors = []
    for link in cat.links:
        unit_code = cat.units[link["lane"] - 1]["code"]
        try:
            link["frm"] = resolve_endpoint(cat, link["frm"], unit_code, link["where"])
            link["to"] = resolve_endpoint(cat, link["to"], unit_code, link["where"])
            link["spec"] = complete_spec(link["spec"], link["where"], cat)
        except SourceError as err:
            errors.append(str(err))
            continue
        if link["desc"] is None:
            s = link["spec"]
            what = cat.good_name[s.good] if s.good else {"S": "Slate", "C": "Order",
                                                          "P": "Hands"}.get(s.kind, "Slate")
            if "chain_to" in link:
                link["desc"] = f"{what} to the {words(link['chain_to'])}"
            elif link["to"] in cat.role_by_code:
                title = cat.roles[cat.role_by_code[link["to"]]]["title"]
                link["desc"] = f"{what} to the {words(title)}"
            elif link["frm"] in cat.role_by_code:
                title = cat.roles[cat.role_by_code[link["frm"]]]["title"]
                link["desc"] = f"{what} from the {words(title)}"
            else:
                link["desc"] = what
    if errors:
        raise SourceError("\n".join(errors))


def check(cat):
    problems = []
    for u in cat.units:
        roles = [r for r in cat.roles if r["unit"] == u["code"]]
        crew = sum(r["crew"] for r in roles)
        if len(roles) != u["roles"]:
            problems.append(f"{u['code']}: {len(roles)} roles, expected {u['roles']}")
        if crew != u["workforce"]:
            problems.append(f"{u['code']}: crew {crew}, expected {u['workforce']}")
    seen = set()
    for link in cat.links:
        s = link["spec"]
        key = (link["frm"], link["to"], s.kind, s.good)
        if key in seen:
            problems.append(f"{link['where']}: repeated link {link['frm']} -> {link['to']}")
        seen.add(key)
    ins = {r["code"]: 0 for r in cat.roles}
    outs = {r["code"]: 0 for r in cat.roles}
    for link in cat.links:
        if link["frm"] in outs:
            outs[link["frm"]] += 1
        if link["to"] in ins:
            ins[link["to"]] += 1
    for r in cat.roles:
        if ins[r["code"]] == 0:
            problems.append(f"{r['where']}: {r['code']} has no input link")
        if outs[r["code"]] == 0:
            problems.append(f"{r['where']}: {r['code']} has no output link")
    return problems


# Keyword tests the loader applies to titles, sections and descriptions (kept here so the report
# shows which roles come out as carriers, signal roles and thermal roles).
CARRIER_T = ["CARRIER", "HAULER", "BARROW", "WAGON", "RUNNER", "PORTER", "DROVER", "BARGE",
             "BOAT", "RELAY"]
CARRIER_S = ["TRANSPORT", "CARRY", "DELIVERY", "HAUL"]
SIGNAL_T = ["SENTINEL", "WATCHER", "COMPARATOR", "KEEPER", "TALLY", "CLERK", "DISPATCH",
            "READER", "BELL", "FLAG", "GATE", "LATCH"]
SIGNAL_S = ["LOGIC", "SIGNAL", "AUDIT"]
THERMAL_T = ["KILN", "FURNACE", "BLOOM", "FORGE", "SMITH", "OVEN", "BOILER", "CAULDRON",
             "HEARTH", "CLAMP", "ROASTER", "BRAZIER", "FIREBOX", "STOKER"]


def flags(role):
    t, s, u = role["title"].upper(), role["section"].upper(), role["unit"]
    carrier = u == "TRANSPORT" or any(k in t for k in CARRIER_T) or any(k in s for k in CARRIER_S)
    signal = u in ("TIME", "GOVERNANCE", "SIGNAL") or any(k in t for k in SIGNAL_T) or \
        any(k in s for k in SIGNAL_S)
    thermal = u in ("THERMAL", "FOUNDRY") or any(k in t for k in THERMAL_T)
    return carrier, signal, thermal


def affinity(role):
    t, u, d = role["title"].upper(), role["unit"], role["desc"].upper()
    if u == "TIMBER" or any(k in t for k in ("FELLER", "BARK", "WOOD")) or "FOREST" in d \
            or "TIMBER" in d:
        return 1
    if u == "WATER" or any(k in t for k in ("RIVER", "CANAL", "SLUICE", "WEIR", "FISHER",
                                            "AQUIFER", "WELL")):
        return 2
    if u == "CERAMICS" or any(k in t for k in ("CLAY", "BRICK", "PEAT", "REED")):
        return 3
    if any(k in t for k in ("QUARRY", "STONE", "LIME")):
        return 4
    if any(k in t for k in ("IRON_ORE", "BOG_ORE", "MINE")):
        return 5
    if u in ("AGRICULTURE", "LIVESTOCK") or any(k in t for k in ("PLOW", "CROP", "GRAIN",
                                                                 "PASTURE")):
        return 6
    if any(k in t for k in ("WIND", "SEMAPHORE", "BEACON", "LOOKOUT")):
        return 7
    return 0


def report(cat):
    print(f"units {len(cat.units)} goods {len(cat.goods)} stocks {len(cat.stocks)} "
          f"sources {len(cat.envs)} roles {len(cat.roles)} links {len(cat.links)}")
    for u in cat.units:
        roles = [r for r in cat.roles if r["unit"] == u["code"]]
        print(f"  {u['code']:<24} roles {len(roles):4d} crew {sum(r['crew'] for r in roles):4d}")
    for r in cat.roles:
        c, s, t = flags(r)
        tags = "".join(x for x, on in (("C", c), ("S", s), ("T", t)) if on)
        if tags or affinity(r):
            print(f"  {tags:<3} aff{affinity(r)} {r['code']}")
    first_good = {}
    for link in cat.links:
        for end in (link["frm"], link["to"]):
            if end[0] in "$~" and link["spec"].good and end not in first_good:
                if end[0] == "~" and end == link["to"]:
                    continue
                first_good[end] = link["spec"].good
    for s in cat.stocks:
        print(f"  ${s[0]} -> {first_good.get('$' + s[0], '-')}")
    for e in cat.envs:
        print(f"  ~{e} -> {first_good.get('~' + e, '-')}")


def tsv_row(*fields):
    for f in fields:
        if "\t" in f or "\n" in f or "\r" in f:
            raise SourceError(f"field holds a TAB or line break: {f!r}")
    return "\t".join(fields)


def escape(text):
    return text.replace("\\", "\\\\")


def fmt_rate(x):
    return ("%.3f" % x).rstrip("0").rstrip(".")


def render(cat):
    out = ["# QUELMARON colony catalog. Generated by tools/gen_catalog.py from data/catalog_src;",
           "# edit the source and run the generator instead of editing this file.",
           "# U code name | G code name unit qty | S code label spoilage/day | E code",
           "# R code unit section title crew shift category description",
           "# L from to kind rate unit medium description lane good"]
    for u in cat.units:
        out.append(tsv_row("U", u["code"], escape(u["name"])))
    for code, unit_of, qty, name in cat.goods:
        out.append(tsv_row("G", code, escape(name), escape(unit_of), qty))
    for code, spoil, label in cat.stocks:
        out.append(tsv_row("S", code, label, spoil))
    for code in cat.envs:
        out.append(tsv_row("E", code))
    for r in cat.roles:
        out.append(tsv_row("R", r["code"], r["unit"], r["section"], r["title"], str(r["crew"]),
                           r["shift"], r["category"], escape(r["desc"])))
    for link in cat.links:
        s = link["spec"]
        out.append(tsv_row("L", link["frm"], link["to"], s.kind, fmt_rate(s.rate), s.unit,
                           s.medium, escape(link["desc"]), str(link["lane"]), s.good or ""))
    return "\n".join(out) + "\n"


def build():
    cat = Catalog()
    parse_sources(cat)
    resolve_links(cat)
    return cat


def main(argv):
    try:
        cat = build()
        problems = check(cat)
        text = render(cat)
    except SourceError as err:
        print(f"gen_catalog: {err}", file=sys.stderr)
        return 2
    if "--report" in argv:
        report(cat)
    if "--check" not in argv:
        for p in problems:
            print(f"gen_catalog: {p}", file=sys.stderr)
    if problems and "--strict" in argv:
        return 2
    if "--check" in argv:
        try:
            with open(OUT_PATH, encoding="utf-8") as fh:
                current = fh.read()
        except OSError:
            current = None
        if current != text:
            print("gen_catalog: data/colony.tsv is stale; run tools/gen_catalog.py",
                  file=sys.stderr)
            return 1
        return 0
    with open(OUT_PATH, "w", encoding="utf-8", newline="\n") as fh:
        fh.write(text)
    print(f"wrote {OUT_PATH}: {len(cat.roles)} roles, {len(cat.links)} links")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
