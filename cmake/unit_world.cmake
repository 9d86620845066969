# The colony simulation: every src/world*.cpp file, its tests and benchmarks.
file(GLOB WORLD_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/world*.cpp)
file(GLOB WORLD_TESTS RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/test_world*.cpp)
file(GLOB WORLD_BENCH RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/bench_world*.cpp)
if(WORLD_SOURCES)
  colony_unit(NAME world LIBRARY core
    SOURCES ${WORLD_SOURCES}
    TESTS ${WORLD_TESTS}
    BENCH ${WORLD_BENCH}
    DEPS catalog terrain asset_pack worker_pool)
endif()
