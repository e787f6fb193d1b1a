# Two entry points: `make run` and `make test`. Everything else is CMake.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: setup configure build run test bench clean

setup:
	@bash scripts/setup.sh

# A Release build, as a player builds the game, is what the tests test; the
# benchmark program comes with it, and a smoke of it runs with the tests.
configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DYZ_BENCH=ON -DYZ_WERROR=$(if $(CI),ON,OFF) $(CMAKE_FLAGS) >/dev/null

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
	rm -rf $(BUILD) build-bench $(WIN_BUILD) $(WEB_BUILD) build-package dist

# Releases (see README): the Debian package, the source tarball, SHA256SUMS.
.PHONY: package test-package
package: setup
	@bash scripts/package-linux.sh

# Installs the package (as root), checks it and purges it again.
test-package: build package
	bash scripts/test-package.sh $(BUILD)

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

# Windows: cross-built with MinGW-w64, tested under Wine (see README).
WIN_BUILD ?= build-windows
.PHONY: windows windows-build test-windows
windows-build: setup
	@bash scripts/setup-windows.sh
	@deps=$$(bash scripts/windows-deps.sh) && \
	  cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DYZ_WINDOWS_DEPS="$$deps" \
	    -DCMAKE_BUILD_TYPE=Release -DYZ_LINUX_BUILD="$(abspath $(BUILD))" $(if $(CI),-DYZ_WERROR=ON,) >/dev/null
	@cmake --build $(WIN_BUILD) -j $(JOBS)

windows: windows-build
	@bash scripts/package-windows.sh $(WIN_BUILD) "$$(bash scripts/windows-deps.sh)"

# The Linux build is the reference the Windows programs are compared with.
test-windows: build windows
	cd $(WIN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The browser: built with Debian's Emscripten, tested in headless Chromium
# (see README). The data comes from the Linux build, whose tools make it.
WEB_BUILD ?= build-web
.PHONY: web web-build test-web
web-build: build
	@bash scripts/setup-web.sh
	@deps=$$(bash scripts/web-deps.sh) && \
	  NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -DYZ_WEB_DEPS="$$deps" \
	    -DCMAKE_BUILD_TYPE=Release $(if $(CI),-DYZ_WERROR=ON,) >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

web: web-build
	@bash scripts/package-web.sh $(WEB_BUILD) "$$(bash scripts/web-deps.sh)" $(BUILD)

# The page in headless Chromium against the Linux build.
test-web: web
	bash tests/web/run.sh $(BUILD) "dist/yuzumaru-$$(sed -n 's/^YZ_VERSION:INTERNAL=//p' $(WEB_BUILD)/CMakeCache.txt)-web"
