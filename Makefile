# make play: build the game and start it in its game folder (build/game).
# make test: build everything and run every test.

BUILD_DIR := build
GAME_DIR := $(BUILD_DIR)/game
BUILD_PACKAGES := cmake g++ make libncurses-dev
TEST_PACKAGES := libgtest-dev tmux
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")

.PHONY: all play test clean build-packages test-packages configure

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

# The data file is the game's own and is refreshed; saved games are never
# overwritten once they are there.
play: configure
	cmake --build $(BUILD_DIR) --target zem
	@mkdir -p $(GAME_DIR)
	@if [ -f share/plyr.dat ]; then cp share/plyr.dat $(GAME_DIR)/; fi
	@for slot in share/zem.sv1 share/zem.sv2 share/zem.sv3; do \
	    if [ -f $$slot ] && [ ! -f $(GAME_DIR)/$${slot#share/} ]; then cp $$slot $(GAME_DIR)/; fi; \
	done
	cd $(GAME_DIR) && ../zem

test: test-packages configure
	cmake --build $(BUILD_DIR)
	ctest --test-dir $(BUILD_DIR) --output-on-failure --parallel 2

clean:
	rm -rf $(BUILD_DIR)
