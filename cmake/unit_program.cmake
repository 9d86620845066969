# The application shell: the window, its OpenGL 3.3 context, the frame loop and screenshots (GLFW 3
# and ImGui's GLFW and OpenGL 3 backends, which Debian builds into libimgui.a); the game `quelmaron`;
# with the tests, the scripted real-window driver `quelmaron_playtest` and the real-window tests.
# Every source, test and benchmark is listed by name: a new file needs its line here (a new
# playtest scenario its name in PLAYTEST_SCENARIOS).

# The shell without its entry point, shared by the game and the driver.
colony_unit(NAME shell LIBRARY program
  SOURCES src/shell_loop.cpp src/shell_layers.cpp src/screenshot.cpp
  LIBS PkgConfig::GLFW3 OpenGL::GL PkgConfig::IMGUI)
colony_unit(NAME program LIBRARY program SOURCES src/main_linux.cpp)

# The real window's benchmark (start-up, frames per second on the grown colony), run by
# `make bench` under Xvfb.
if(COLONY_BUILD_BENCH)
  add_executable(quelmaron_window_bench ${CMAKE_SOURCE_DIR}/bench/window_bench.cpp $<TARGET_OBJECTS:unit_shell>)
  target_include_directories(quelmaron_window_bench PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/bench)
  target_compile_definitions(quelmaron_window_bench PRIVATE COLONY_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(quelmaron_window_bench PRIVATE colony_ui PkgConfig::GLFW3 OpenGL::GL PkgConfig::IMGUI)
  set_target_properties(quelmaron_window_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()

if(COLONY_BUILD_TESTS)
  # The driver: the same shell, window and renderer, run by the scenarios in tests/playtest/
  # (each scenario_<name>.cpp registers the scenario <name>; see tests/playtest/playtest.h).
  set(PLAYTEST_SCENARIOS bands compendium console console_rules decommission gallery map map_cards menus playthrough smoke stamp typing)
  set(playtest_sources tests/playtest/playtest_main.cpp tests/playtest/png_check.cpp)
  foreach(scenario ${PLAYTEST_SCENARIOS})
    list(APPEND playtest_sources tests/playtest/scenario_${scenario}.cpp)
  endforeach()
  add_executable(quelmaron_playtest ${playtest_sources} $<TARGET_OBJECTS:unit_shell>)
  target_include_directories(quelmaron_playtest PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/playtest)
  target_link_libraries(quelmaron_playtest PRIVATE colony_ui PkgConfig::GLFW3 OpenGL::GL PkgConfig::IMGUI)
  set_target_properties(quelmaron_playtest PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  # The window tests write their pack with the pack writer (cmake/tools.cmake).
  add_dependencies(quelmaron_playtest quelmaron-pack)

  # Two galleries compared shot by shot (a change meant to leave the screen as it was proves it).
  add_executable(quelmaron_compare_shots tools/compare_shots.cpp tests/playtest/png_check.cpp)
  target_include_directories(quelmaron_compare_shots PRIVATE ${CMAKE_SOURCE_DIR}/tests/playtest)
  target_link_libraries(quelmaron_compare_shots PRIVATE PkgConfig::IMGUI)
  set_target_properties(quelmaron_compare_shots PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

  # Every real-window test runs in a fresh folder with a pack of the catalog, the font and a short
  # tone as music, under Xvfb (skipped, with a message, only where xvfb-run is missing). Its waits
  # are on what it checks, so the timeout is only the last guard: an hour lets the longest
  # scenarios (a thousand frames and more) run on a loaded machine at a frame every three seconds;
  # a hang ends sooner, on the driver's stall watch.
  set(COLONY_WINDOW_TEST ${CMAKE_SOURCE_DIR}/tests/playtest/window_test.sh)
  function(colony_window_test name)
    add_test(NAME ${name}
      COMMAND bash ${COLONY_WINDOW_TEST} ${ARGN}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES
      SKIP_RETURN_CODE 77 TIMEOUT 3600 RESOURCE_LOCK real_window
      ENVIRONMENT "COLONY_SOURCE_DIR=${CMAKE_SOURCE_DIR};COLONY_BUILD_DIR=${CMAKE_BINARY_DIR}")
  endfunction()

  foreach(scenario ${PLAYTEST_SCENARIOS})
    colony_window_test(playtest_${scenario} scenario $<TARGET_FILE:quelmaron_playtest> ${scenario})
  endforeach()

  # Typing with real key events on the smaller screen of a laptop as well.
  colony_window_test(playtest_typing_1366x768 scenario $<TARGET_FILE:quelmaron_playtest> typing 1366x768)

  colony_window_test(window_no_display no-display $<TARGET_FILE:quelmaron>)
  colony_window_test(window_no_catalog no-catalog $<TARGET_FILE:quelmaron>)
  colony_window_test(window_f12_screenshot f12-screenshot $<TARGET_FILE:quelmaron>)
endif()
