# Build tools: the asset pack writer `quelmaron-pack`, and the pack key shared by reader and writer.
# Every source is listed by name: a new file needs its line here.
set(COLONY_PAK_KEY_HEX "514c4d4e3a6c616e6466616c6c2d636f6e766963742d617263686976652d3236"
    CACHE STRING "The 32-byte key of the asset pack, as 64 hex digits")
if(NOT COLONY_PAK_KEY_HEX MATCHES "^[0-9a-fA-F]+$")
  message(FATAL_ERROR "COLONY_PAK_KEY_HEX must be 64 hex digits")
endif()
string(LENGTH "${COLONY_PAK_KEY_HEX}" colony_pak_key_len)
if(NOT colony_pak_key_len EQUAL 64)
  message(FATAL_ERROR "COLONY_PAK_KEY_HEX must be 64 hex digits, not ${colony_pak_key_len}")
endif()

target_compile_definitions(unit_asset_pack PRIVATE COLONY_PAK_KEY_HEX="${COLONY_PAK_KEY_HEX}")

add_executable(quelmaron-pack tools/pack_writer.cpp $<TARGET_OBJECTS:unit_asset_pack>)
target_include_directories(quelmaron-pack PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(quelmaron-pack PRIVATE COLONY_PAK_KEY_HEX="${COLONY_PAK_KEY_HEX}")

# The pack and soundtrack tests run the writer, which sits beside the test executables.
if(COLONY_BUILD_TESTS AND COLONY_DEV_TESTS)
  add_dependencies(tests_asset_pack quelmaron-pack)
  add_dependencies(tests_soundtrack quelmaron-pack)
endif()

# The save fuzzer's seeds, written with the game's own writer (fuzz/run_fuzz.sh runs it; the ones
# kept in fuzz/seeds/save/ were written by it).
add_executable(quelmaron-save-seeds tools/make_save_seeds.cpp)
target_link_libraries(quelmaron-save-seeds PRIVATE colony_core)
