# The terrain and map grid: samplers, chunk cache, fog of war, route profiles, grid references.
# Every source, test and benchmark is listed by name: a new file needs its line here.
colony_unit(NAME terrain LIBRARY core
  SOURCES src/terrain_sample.cpp src/terrain_chunks.cpp src/terrain_fog.cpp src/terrain_route.cpp src/terrain_grid.cpp
  TESTS tests/test_terrain_sample.cpp tests/test_terrain_chunks.cpp tests/test_terrain_fog.cpp tests/test_terrain_route.cpp tests/test_terrain_grid.cpp
  BENCH bench/bench_terrain.cpp
  LIBS Threads::Threads)
