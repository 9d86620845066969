# The catalog and its connection rules: sources, tests and benchmark.
set(CATALOG_TESTS "")
foreach(t tests/test_catalog_load.cpp tests/test_catalog_pins.cpp tests/test_catalog_connect.cpp)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${t})
    list(APPEND CATALOG_TESTS ${t})
  endif()
endforeach()
set(CATALOG_BENCH "")
if(EXISTS ${CMAKE_SOURCE_DIR}/bench/bench_catalog.cpp)
  set(CATALOG_BENCH bench/bench_catalog.cpp)
endif()
colony_unit(NAME catalog LIBRARY core
  SOURCES src/catalog.cpp src/catalog_load.cpp src/catalog_pins.cpp src/catalog_connect.cpp
  TESTS ${CATALOG_TESTS}
  BENCH ${CATALOG_BENCH})
