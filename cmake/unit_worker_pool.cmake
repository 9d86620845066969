# The persistent worker pool: its threads, background jobs and shared pieces of work; its tests.
# Every source, test and benchmark is listed by name: a new file needs its line here.
colony_unit(NAME worker_pool LIBRARY core
  SOURCES src/worker_pool.cpp
  TESTS tests/test_worker_pool.cpp
  LIBS Threads::Threads)
