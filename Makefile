# make play: build the game and start it in its game folder (build/game).
# make test: build everything and run every test.
# make test-sanitize: the unit tests again, built with AddressSanitizer and
#   UndefinedBehaviorSanitizer in a build folder of their own (build-sanitize).
# make bench: build and run the benchmarks (Google Benchmark).

BUILD_DIR := build
SANITIZE_DIR := build-sanitize
GAME_DIR := $(BUILD_DIR)/game
BUILD_PACKAGES := cmake g++ make libncurses-dev
TEST_PACKAGES := libgtest-dev tmux
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")

.PHONY: all play test test-sanitize clean build-packages test-packages configure

all: configure
	cmake --build $(BUILD_DIR)

build-packages:
	@tools/need-packages $(BUILD_PACKAGES)

test-packages:
	@tools/need-packages $(TEST_PACKAGES)

# A build folder keeps the generator it was made with.
configure: build-packages
	@if [ -f $(BUILD_DIR)/CMakeCache.txt ]; then cmake -S . -B $(BUILD_DIR) >/dev/null; \
	else cmake -S . -B $(BUILD_DIR) -G "$(GENERATOR)" >/dev/null; fi

# The build packs the data file into the game folder and makes fresh slot
# files there only where none exist, so saved characters are never lost.
play: configure
	cmake --build $(BUILD_DIR) --target zem game_files
	cd $(GAME_DIR) && ../zem

test: test-packages configure
	cmake --build $(BUILD_DIR)
	ctest --test-dir $(BUILD_DIR) --output-on-failure --parallel 2

# The end-to-end tests drive the real binary in tmux, where a sanitizer's
# report would not reach the test; the unit tests cover the game's code.
test-sanitize: test-packages build-packages
	@if [ -f $(SANITIZE_DIR)/CMakeCache.txt ]; then cmake -S . -B $(SANITIZE_DIR) -DZEM_SANITIZE=ON >/dev/null; \
	else cmake -S . -B $(SANITIZE_DIR) -G "$(GENERATOR)" -DZEM_SANITIZE=ON >/dev/null; fi
	cmake --build $(SANITIZE_DIR)
	UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(SANITIZE_DIR) --output-on-failure --parallel 2 -E 'end_to_end$$'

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
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
