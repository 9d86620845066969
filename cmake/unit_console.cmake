# The field terminal: its state, verbs and views (drawn with Dear ImGui; no window or GL), its
# tests and benchmarks. It reaches the interface only through the face in qlm_terminal_screen.h;
# its tests drive it inside the headless interface, so they also need the interface library.
# Every source, test and benchmark is listed by name: a new file needs its line here.
colony_unit(NAME console LIBRARY console
  SOURCES src/qlm_terminal.cpp src/qlm_terminal_aliases.cpp src/qlm_terminal_decree.cpp
          src/qlm_terminal_input.cpp src/qlm_terminal_probe.cpp src/qlm_terminal_routes.cpp
          src/qlm_terminal_rules.cpp src/qlm_terminal_sites.cpp src/qlm_terminal_status.cpp
          src/qlm_terminal_view_cmds.cpp src/qlm_terminal_views.cpp
  TESTS tests/test_qlm_terminal_aliases.cpp tests/test_qlm_terminal_core.cpp tests/test_qlm_terminal_decree.cpp
        tests/test_qlm_terminal_input.cpp tests/test_qlm_terminal_limits.cpp tests/test_qlm_terminal_probe.cpp tests/test_qlm_terminal_routes.cpp
        tests/test_qlm_terminal_rules.cpp tests/test_qlm_terminal_sites.cpp tests/test_qlm_terminal_status.cpp
        tests/test_qlm_terminal_view_cmds.cpp tests/test_qlm_terminal_views.cpp
  BENCH bench/bench_qlm_terminal_rules.cpp bench/bench_qlm_terminal_split.cpp bench/bench_qlm_terminal_status.cpp bench/bench_qlm_terminal_views.cpp
  DEPS interface
  LIBS PkgConfig::IMGUI)

# The console's library links without the interface's: a test executable over it and the core
# alone keeps it so.
if(COLONY_BUILD_TESTS)
  add_executable(console_alone_tests tests/test_console_alone.cpp)
  target_include_directories(console_alone_tests PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(console_alone_tests PRIVATE COLONY_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(console_alone_tests PRIVATE colony_console GTest::gtest_main Threads::Threads)
  gtest_discover_tests(console_alone_tests WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} DISCOVERY_TIMEOUT 60)
endif()
