# The field terminal: every src/qlm_terminal*.cpp file (its state, verbs and views, drawn with
# Dear ImGui; no window or GL), its tests and benchmarks.
if(NOT TARGET PkgConfig::IMGUI)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui stb)
endif()
file(GLOB CONSOLE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/qlm_terminal*.cpp)
file(GLOB CONSOLE_TESTS RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/test_qlm_terminal*.cpp)
file(GLOB CONSOLE_BENCH RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/bench_qlm_terminal*.cpp)
if(CONSOLE_SOURCES)
  colony_unit(NAME console LIBRARY console
    SOURCES ${CONSOLE_SOURCES}
    TESTS ${CONSOLE_TESTS}
    BENCH ${CONSOLE_BENCH}
    LIBS PkgConfig::IMGUI)
endif()
