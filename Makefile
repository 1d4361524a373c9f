# make run: set up, build (release) and start the game window.
# make test: set up, build (debug) and run every test headless.
# make web: the browser build in build/web/site; make serve: serves it on http://localhost:8080/.
# make web-test: plays the browser build in Chromium by touch (Playwright).
# make asan: the tests under address and undefined-behaviour sanitizers (clang).
# make fuzz: each fuzz target for FUZZ_SECONDS on its corpus; make fuzz-ci: a short run of each.
# make soak SOAK_HOURS=10 SEED=7: the seeded random player on the release build for that many
# hours of play (LEVELS=9 starts with every level open); see tests/soak/README.md.
JOBS ?= $(shell nproc)
# Extra arguments for the game, e.g. make run ARGS="--scene Showcase --windowed"
ARGS ?=
SOAK_HOURS ?= 1
SEED ?= 1
LEVELS ?=

# Seconds per fuzz target for make fuzz.
FUZZ_SECONDS ?= 60

.PHONY: all setup build run test asan fuzz-build fuzz fuzz-ci bench soak clean web-setup web serve web-test

all: build

setup:
	@scripts/setup

build: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: build
	build/release/tideway $(ARGS)

test: setup
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)
	ctest --preset debug -j $(JOBS)

# Extra ctest arguments for make asan, e.g. ASAN_CTEST_ARGS="-E LevelVoyage" (what CI leaves out).
ASAN_CTEST_ARGS ?=

asan: setup
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS) $(ASAN_CTEST_ARGS)

# The sanitized tree of make asan also holds the fuzz targets.
fuzz-build: setup
	cmake --preset asan
	cmake --build --preset fuzz -j $(JOBS)

fuzz: fuzz-build
	fuzz/run $(FUZZ_SECONDS)

fuzz-ci: fuzz-build
	fuzz/run 12

# make bench: the Google Benchmark targets, then the start, memory and sea measurements.
bench: build
	build/release/tideway_bench
	bench/start_and_memory.sh
	bench/sea_cost.py

soak: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target tideway_tests
	SOAK_HOURS=$(SOAK_HOURS) SEED=$(SEED) $(if $(LEVELS),LEVELS=$(LEVELS)) \
	  build/release/tideway_tests --gtest_filter=Soak.LongRunFromEnvironment

# The browser build packs the sounds, voices and icons that the desktop build's tools make
# (those of the debug build, which make test has made already).
web-setup: setup
	@scripts/setup --web
	@scripts/web-deps

web: web-setup
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS) --target tideway_sounds tideway_voice tideway_icons
	cmake --preset web -DTIDEWAY_HOST_BUILD=$(CURDIR)/build/debug
	cmake --build --preset web -j $(JOBS)

serve: web
	node web/serve.mjs build/web/site

web-test: web
	@scripts/setup --web-test
	cd tests/web && node play.test.mjs

clean:
	rm -rf build
