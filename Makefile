# QUELMARON: make deps | build | test | bench | run | clean (the CMake build lives in build/ and build-test/).
JOBS ?= $(shell nproc)

.PHONY: deps build test bench run clean

deps:
	@bash tools/install_deps.sh

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCOLONY_BUILD_TESTS=OFF
	cmake --build build -j $(JOBS)

test: deps
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DCOLONY_SANITIZE=ON -DCOLONY_BUILD_TESTS=ON
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DCOLONY_BUILD_TESTS=OFF -DCOLONY_BUILD_BENCH=ON
	cmake --build build-bench -j $(JOBS) --target colony_bench
	./build-bench/colony_bench

# The game, from the project's folder (it finds quelmaron.pak, data/, fonts/ and audio/ there). The
# assets and the pack are made only when missing (the pack again when the catalog changed).
run: deps quelmaron.pak
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCOLONY_BUILD_TESTS=OFF
	cmake --build build -j $(JOBS) --target quelmaron
	./build/quelmaron

quelmaron.pak: data/colony.tsv
	$(MAKE) pack

clean:
	rm -rf build build-test build-bench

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
