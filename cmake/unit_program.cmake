# The application shell: the window, its OpenGL 3.3 context, the frame loop and screenshots (GLFW 3
# and ImGui's GLFW and OpenGL 3 backends, which Debian builds into libimgui.a); the game `quelmaron`;
# with the tests, the scripted real-window driver `quelmaron_playtest` and the real-window tests.
if(NOT EXISTS ${CMAKE_SOURCE_DIR}/src/shell_loop.cpp)
  return()
endif()
pkg_check_modules(GLFW3 REQUIRED IMPORTED_TARGET glfw3)
if(NOT TARGET PkgConfig::IMGUI)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui stb)
endif()
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED)

# The shell without its entry point, shared by the game and the driver.
colony_unit(NAME shell LIBRARY program
  SOURCES src/shell_loop.cpp src/screenshot.cpp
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

if(NOT COLONY_BUILD_TESTS)
  return()
endif()

# The driver: the same shell, window and renderer, run by the scenarios in tests/playtest/
# (each scenario_<name>.cpp registers the scenario <name>; see tests/playtest/playtest.h).
file(GLOB PLAYTEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/playtest/*.cpp)
file(GLOB PLAYTEST_SCENARIOS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/playtest/scenario_*.cpp)
add_executable(quelmaron_playtest ${PLAYTEST_SOURCES} $<TARGET_OBJECTS:unit_shell>)
target_include_directories(quelmaron_playtest PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/playtest)
target_link_libraries(quelmaron_playtest PRIVATE colony_ui PkgConfig::GLFW3 OpenGL::GL PkgConfig::IMGUI)
set_target_properties(quelmaron_playtest PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Two galleries compared shot by shot (a change meant to leave the screen as it was proves it).
add_executable(quelmaron_compare_shots ${CMAKE_SOURCE_DIR}/tools/compare_shots.cpp
               ${CMAKE_SOURCE_DIR}/tests/playtest/png_check.cpp)
target_include_directories(quelmaron_compare_shots PRIVATE ${CMAKE_SOURCE_DIR}/tests/playtest)
target_link_libraries(quelmaron_compare_shots PRIVATE PkgConfig::IMGUI)
set_target_properties(quelmaron_compare_shots PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Every real-window test runs in a fresh folder with a pack of the catalog, the font and a short
# tone as music, under Xvfb (skipped, with a message, only where xvfb-run is missing).
set(COLONY_WINDOW_TEST ${CMAKE_SOURCE_DIR}/tests/playtest/window_test.sh)
function(colony_window_test name)
  add_test(NAME ${name}
    COMMAND bash ${COLONY_WINDOW_TEST} ${ARGN}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 900 RESOURCE_LOCK real_window
    ENVIRONMENT "COLONY_SOURCE_DIR=${CMAKE_SOURCE_DIR};COLONY_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()

foreach(f ${PLAYTEST_SCENARIOS})
  get_filename_component(stem ${f} NAME_WE)
  string(REGEX REPLACE "^scenario_" "" scenario ${stem})
  colony_window_test(playtest_${scenario} scenario $<TARGET_FILE:quelmaron_playtest> ${scenario})
endforeach()

colony_window_test(window_no_display no-display $<TARGET_FILE:quelmaron>)
colony_window_test(window_no_catalog no-catalog $<TARGET_FILE:quelmaron>)
colony_window_test(window_f12_screenshot f12-screenshot $<TARGET_FILE:quelmaron>)

# The window tests write their pack with the pack writer.
function(colony_window_tests_need_pack_writer)
  if(TARGET quelmaron-pack)
    add_dependencies(quelmaron_playtest quelmaron-pack)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL colony_window_tests_need_pack_writer)
