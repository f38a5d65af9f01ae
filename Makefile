# Thin wrapper over CMake. `make test` and `make run` install what they need first.
BUILD      ?= build
BUILD_SAN  ?= build-sanitize
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps build test test-sanitize bench run clean format format-check

all: build

deps:
	@bash scripts/deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(BUILD_SAN) -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON -DORVANE_BENCH=OFF
	cmake --build $(BUILD_SAN) -j $(JOBS)
	ctest --test-dir $(BUILD_SAN) --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/orvane_bench

run: build
	@bash scripts/run.sh $(BUILD)/app/orvane

clean:
	rm -rf $(BUILD) $(BUILD_SAN) out

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

# Fails, listing the files, when formatting drifts from .clang-format.
format-check: deps
	@bash scripts/format_check.sh

# Compiles the macOS screen-saver view against GNUstep's headers and our Apple declarations.
.PHONY: check-mac
check-mac: deps
	@bash scripts/check_mac_adapter.sh
