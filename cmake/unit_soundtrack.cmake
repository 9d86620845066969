# The music player, on SDL2_mixer; kept out of colony_core and built into colony_audio.
pkg_check_modules(SDL2MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
colony_unit(NAME soundtrack
  SOURCES src/soundtrack.cpp
  TESTS tests/test_soundtrack.cpp
  DEPS asset_pack
  LIBS PkgConfig::SDL2MIXER)
