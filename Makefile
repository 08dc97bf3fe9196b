# Thin front over CMake. BUILD_DIR may be overridden (make test BUILD_DIR=build-asan).
BUILD_DIR ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
# The sanitizer build and the fuzz build sit beside the main one.
SANITIZE_DIR ?= $(BUILD_DIR)-sanitize
FUZZ_DIR ?= $(BUILD_DIR)-fuzz
# The Release build that makes the Debian package (make package).
PACKAGE_DIR ?= $(BUILD_DIR)-package
# Seconds each fuzz target runs: briefly in make test, at length in make fuzz.
SHORT_FUZZ_SECONDS ?= 20
FUZZ_SECONDS ?= 600
# make bench takes a few minutes; BENCH_FULL=1 runs the full measure (10 s idle windows and more).
BENCH_FULL ?= 0
# LeakSanitizer stops the program's threads through ptrace to look for leaks, which QEMU's user
# emulation does not give (tools/test-in-debian.sh with a foreign architecture): there it ends
# every program with a fatal error, so the sanitizer and fuzz runs check all but leaks, and say so.
# A program runs emulated when the kernel is of another architecture (an x86-64 kernel runs i386
# programs itself).
EMULATED := $(shell kernel=$$(cat /proc/sys/kernel/arch 2>/dev/null); machine=$$(uname -m); \
	[ -z "$$kernel" ] || [ "$$kernel" = "$$machine" ] || \
	{ [ "$$kernel" = x86_64 ] && echo "$$machine" | grep -qx 'i[3-6]86'; } || \
	echo "$$machine on a $$kernel kernel")
DETECT_LEAKS := $(if $(EMULATED),0,1)
# Every sanitizer finding, leaks included, fails the test that meets it. Qt 6.8 asks the desktop
# portal for its version as it starts and frees the call's watcher only once an answer comes; the
# tests' buses have no portal, and a program that ends first leaves it allocated, where no
# suppression can reach it (Qt's own frames end the stacks). The sanitizer run does without the
# question (QT_NO_XDG_DESKTOP_PORTAL).
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=$(DETECT_LEAKS):detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0 \
	QT_NO_XDG_DESKTOP_PORTAL=1
# Characters in the long key storm (make storm); make test sends 1000.
STORM_CHARACTERS ?= 20000

.PHONY: all deps configure build run test-deps test-build test clean test-sanitize fuzz-build test-fuzz fuzz storm assets sounds screenshots package bench

all: build

# Each use installs what it needs and no more (tools/install-deps.sh): the game alone, then the
# tests, the package or the benchmarks on top of it.
deps:
	@bash tools/install-deps.sh build

test-deps:
	@bash tools/install-deps.sh build test

# A new build folder builds the game alone; one already configured keeps its tests.
configure: deps
	@cmake -S . -B $(BUILD_DIR) $(if $(wildcard $(BUILD_DIR)/CMakeCache.txt),,-DBUILD_TESTING=OFF) $(CMAKE_FLAGS)

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The game with its tests and benchmarks.
define build_with_tests
	@cmake -S . -B $(BUILD_DIR) -DBUILD_TESTING=ON $(CMAKE_FLAGS)
	@cmake --build $(BUILD_DIR) -j $(JOBS)
endef

test-build: test-deps
	$(build_with_tests)

# Checks for a display first, so that a machine without one is told at once, before a build.
run:
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then echo "make run: no display to open the game on (neither DISPLAY nor WAYLAND_DISPLAY is set)" >&2; exit 1; fi
	@$(MAKE) --no-print-directory build
	@$(BUILD_DIR)/ui/tavelune

test: test-build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-sanitize test-fuzz

# The whole project and its tests again, with AddressSanitizer and UBSan.
# The build runs programs it has just built (the test lists, the pictures), so it gets the
# sanitizers' settings as ctest does.
test-sanitize: test-deps
	@$(if $(EMULATED),echo "test-sanitize: emulated ($(EMULATED)): leaks are not checked (LeakSanitizer needs ptrace)" >&2)
	@cmake -S . -B $(SANITIZE_DIR) -DTAVELUNE_SANITIZE=ON $(CMAKE_FLAGS)
	@$(SANITIZER_ENV) cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@cd $(SANITIZE_DIR) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# libFuzzer targets, built with clang (tests/fuzz).
fuzz-build: test-deps
	@cmake -S tests/fuzz -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++
	@cmake --build $(FUZZ_DIR) -j $(JOBS)

test-fuzz: fuzz-build
	@$(if $(EMULATED),echo "test-fuzz: emulated ($(EMULATED)): leaks are not checked (LeakSanitizer needs ptrace)" >&2)
	@DETECT_LEAKS=$(DETECT_LEAKS) tests/fuzz/run_fuzzers.sh $(FUZZ_DIR) $(SHORT_FUZZ_SECONDS)

fuzz: fuzz-build
	@DETECT_LEAKS=$(DETECT_LEAKS) tests/fuzz/run_fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

storm: test-build
	@bash tests/storm/key_storm.sh $(BUILD_DIR)/ui/tavelune $(STORM_CHARACTERS)

# Re-draws every picture into assets/ (committed files) and a contact sheet for review, and makes
# the sounds again.
assets: sounds
	@cmake --build $(BUILD_DIR) --target tavelune-paint -j $(JOBS)
	@$(BUILD_DIR)/tools/paint/tavelune-paint assets $(BUILD_DIR)/contact-sheet.png

# Synthesises every sound into assets/sounds/ (committed files).
sounds: configure
	@cmake --build $(BUILD_DIR) --target tavelune-sound -j $(JOBS)
	@$(BUILD_DIR)/tools/sound/tavelune-sound assets/sounds

# Takes the screenshots of the metainfo again, from the real game (packaging/screenshots/).
screenshots: test-deps configure
	@cmake --build $(BUILD_DIR) --target tavelune tavelune-script -j $(JOBS)
	@bash tools/screenshots.sh $(BUILD_DIR)/ui/tavelune $(BUILD_DIR)/tools/script/tavelune-script packaging/screenshots

# The Debian package, from a Release build of its own (hardened); it lands in $(PACKAGE_DIR).
package:
	@bash tools/install-deps.sh build package
	@JOBS=$(JOBS) bash packaging/build-deb.sh $(PACKAGE_DIR)

# The benchmarks beside the floor program, printed as one table (bench/README.md). Never pass/fail.
bench:
	@bash tools/install-deps.sh build bench
	$(build_with_tests)
	@BENCH_FULL=$(BENCH_FULL) bash bench/run.sh $(BUILD_DIR)

clean:
	@rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(PACKAGE_DIR)
