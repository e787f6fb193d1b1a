# Two entry points: `make run` and `make test`. Everything else is CMake.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: setup configure build run test bench clean

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYZ_WERROR=$(if $(CI),ON,OFF) $(CMAKE_FLAGS) >/dev/null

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

# The house rules: layout by .clang-format, includes only downward through the
# layers (see docs/HACKING.md). .ci/run checks both.
.PHONY: format format-check layer-check
format:
	bash scripts/format.sh

format-check:
	bash scripts/format.sh --check

layer-check:
	bash scripts/check-layers.sh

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
