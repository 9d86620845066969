# Fuzz targets: the catalog loader, the save loader, the pack mount and the console, one executable
# each, linked here once for both uses. With COLONY_FUZZ_LIBFUZZER (clang, fuzz/run_fuzz.sh) they
# are libFuzzer programs; otherwise (the test build, any compiler) each is linked with a driver that
# runs it once per named file, and the suite replays their seeds, so a target that no longer links
# or a seed that crashes fails the tests. Every source is listed by name.
option(COLONY_FUZZ_LIBFUZZER "Link the fuzz targets with libFuzzer (clang; fuzz/run_fuzz.sh sets it)" OFF)

if(COLONY_BUILD_TESTS OR COLONY_FUZZ_LIBFUZZER)
  set(colony_fuzz_libs_catalog colony_core)
  set(colony_fuzz_libs_save colony_core)
  set(colony_fuzz_libs_pack colony_core)
  # The console draws a frame of the interface: the interface's library brings the console's,
  # the music's, Dear ImGui's and the core's.
  set(colony_fuzz_libs_console colony_ui)
  foreach(t catalog save pack console)
    if(COLONY_FUZZ_LIBFUZZER)
      add_executable(fuzz_${t} fuzz/fuzz_${t}.cpp)
      target_link_options(fuzz_${t} PRIVATE -fsanitize=fuzzer)
    else()
      add_executable(fuzz_${t} fuzz/fuzz_${t}.cpp fuzz/replay_main.cpp)
    endif()
    target_include_directories(fuzz_${t} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(fuzz_${t} PRIVATE ${colony_fuzz_libs_${t}} Threads::Threads)
  endforeach()
endif()

if(COLONY_BUILD_TESTS AND NOT COLONY_FUZZ_LIBFUZZER)
  # The seeds fuzz/run_fuzz.sh starts from (the kept ones; the packs are written afresh).
  set(colony_fuzz_seed_packs ${CMAKE_BINARY_DIR}/fuzz-seeds/pack)
  file(MAKE_DIRECTORY ${colony_fuzz_seed_packs})
  add_test(NAME fuzz_seeds_pack
           COMMAND $<TARGET_FILE:quelmaron-pack> ${colony_fuzz_seed_packs}/catalog.pak
                   data/colony.tsv=tests/fixtures/world_colony.tsv
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(fuzz_seeds_pack PROPERTIES FIXTURES_SETUP fuzz_pack_seeds)
  add_test(NAME fuzz_replay_catalog COMMAND fuzz_catalog data/colony.tsv tests/fixtures/catalog_small.tsv
                                             tests/fixtures/world_colony.tsv
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  add_test(NAME fuzz_replay_save COMMAND fuzz_save fuzz/seeds/save WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  add_test(NAME fuzz_replay_pack COMMAND fuzz_pack ${colony_fuzz_seed_packs} tests/fixtures/pack_loose.txt
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(fuzz_replay_pack PROPERTIES FIXTURES_REQUIRED fuzz_pack_seeds)
  add_test(NAME fuzz_replay_console COMMAND fuzz_console fuzz/seeds/console WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(fuzz_replay_console PROPERTIES ENVIRONMENT SDL_AUDIODRIVER=dummy)
endif()
