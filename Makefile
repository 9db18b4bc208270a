# make play: build the game and start it in its game folder (build/game).
# make install PREFIX=P: build it and install it under P (default /usr/local).
# make test: build everything and run every test.
# make test-sanitize: the unit tests again, built with AddressSanitizer and
#   UndefinedBehaviorSanitizer in a build folder of their own (build-sanitize).
# make build-tests build-sanitize: the two builds alone, so that CI can make
#   both at once (make -j 2) before it runs the tests.
# make bench: build and run the benchmarks (Google Benchmark).
# make tidy: clang-tidy over src/ with the checks of .clang-tidy; a finding fails.
# make format-check: fails on any source of src/, bench/ or tools/ that
#   clang-format would change (.clang-format); make format changes them.
# The test build and the sanitizer build stop at a compiler warning
# (ZEM_WERROR, kept by the build folder once on); a fresh `make play` does not.

BUILD_DIR := build
SANITIZE_DIR := build-sanitize
GAME_DIR := $(BUILD_DIR)/game
BUILD_PACKAGES := cmake g++ make libncurses-dev
TEST_PACKAGES := libgtest-dev tmux mandoc
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
# As many tests at once as the machine has cores, but no more than 8 (the
# end-to-end tests spend most of their time in the game's own pauses).
TEST_JOBS := $(shell n=$$(nproc 2>/dev/null || echo 2); echo $$((n < 8 ? n : 8)))

PREFIX ?= /usr/local

.PHONY: all play test test-sanitize build-tests build-sanitize clean build-packages test-packages \
	configure configure-sanitize install

all: configure
	cmake --build $(BUILD_DIR)

build-packages:
	@tools/need-packages $(BUILD_PACKAGES)

test-packages:
	@tools/need-packages $(TEST_PACKAGES)

# A build folder keeps the generator it was made with.
configure: build-packages
	@if [ -f $(BUILD_DIR)/CMakeCache.txt ]; then cmake -S . -B $(BUILD_DIR) $(CMAKE_OPTIONS) >/dev/null; \
	else cmake -S . -B $(BUILD_DIR) -G "$(GENERATOR)" $(CMAKE_OPTIONS) >/dev/null; fi

# The build packs the data file into the game folder and makes fresh slot
# files there only where none exist, so saved characters are never lost.
play: configure
	cmake --build $(BUILD_DIR) --target zem game_files
	cd $(GAME_DIR) && ../zem

build-tests: CMAKE_OPTIONS := -DZEM_WERROR=ON
build-tests: test-packages configure
	cmake --build $(BUILD_DIR)

test: build-tests
	ctest --test-dir $(BUILD_DIR) --output-on-failure --parallel $(TEST_JOBS)

# make install PREFIX=P: the programs in P/bin, the data file and the empty
# slot in P/share/zem, the manual pages in P/share/man.
install: all
	cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# The end-to-end tests drive the real binary in tmux, where a sanitizer's
# report would not reach the test; the unit tests cover the game's code, and
# only what they need is built (the target unit_tests).
configure-sanitize: test-packages build-packages
	@if [ -f $(SANITIZE_DIR)/CMakeCache.txt ]; then cmake -S . -B $(SANITIZE_DIR) -DZEM_SANITIZE=ON -DZEM_WERROR=ON >/dev/null; \
	else cmake -S . -B $(SANITIZE_DIR) -G "$(GENERATOR)" -DZEM_SANITIZE=ON -DZEM_WERROR=ON >/dev/null; fi

build-sanitize: configure-sanitize
	cmake --build $(SANITIZE_DIR) --target unit_tests

test-sanitize: build-sanitize
	UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(SANITIZE_DIR) --output-on-failure --parallel $(TEST_JOBS) \
		-E 'end_to_end$$'

# The benchmarks: whole battles headless, the display on a pseudo-terminal,
# start-up and peak memory, each terminal figure beside a minimal curses
# program's (see the README's Speed).
BENCH_PACKAGES := libbenchmark-dev

.PHONY: bench bench-packages

bench-packages:
	@tools/need-packages $(BENCH_PACKAGES)

bench: bench-packages configure
	cmake --build $(BUILD_DIR) --target zem_bench
	$(BUILD_DIR)/bench/zem_bench

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)

# make fuzz: every fuzz target (tests/fuzz) for FUZZ_SECONDS each, side by
#   side, built with clang, libFuzzer and the sanitizers in build-fuzz.
# make fuzz-ci: the same for FUZZ_CI_SECONDS each, for CI.
FUZZ_DIR := build-fuzz
FUZZ_SECONDS ?= 300
FUZZ_CI_SECONDS ?= 30
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev
FUZZ_TARGETS := zem_fuzz_data_file zem_fuzz_slot_file zem_fuzz_key_decoder zem_fuzz_whole_game zem_fuzz_replay

.PHONY: fuzz fuzz-ci fuzz-build

fuzz-build: build-packages
	@tools/need-packages $(FUZZ_PACKAGES)
	@if [ ! -f $(FUZZ_DIR)/CMakeCache.txt ]; then \
		CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_DIR) -G "$(GENERATOR)" -DZEM_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null; fi
	cmake --build $(FUZZ_DIR) --target $(FUZZ_TARGETS)

fuzz: fuzz-build
	tests/fuzz/run-fuzzers $(FUZZ_DIR) $(FUZZ_SECONDS)

fuzz-ci: fuzz-build
	tests/fuzz/run-fuzzers $(FUZZ_DIR) $(FUZZ_CI_SECONDS)

# clang-tidy reads the build folder's compile commands; every check of
# .clang-tidy is an error there, so any finding fails the target.
TIDY_PACKAGES := clang-tidy-14
TIDY_JOBS ?= 4

.PHONY: tidy

tidy: configure
	@tools/need-packages $(TIDY_PACKAGES)
	run-clang-tidy-14 -quiet -j $(TIDY_JOBS) -p $(BUILD_DIR) '^$(CURDIR)/src/'

# make soak: the random-key soak of the whole game, long: SOAK_KEYS keys in
#   all over SOAK_SEEDS seeds (`make test` runs a bounded one).
SOAK_KEYS ?= 50000000
SOAK_SEEDS ?= 1000

.PHONY: soak

soak: test-packages configure
	cmake --build $(BUILD_DIR) --target zem_tests
	ZEM_SOAK_KEYS=$(SOAK_KEYS) ZEM_SOAK_SEEDS=$(SOAK_SEEDS) \
		$(BUILD_DIR)/tests/zem_tests --gtest_filter='RandomKeySoak.TheWholeGame*'

# The formatter of the tree's style, over every C++ source of the game, its
# benchmarks and its tools.
FORMAT_PACKAGES := clang-format-14
FORMAT_SOURCES = $(shell find src bench tools -name '*.cpp' -o -name '*.h' | sort)

.PHONY: format-check format

format-check:
	@tools/need-packages $(FORMAT_PACKAGES)
	clang-format-14 --dry-run -Werror $(FORMAT_SOURCES)

format:
	@tools/need-packages $(FORMAT_PACKAGES)
	clang-format-14 -i $(FORMAT_SOURCES)
