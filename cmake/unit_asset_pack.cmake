# The asset pack reader and its ChaCha20 cipher (the pack key comes from cmake/tools.cmake).
# Every source, test and benchmark is listed by name: a new file needs its line here.
colony_unit(NAME asset_pack LIBRARY core
  SOURCES src/asset_pack.cpp src/chacha20.cpp
  TESTS tests/test_asset_pack.cpp tests/test_chacha20.cpp)
