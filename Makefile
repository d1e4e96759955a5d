# Set-up, build and run. Every target installs missing Debian packages first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Warnings stop the build where `make test` builds (WERROR=ON); a new build dir starts with
# them off, and `make run` turns them off again rather than fail on one.
WERROR ?=

# Where `make install` puts the game (the desktop finds it under /usr/local or ~/.local).
PREFIX ?= /usr/local

.PHONY: deps configure build run test bench asan install clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRAILFLIP_UNITY=ON $(if $(WERROR),-DTRAILFLIP_WERROR=$(WERROR)) $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: configure
	@cmake --build $(BUILD) -j $(JOBS) || { echo "Building again with warnings allowed"; \
	  cmake -S . -B $(BUILD) -DTRAILFLIP_WERROR=OFF > /dev/null && cmake --build $(BUILD) -j $(JOBS); }
	@$(BUILD)/trailflip $(ARGS)

test: WERROR = ON
test: build asan
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# Every suite again under AddressSanitizer and UBSan (no benchmarks, no tools), compiled in
# batches, which leave precompiled headers little to save.
asan: deps
	@cmake -S . -B $(BUILD)-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRAILFLIP_SANITIZE=ON -DTRAILFLIP_ASAN_ONLY=ON -DTRAILFLIP_UNITY=ON \
	  -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
	  -DTRAILFLIP_WERROR=ON > /dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS) --target asan_suites
	@cd $(BUILD)-asan && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@mkdir -p bench-results
	@for b in $(BUILD)/bench/bench_*; do \
	  [ -x "$$b" ] || continue; \
	  name=$$(basename $$b); \
	  echo "== $$name"; \
	  $$b --benchmark_out=bench-results/$$name.json --benchmark_out_format=json || exit 1; \
	done
	@bash bench/windowed.sh $(BUILD)/trailflip bench-results/windowed.json

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(BUILD)-asan
