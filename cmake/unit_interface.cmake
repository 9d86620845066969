# The control-room interface: every src/app_ui*.cpp and src/ui_*.cpp file (Dear ImGui 1.86 from
# Debian's libimgui-dev; no window or GL context of its own), its tests and benchmarks.
if(NOT TARGET PkgConfig::IMGUI)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui stb)
endif()
file(GLOB UI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app_ui*.cpp ${CMAKE_SOURCE_DIR}/src/ui_*.cpp)
file(GLOB UI_TESTS RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/tests/test_app_ui*.cpp ${CMAKE_SOURCE_DIR}/tests/test_ui_*.cpp)
file(GLOB UI_BENCH RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/bench/bench_app_ui*.cpp ${CMAKE_SOURCE_DIR}/bench/bench_ui_*.cpp)
if(UI_SOURCES)
  colony_unit(NAME interface LIBRARY interface
    SOURCES ${UI_SOURCES}
    TESTS ${UI_TESTS}
    BENCH ${UI_BENCH}
    LIBS PkgConfig::IMGUI)
endif()
