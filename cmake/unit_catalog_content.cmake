# The shipped catalog data/colony.tsv: its content tests, and a check that the committed file
# is what tools/gen_catalog.py makes from data/catalog_src.
# Every source, test and benchmark is listed by name: a new file needs its line here.
colony_unit(NAME catalog_content LIBRARY core TESTS tests/test_catalog_content.cpp)
if(COLONY_BUILD_TESTS)
  add_test(NAME catalog_content_generator_fresh
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/gen_catalog.py --check
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
endif()
