# QUELMARON: make deps | build | test | bench | run | screenshots | clean (the CMake build lives in build/ and build-test/).
JOBS ?= $(shell nproc)

.PHONY: deps build test bench run screenshots clean

deps:
	@bash tools/install_deps.sh

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCOLONY_BUILD_TESTS=OFF
	cmake --build build -j $(JOBS)

test: deps
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DCOLONY_SANITIZE=ON -DCOLONY_BUILD_TESTS=ON
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

# The benchmarks, then the real window's (start-up with the assets, frames per second on the
# grown colony) under Xvfb, from the project's folder where the pack is.
XVFB = xvfb-run -a -s "-screen 0 1920x1080x24"

bench: deps quelmaron.pak
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DCOLONY_BUILD_TESTS=OFF -DCOLONY_BUILD_BENCH=ON
	cmake --build build-bench -j $(JOBS) --target colony_bench quelmaron_window_bench
	./build-bench/colony_bench
	@if command -v xvfb-run >/dev/null 2>&1; then \
	  $(XVFB) ./build-bench/quelmaron_window_bench; \
	else \
	  echo "SKIP: the real-window benchmark needs xvfb-run (make deps installs it)"; \
	fi

# The gallery: every screen in both themes (1920x1080 at font scale 1.0 unless asked), played by
# the real-window driver under Xvfb in a fresh folder holding the pack (and a temporary folder of
# its own, so that another game running on the machine leaves no music file in its way), copied
# into screenshots/.
# SIZE is the screen's size (make screenshots SIZE=1366x768) and SCALE the interface's font scale
# (make screenshots SCALE=1.35, one the settings offer: 0.85 to 1.35); a size other than 1920x1080
# writes its gallery into screenshots/SIZE/, a scale other than 1.0 into screenshots/SIZE-xSCALE/.
SIZE ?= 1920x1080
SCALE ?= 1.0
SHOT_SET = $(if $(filter 1 1.0 1.00,$(SCALE)),$(if $(filter 1920x1080,$(SIZE)),,$(SIZE)),$(SIZE)-x$(SCALE))
SHOTS_DIR = screenshots$(if $(SHOT_SET),/$(SHOT_SET))
GALLERY_DIR = build-shots/gallery$(if $(SHOT_SET),-$(SHOT_SET))
screenshots: deps quelmaron.pak
	cmake -S . -B build-shots -DCMAKE_BUILD_TYPE=Release -DCOLONY_BUILD_TESTS=ON
	cmake --build build-shots -j $(JOBS) --target quelmaron_playtest quelmaron_compare_shots
	@command -v xvfb-run >/dev/null 2>&1 || { echo "make screenshots needs xvfb-run (make deps installs it)"; exit 1; }
	rm -rf $(GALLERY_DIR)
	mkdir -p $(GALLERY_DIR)/tmp $(SHOTS_DIR)
	cp quelmaron.pak $(GALLERY_DIR)/
	cd $(GALLERY_DIR) && TMPDIR=$(CURDIR)/$(GALLERY_DIR)/tmp SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 $(SIZE)x24" $(CURDIR)/build-shots/quelmaron_playtest gallery --font-scale $(SCALE)
	rm -f $(SHOTS_DIR)/[0-9][0-9]_*.png
	cp $(GALLERY_DIR)/screenshots/[0-9][0-9]_*.png $(SHOTS_DIR)/
	@echo "$(SHOTS_DIR)/: $$(ls $(SHOTS_DIR)/[0-9][0-9]_*.png | wc -l) shots"

# The game, from the project's folder (it finds quelmaron.pak, data/, fonts/ and audio/ there). The
# assets and the pack are made only when missing (the pack again when the catalog changed).
run: deps quelmaron.pak
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCOLONY_BUILD_TESTS=OFF
	cmake --build build -j $(JOBS) --target quelmaron
	./build/quelmaron

quelmaron.pak: data/colony.tsv
	$(MAKE) pack

clean:
	rm -rf build build-test build-bench build-shots

# Assets (generated, not committed): the music composed by tools/make_music.py into audio/, and the
# interface font from Debian's fonts-croscore into fonts/. The pack enciphers them with the catalog.
.PHONY: assets pack

assets: deps
	python3 tools/make_music.py audio
	@mkdir -p fonts
	@test -f fonts/Cousine-Regular.ttf || cp /usr/share/fonts/truetype/croscore/Cousine-Regular.ttf fonts/

pack: assets
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCOLONY_BUILD_TESTS=OFF
	cmake --build build -j $(JOBS) --target quelmaron-pack
	./build/quelmaron-pack quelmaron.pak data/colony.tsv fonts/Cousine-Regular.ttf audio/*.mp3

.PHONY: fuzz soak

fuzz: deps
	@bash fuzz/run_fuzz.sh

soak: deps
	@bash fuzz/run_soak.sh
