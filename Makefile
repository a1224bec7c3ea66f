# Tidepool's build. `make` builds build/tidepool; `make play` and `make test`
# are the README's two commands and install what they need first.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DTIDEPOOL_WERROR=ON
endif

.PHONY: all deps configure play test test-fast test-asan bench clean

all: configure
	cmake --build $(BUILD) -j $(JOBS) --target tidepool

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

deps:
	./tools/install-deps.sh

play: deps all
	./$(BUILD)/tidepool

# Every test, in the normal build and again under the sanitizers.
test: deps test-fast test-asan

test-fast: configure
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan:
	@test -f $(ASAN_BUILD)/CMakeCache.txt || cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug \
	  -DTIDEPOOL_SANITIZE=ON -DTIDEPOOL_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target tidepool_bench
	./$(BUILD)/tidepool_bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
