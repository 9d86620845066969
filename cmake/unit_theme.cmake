# The themes: their palette, the base style and the library's colours per theme. The console and
# the screens both draw with them, so they sit in the console's library, below the interface.
# Every source, test and benchmark is listed by name: a new file needs its line here.
colony_unit(NAME theme LIBRARY console
  SOURCES src/ui_theme.cpp
  LIBS PkgConfig::IMGUI)
