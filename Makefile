# Thin front over CMake. BUILD_DIR may be overridden (make test BUILD_DIR=build-asan).
BUILD_DIR ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test clean

all: build

deps:
	@bash tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Checks for a display first, so that a machine without one is told at once, before a build.
run:
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then echo "make run: no display to open the game on (neither DISPLAY nor WAYLAND_DISPLAY is set)" >&2; exit 1; fi
	@$(MAKE) --no-print-directory build
	@$(BUILD_DIR)/ui/tavelune

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

clean:
	@rm -rf $(BUILD_DIR)
