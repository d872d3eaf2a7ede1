# Two commands do all set-up: `make run` and `make test`.
PRESET ?= default
BUILD_DIR := $(if $(filter asan,$(PRESET)),build-asan,build)
JOBS ?= $(shell nproc)
# `make run TITLE=gameorrick` starts another title (default: Selvane).
TITLE ?=

.PHONY: deps configure build run test bench fuzz clean

deps:
	@scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then cmake --preset $(PRESET) >/dev/null; fi

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@TITLE=$(TITLE) scripts/run-game $(BUILD_DIR) $(ARGS)

# The sanitizer run leaves out leaks that are the system libraries' own.
SANITIZER_ENV := $(if $(filter asan,$(PRESET)),LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0)

test: build
	@SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $(SANITIZER_ENV) ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) --timeout 300
	@SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $(SANITIZER_ENV) scripts/shuffled-tests $(BUILD_DIR) $(JOBS)

bench: build
	@for b in $(BUILD_DIR)/bench/*; do [ -x "$$b" ] && "$$b"; done

# Each fuzz target runs FUZZ_SECONDS from a corpus of the generated files
# (the default build makes them); a crash, a hang or an allocation past the
# limits fails the run. `make test` never needs this.
FUZZ_SECONDS ?= 60
fuzz:
	@$(MAKE) --no-print-directory build PRESET=default JOBS=$(JOBS)
	@if [ ! -f build-fuzz/build.ninja ]; then cmake --preset fuzz >/dev/null; fi
	@cmake --build build-fuzz -j $(JOBS)
	@scripts/run-fuzz build-fuzz build/app $(FUZZ_SECONDS)

clean:
	@rm -rf build build-asan build-fuzz
