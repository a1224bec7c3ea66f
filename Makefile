# Tidepool's build. `make` builds build/tidepool; `make play` and `make test`
# are the README's two commands and install what they need first.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs in `make test` (tests/fuzz/run.sh).
FUZZ_SECONDS ?= 12
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DTIDEPOOL_WERROR=ON
endif

.PHONY: all deps configure play editor test test-fast test-asan test-fuzz bench clean

all: configure
	cmake --build $(BUILD) -j $(JOBS) --target tidepool

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

deps:
	./tools/install-deps.sh

play: deps all
	./$(BUILD)/tidepool

# The level editor (tools/editor/editor.py) on http://127.0.0.1:8765/, with the
# game it runs built first; EDITOR_PORT and EDITOR_DATA choose another port and
# another data folder to edit.
editor: all
	python3 tools/editor/editor.py --binary $(BUILD)/tidepool

# Every test, in the normal build and again under the sanitizers, then a
# short run of every fuzz target.
test: deps test-fast test-asan test-fuzz

test-fast: configure
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The sanitizer build runs the same suite through tests/run-sanitized.sh,
# which says how the rasteriser runs there and when a test runs again.
test-asan:
	@test -f $(ASAN_BUILD)/CMakeCache.txt || cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug \
	  -DTIDEPOOL_SANITIZE=ON -DTIDEPOOL_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	tests/run-sanitized.sh $(ASAN_BUILD) $(JOBS)

# The libFuzzer targets of tests/fuzz, built with clang in their own build,
# each replaying its kept regression inputs and then fuzzing FUZZ_SECONDS.
test-fuzz:
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIDEPOOL_FUZZ=ON -DTIDEPOOL_TESTS=OFF -DTIDEPOOL_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target tidepool_bench
	./$(BUILD)/tidepool_bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
