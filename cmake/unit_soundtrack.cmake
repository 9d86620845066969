# The music player, on SDL2_mixer; in the audio library.
# Every source, test and benchmark is listed by name: a new file needs its line here.
colony_unit(NAME soundtrack LIBRARY audio
  SOURCES src/soundtrack.cpp
  TESTS tests/test_soundtrack.cpp
  LIBS PkgConfig::SDL2MIXER)
