# Thin wrapper over CMake. `make test` and `make run` install what they need first.
BUILD      ?= build
BUILD_SAN  ?= build-sanitize
BUILD_FUZZ ?= build-fuzz
BUILD_WIN  ?= $(BUILD)/windows
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps deps-test deps-web build test test-sanitize bench run deb clean format format-check web web-serve web-sweep web-bench fuzz windows windows-if-installed

all: build

# What building and running `orvane` need (`make run`, `make deb`).
deps:
	@bash scripts/deps.sh

# What the tests, benchmarks and checks add: GoogleTest, Google Benchmark, Xvfb, clang and its
# runtimes, clang-format, GNUstep.
deps-test: deps
	@bash scripts/deps-test.sh

# The wasm32-wasi toolchain and Chromium, for the page and its browser tests.
deps-web:
	@bash scripts/deps-web.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Configured again: a build directory `make run` made before the test packages were there
# left the tests out.
test: deps-test deps-web $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)
	@$(MAKE) --no-print-directory windows-if-installed
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

# Orvane.scr and orvane.exe for 64-bit Windows, cross-compiled with MinGW-w64 into $(BUILD_WIN)
# (its static cairo, pixman and libpng built once into $(BUILD_WIN)/deps and reused).
windows:
	@bash scripts/windows_build.sh $(BUILD_WIN) $(JOBS)

# The Wine tests in `make test` need the Windows build: made where its tools are installed
# (`make windows` installs them; .ci/run does), skipped elsewhere.
windows-if-installed:
	@if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null && \
	    command -v meson >/dev/null; then bash scripts/windows_build.sh $(BUILD_WIN) $(JOBS); fi

# Built with clang, whose UBSan also checks float-to-integer conversions out of range.
test-sanitize: deps-test
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_SAN) -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON -DORVANE_BENCH=OFF
	cmake --build $(BUILD_SAN) -j $(JOBS)
	ctest --test-dir $(BUILD_SAN) --output-on-failure -j $(JOBS)

# libFuzzer targets (fuzz/), each run for FUZZ_SECONDS from the seed corpus in fuzz/corpus/.
fuzz: deps-test
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_FUZZ=ON -DORVANE_TESTS=OFF -DORVANE_BENCH=OFF
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_scene fuzz_options
	bash scripts/fuzz.sh $(BUILD_FUZZ) $(FUZZ_SECONDS)

bench: deps-test $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS) --target orvane_bench
	$(BUILD)/bench/orvane_bench

# Only the command: the tests and benchmarks are built by `make test` and `make bench`.
run: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target orvane
	@bash scripts/run.sh $(BUILD)/app/orvane

# The Debian package, $(BUILD)/orvane_<version>_<arch>.deb; it holds only the command built
# without SDL (orvane_x11), the hack's, and its files.
deb: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target orvane_x11
	cd $(BUILD) && cpack -G DEB

# The page: $(BUILD)/web/site/{index.html,orvane.js,orvane.wasm}.
web: deps-web
	@ORVANE_WEB_REQUIRED=1 sh web/build.sh $(BUILD)/web

# Serves the page on http://localhost:8000/, to this machine only (any static file server will do).
web-serve: web
	cd $(BUILD)/web/site && python3 -m http.server 8000 --bind 127.0.0.1

# Native and wasm traces side by side over 120 seeds and five other configurations.
web-sweep: web $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target orvane
	node web/tests/sweep.js $(BUILD)/app/orvane $(BUILD)/web/site 120

# Frame times of the page at 1280x720 in software, failing at a p95 of 1/60 s or more.
web-bench: web $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target orvane
	node web/tests/frame_time_test.js $(BUILD)/app/orvane $(BUILD)/web/site --strict

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_FUZZ) out

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

# Fails, listing the files, when formatting drifts from .clang-format.
format-check: deps-test
	@bash scripts/format_check.sh

# Compiles the macOS screen-saver view against GNUstep's headers and our Apple declarations.
.PHONY: check-mac
check-mac: deps-test
	@bash scripts/check_mac_adapter.sh

# Builds the saver's libraries with clang and libc++, the C++ library of Apple's toolchain.
.PHONY: check-libcxx
check-libcxx: deps-test
	@JOBS=$(JOBS) bash scripts/check_libcxx.sh
