# make run: set up, build (release) and start the game window.
# make test: set up, build (debug) and run every test headless.
JOBS ?= $(shell nproc)
# Extra arguments for the game, e.g. make run ARGS="--scene Showcase --windowed"
ARGS ?=

.PHONY: all setup build run test asan bench clean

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

asan: setup
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: build
	build/release/tideway_bench

clean:
	rm -rf build
