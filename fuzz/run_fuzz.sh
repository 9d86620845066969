#!/usr/bin/env bash
# Builds the libFuzzer targets (clang 14 with AddressSanitizer and UBSan) for the catalog loader, the
# save loader, the pack mount and the console (typed lines, an hour, a frame, a save and a load),
# seeds each with real files (the save seeds written afresh by the game's own writer), replays the
# inputs that once crashed, and runs each target for a set time.
#
# Usage: fuzz/run_fuzz.sh [seconds per target] [target...]      (make fuzz: all four targets;
# FUZZ_SECONDS also sets the time). Crashes are written to build-fuzz/artifacts/; copy a new one to
# fuzz/crashes/<target>/ once fixed.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
seconds="${1:-${FUZZ_SECONDS:-60}}"
shift || true
targets=(catalog save pack console)
[ "$#" -gt 0 ] && targets=("$@")
jobs="${FUZZ_JOBS:-$(nproc)}"
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"

command -v clang++-14 >/dev/null || { echo "fuzz: clang++-14 is missing (make deps installs it)" >&2; exit 2; }

# The targets, linked by the build (cmake/fuzz.cmake, the same link lines the test build checks),
# with the game's libraries instrumented for coverage; the pack writer for the pack seeds and the
# seed writer for the save seeds.
cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=Debug -DCOLONY_BUILD_TESTS=OFF -DCOLONY_BUILD_BENCH=OFF -DCOLONY_FUZZ_LIBFUZZER=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link $sanitize" >/dev/null
fuzz_targets=()
for t in "${targets[@]}"; do fuzz_targets+=("fuzz_$t"); done
cmake --build "$build" --target "${fuzz_targets[@]}" quelmaron-pack quelmaron-save-seeds -j "$jobs" >/dev/null

# Seeds: the shipped catalog and the test catalogs; saves the game writes; packs the writer makes.
corpus="$build/corpus"
mkdir -p "$corpus/catalog" "$corpus/save" "$corpus/pack" "$corpus/console" "$build/artifacts"
cp "$root"/data/colony.tsv "$root"/tests/fixtures/*.tsv "$corpus/catalog/" 2>/dev/null || true
cp "$root"/fuzz/seeds/save/*.col "$corpus/save/" 2>/dev/null || true
( cd "$root" && "$build/quelmaron-save-seeds" "$corpus/save" ) || echo "fuzz: no fresh save seeds (the seed writer failed)"
cp "$root"/fuzz/seeds/console/* "$corpus/console/" 2>/dev/null || true
( cd "$root" && "$build/quelmaron-pack" "$corpus/pack/catalog.pak" data/colony.tsv=tests/fixtures/world_colony.tsv >/dev/null \
    && "$build/quelmaron-pack" "$corpus/pack/two.pak" data/colony.tsv=tests/fixtures/catalog_small.tsv \
           notes/loose.txt=tests/fixtures/pack_loose.txt >/dev/null ) || echo "fuzz: no pack seeds (pack writer failed)"

status=0
for t in "${targets[@]}"; do
    # Inputs that crashed a target once must stay harmless.
    if compgen -G "$root/fuzz/crashes/$t/*" >/dev/null; then
        ( cd "$root" && "$build/fuzz_$t" "$root"/fuzz/crashes/"$t"/* >/dev/null 2>&1 ) \
            || { echo "fuzz: $t: a kept crash input fails again" >&2; status=1; }
    fi
    # Large enough for a save to reach its line length and line count limits.
    max_len=65536
    [ "$t" = catalog ] && max_len=262144
    [ "$t" = save ] && max_len=4194304
    [ "$t" = console ] && max_len=16384
    dict=()
    [ -f "$root/fuzz/$t.dict" ] && dict=(-dict="$root/fuzz/$t.dict")
    echo "fuzz: $t for ${seconds}s"
    ( cd "$root" && SDL_AUDIODRIVER=dummy "$build/fuzz_$t" -max_total_time="$seconds" -max_len="$max_len" -timeout=30 -rss_limit_mb=4096 \
        "${dict[@]}" -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" "$corpus/$t" ) >"$build/fuzz_$t.log" 2>&1 \
        || { echo "fuzz: $t found a fault, see $build/fuzz_$t.log and $build/artifacts/" >&2; status=1; }
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$build/fuzz_$t.log" | sed "s/^/fuzz: $t: /" || true
    grep -E '^#[0-9]+[[:space:]]+DONE' "$build/fuzz_$t.log" | sed "s/^/fuzz: $t: /" || true
done
exit "$status"
