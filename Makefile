# Two entry points: `make run` and `make test`. Everything else is CMake.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: setup configure build run test bench clean

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(CI),-DYZ_WERROR=ON,) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD) && ./yuzumaru

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: setup
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DYZ_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS) --target yuzumaru-bench
	./build-bench/yuzumaru-bench

clean:
	rm -rf $(BUILD) build-bench

# Reliability and speed (see docs/RELIABILITY.md and docs/PERFORMANCE.md).
.PHONY: fuzz soak sanitize measure
fuzz: setup
	bash scripts/fuzz.sh all

soak: setup
	bash scripts/soak.sh

sanitize: setup
	bash scripts/sanitize.sh

measure: setup
	bash scripts/measure.sh
