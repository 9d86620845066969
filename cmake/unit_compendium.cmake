# The compendium's static reference tables and their tests.
# Every source, test and benchmark is listed by name: a new file needs its line here.
colony_unit(NAME compendium LIBRARY core
  SOURCES src/compendium_data.cpp src/compendium_data_buses.cpp
          src/compendium_data_dossiers_command.cpp src/compendium_data_dossiers_industry.cpp
          src/compendium_data_dossiers_residential.cpp src/compendium_data_dossiers_somatic_waste.cpp
          src/compendium_data_dossiers_substrate.cpp
  TESTS tests/test_compendium_buses.cpp tests/test_compendium_prose.cpp tests/test_compendium_tables.cpp)
