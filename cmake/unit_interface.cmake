# The control-room interface: the screens (app_ui*), the plot, PNG, probe and start-up helpers
# (ui_*), drawn with Dear ImGui 1.86 from Debian's libimgui-dev (no window or GL context of its
# own), its tests and benchmarks.
# Every source, test and benchmark is listed by name: a new file needs its line here.
colony_unit(NAME interface LIBRARY interface
  SOURCES src/app_ui.cpp src/app_ui_actions.cpp src/app_ui_archive.cpp src/app_ui_backdrop.cpp src/app_ui_bands.cpp
          src/app_ui_bottom_strip.cpp src/app_ui_compendium.cpp src/app_ui_console_face.cpp
          src/app_ui_extinction.cpp src/app_ui_inspectors.cpp src/app_ui_keys.cpp src/app_ui_map.cpp src/app_ui_map_chunks.cpp
          src/app_ui_menu.cpp src/app_ui_overlay.cpp src/app_ui_pacing.cpp src/app_ui_panel_tabs.cpp
          src/app_ui_right_panel.cpp src/app_ui_saves.cpp src/app_ui_symbols.cpp src/app_ui_tech_tree.cpp src/app_ui_tile_menu.cpp
          src/map_layers.cpp src/map_sprites.cpp src/ui_input_queue.cpp src/ui_plot.cpp src/ui_png.cpp src/ui_probe.cpp src/ui_setup.cpp
  TESTS tests/test_app_ui_actions.cpp tests/test_app_ui_archive.cpp tests/test_app_ui_bands.cpp tests/test_app_ui_bottom_strip.cpp
        tests/test_app_ui_compendium.cpp tests/test_app_ui_extinction.cpp tests/test_app_ui_frame.cpp
        tests/test_app_ui_harness.cpp tests/test_app_ui_inspectors.cpp tests/test_app_ui_keys.cpp tests/test_app_ui_layout.cpp
        tests/test_app_ui_map.cpp tests/test_app_ui_map_chunks.cpp tests/test_app_ui_menu.cpp tests/test_app_ui_pacing.cpp
        tests/test_app_ui_right_panel.cpp tests/test_app_ui_small_screens.cpp tests/test_app_ui_symbols.cpp tests/test_app_ui_tech_tree.cpp
        tests/test_app_ui_theme.cpp tests/test_app_ui_tile_menu.cpp tests/test_frame_pacing.cpp tests/test_map_layers.cpp tests/test_map_sprites.cpp tests/test_ui_plot.cpp
        tests/test_ui_input_queue.cpp tests/test_ui_png.cpp
  BENCH bench/bench_app_ui_bands.cpp bench/bench_app_ui_compendium.cpp bench/bench_app_ui_frame.cpp
        bench/bench_app_ui_map.cpp bench/bench_app_ui_menu.cpp
  LIBS PkgConfig::IMGUI)
