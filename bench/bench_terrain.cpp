// Benchmarks of the terrain: chunk building, disc reveals and route profiles.
#include <benchmark/benchmark.h>

#include "terrain.h"
