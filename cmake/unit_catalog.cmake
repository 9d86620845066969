# The catalog and its connection rules: sources, tests and benchmark.
# Every source, test and benchmark is listed by name: a new file needs its line here.
colony_unit(NAME catalog LIBRARY core
  SOURCES src/catalog.cpp src/catalog_load.cpp src/catalog_pins.cpp src/catalog_connect.cpp
  TESTS tests/test_catalog_load.cpp tests/test_catalog_pins.cpp tests/test_catalog_connect.cpp
  BENCH bench/bench_catalog.cpp)
