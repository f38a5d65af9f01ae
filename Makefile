# Thin wrapper over CMake. `make test` and `make run` install what they need first.
BUILD      ?= build
BUILD_SAN  ?= build-sanitize
BUILD_FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps build test test-sanitize fuzz bench run clean format format-check

all: build

deps:
	@bash scripts/deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Built with clang, whose UBSan also checks float-to-integer conversions out of range.
test-sanitize: deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_SAN) -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON -DORVANE_BENCH=OFF
	cmake --build $(BUILD_SAN) -j $(JOBS)
	ctest --test-dir $(BUILD_SAN) --output-on-failure -j $(JOBS)

# libFuzzer targets (fuzz/), each run for FUZZ_SECONDS from the seed corpus in fuzz/corpus/.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_FUZZ=ON -DORVANE_TESTS=OFF -DORVANE_BENCH=OFF
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_scene fuzz_options
	bash scripts/fuzz.sh $(BUILD_FUZZ) $(FUZZ_SECONDS)

bench: build
	$(BUILD)/bench/orvane_bench

run: build
	@bash scripts/run.sh $(BUILD)/app/orvane

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_FUZZ) out

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

# Fails, listing the files, when formatting drifts from .clang-format.
format-check: deps
	@bash scripts/format_check.sh

# Compiles the macOS screen-saver view against GNUstep's headers and our Apple declarations.
.PHONY: check-mac
check-mac: deps
	@bash scripts/check_mac_adapter.sh
