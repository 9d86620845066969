# The music player, on SDL2_mixer; in the audio library.
pkg_check_modules(SDL2MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
colony_unit(NAME soundtrack LIBRARY audio
  SOURCES src/soundtrack.cpp
  TESTS tests/test_soundtrack.cpp
  DEPS asset_pack
  LIBS PkgConfig::SDL2MIXER)
