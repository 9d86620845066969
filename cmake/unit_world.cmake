# The colony simulation: its sources, tests and benchmarks.
# Every source, test and benchmark is listed by name: a new file needs its line here.
colony_unit(NAME world LIBRARY core
  SOURCES src/world.cpp src/world_edit.cpp src/world_facts.cpp src/world_log.cpp src/world_lookup.cpp
          src/world_newgame.cpp src/world_people.cpp src/world_plan.cpp src/world_production.cpp src/world_routes.cpp
          src/world_save.cpp src/world_save_load.cpp src/world_scouts.cpp src/world_state.cpp src/world_tech.cpp
          src/world_tick.cpp
  TESTS tests/test_world_edit.cpp tests/test_world_log.cpp tests/test_world_lookup.cpp tests/test_world_newgame.cpp
        tests/test_world_people.cpp tests/test_world_plan.cpp tests/test_world_production.cpp tests/test_world_routes.cpp
        tests/test_world_sandbox_year.cpp tests/test_world_save.cpp tests/test_world_chart_limit.cpp tests/test_world_scouts.cpp
        tests/test_world_state.cpp tests/test_world_tech.cpp tests/test_world_tick.cpp
        tests/test_world_year_baseline.cpp
  BENCH bench/bench_world.cpp bench/bench_world_save.cpp)
