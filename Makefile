# Thin wrapper: every target installs what is missing first, then drives CMake.
JOBS ?= $(shell nproc)

.PHONY: setup build run test bench balance package fuzz clean web run-web test-web format

setup:
	@scripts/setup

build: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

ARGS ?=

# The game in a window; `make run ARGS=--headless` and the like pass options on. Builds the game
# alone, not the tests and benchmarks.
run: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target quillbrook
	build/release/quillbrook $(ARGS)

test: setup
	@# Each step prints its wall and processor time ("== asan build: 412 s (CPU 790 s)"), and the
	@# end lists them all (scripts/step), so anyone can see where the suite's time goes.
	@scripts/step --start
	@# Unformatted code fails first and fast; `make format` mends it.
	@scripts/step format scripts/check-format
	@cmake --preset asan >/dev/null
	@scripts/step "asan build" cmake --build --preset asan -j $(JOBS)
	@scripts/step "asan tests" ctest --preset asan -j $(JOBS)
	@# What a newcomer builds compiles too: the release game and the benchmarks (run by `make bench`).
	@# The unit tests run again against the release build: optimised code and the plain allocator
	@# show faults the sanitizer build hides (the end-to-end checks ran above).
	@cmake --preset release >/dev/null
	@scripts/step "release build" cmake --build --preset release -j $(JOBS) \
		--target quillbrook benchmarks quillbrook_tests quillbrook_allocation_tests
	@scripts/step "release tests" ctest --preset release -j $(JOBS) -E '^e2e\.'
	@# Every reader of outside data under libFuzzer, a short fixed run over its seed corpus.
	@cmake --preset fuzz >/dev/null
	@scripts/step "fuzz build" cmake --build --preset fuzz -j $(JOBS)
	@scripts/step "fuzz runs" scripts/fuzz
	@scripts/step web env JOBS=$(JOBS) scripts/test-web
	@scripts/step --summary

# The libFuzzer targets (clang) in build/fuzz/fuzz; `scripts/fuzz RUNS [SECONDS]` runs them longer.
fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

# The browser build in build/web/ (docs/web.md); run-web serves it on 127.0.0.1.
web: setup
	@scripts/build-web

run-web: web
	scripts/serve-web build/web $(or $(PORT),8080)

# The web build's tests alone: unit tests and autoplay under node, the page in headless Chromium.
test-web: setup
	@JOBS=$(JOBS) scripts/test-web

bench: build
	@scripts/bench
	@scripts/build-web && node tests/backends/web/bench.mjs

# The balance report (docs/balance.md): the bot over SEEDS x LEVELS attempts on JOBS cores, written
# to OUT/index.html and balance.csv. DATA is the data folder played, BASE a second one to compare
# with (BASE_GAME: played by another build of the game; NAME and BASE_NAME label them); VIDEOS=off
# plays without rewarded videos, POLICY=retry also watches one on a retry.
SEEDS ?= 1-10
LEVELS ?= 150
DATA ?= assets
BASE ?=
BASE_GAME ?=
NAME ?=
BASE_NAME ?=
OUT ?= build/balance
VIDEOS ?= on
POLICY ?= level

balance: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target quillbrook
	@scripts/balance --seeds '$(SEEDS)' --levels '$(LEVELS)' --jobs '$(JOBS)' --data '$(DATA)' \
		$(if $(BASE),--base '$(BASE)') $(if $(BASE_GAME),--base-game '$(BASE_GAME)') \
		$(if $(NAME),--name '$(NAME)') $(if $(BASE_NAME),--base-name '$(BASE_NAME)') \
		--videos '$(VIDEOS)' --policy '$(POLICY)' --out '$(OUT)'

# A Debian package of the game alone (build/package/quillbrook_<version>_<arch>.deb).
package: setup
	@cmake --preset package >/dev/null
	@cmake --build --preset package -j $(JOBS)
	@cd build/package && cpack

# Rewrites every C++ file as .clang-format says.
format: setup
	@scripts/check-format --fix

clean:
	rm -rf build
