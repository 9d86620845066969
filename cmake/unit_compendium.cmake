# The compendium's static reference tables: every src/compendium_data*.cpp file and its tests.
file(GLOB COMPENDIUM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/compendium_data*.cpp)
file(GLOB COMPENDIUM_TESTS RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/test_compendium*.cpp)
colony_unit(NAME compendium LIBRARY core
  SOURCES ${COMPENDIUM_SOURCES}
  TESTS ${COMPENDIUM_TESTS})
