#!/usr/bin/env bash
# Builds the soak program with AddressSanitizer and UBSan and runs ten game years of the sandbox.
#
# Usage: fuzz/run_soak.sh [years]      (make soak)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-soak"
years="${1:-10}"
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCOLONY_SANITIZE=ON -DCOLONY_BUILD_TESTS=OFF \
    -DCOLONY_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target colony_core -j "$(nproc)" >/dev/null
g++ -std=c++20 $sanitize -I "$root/src" "$root/fuzz/soak_world.cpp" "$build/libcolony_core.a" -lpthread \
    -o "$build/soak_world"

# A small quarantine keeps the sanitizer's own memory from hiding growth of the game's.
cd "$root"
ASAN_OPTIONS="quarantine_size_mb=16:detect_leaks=1" "$build/soak_world" "$years" "$build/saves"
