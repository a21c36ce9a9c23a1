# Thin wrapper: every target installs what is missing first, then drives CMake.
JOBS ?= $(shell nproc)

.PHONY: setup build run test bench asan clean

setup:
	@scripts/setup

build: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

ARGS ?=

# The game in a window; `make run ARGS=--headless` and the like pass options on.
run: build
	build/release/quillbrook $(ARGS)

test: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

bench: build
	@scripts/bench

clean:
	rm -rf build
