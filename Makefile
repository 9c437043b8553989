# Set-up and everyday commands. `make test` and `make demo` work on a fresh Debian machine.
# The package check and the configure step run once for a build folder (again when the package
# list changes or the folder is gone); after that CMake notices changed CMakeLists itself.
# CMAKE_ARGS adds options to the first configure, e.g. CMAKE_ARGS=-DBUILD_TESTING=OFF.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := check config_inc conn_str one_statement run scan_parse take_back text_search
SANITIZE_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
CMAKE_ARGS ?=

DEPS_STAMP := $(BUILD_DIR)/.deps-installed
CACHE := $(BUILD_DIR)/CMakeCache.txt

WINDOWS_DIR ?= build-windows
WINDOWS_TESTS_DIR ?= build-windows-tests

.PHONY: deps configure build test test-sanitize fuzz demo deb clean mutants windows test-windows

# Forced: checks and installs the packages whatever the stamp says.
deps:
	bash scripts/install-deps.sh
	mkdir -p $(BUILD_DIR) && touch $(DEPS_STAMP)

# Forced: configures again, with CMAKE_ARGS.
configure: $(DEPS_STAMP)
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

$(DEPS_STAMP): scripts/install-deps.sh scripts/install-missing.sh
	bash scripts/install-deps.sh
	mkdir -p $(BUILD_DIR) && touch $@

$(CACHE): $(DEPS_STAMP)
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)
	touch $@

build: $(CACHE)
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Each one-line change of scripts/mutants/mutants.txt in turn, with the tests that must catch it
# (slow: a build for each); outside `make test`.
mutants: build
	python3 scripts/mutants/run-mutants.py --build-dir $(BUILD_DIR) --jobs $(JOBS)

# The whole suite once more with AddressSanitizer and UndefinedBehaviorSanitizer, in its own
# build folder; any report fails the test that caused it. Warnings are not errors here (nor in
# the fuzz build): the sanitizers make GCC warn falsely (maybe-uninitialized inside std::regex),
# and the normal build is the one that holds the code to no warnings.
test-sanitize: $(DEPS_STAMP)
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPATCHLOOM_WERROR=OFF \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)"
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-suppressions.txt \
	  ctest --output-on-failure -j $(JOBS)

# Each fuzz target under libFuzzer for FUZZ_SECONDS, built with clang in its own folder.
fuzz: $(DEPS_STAMP)
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPATCHLOOM_FUZZ=ON \
	  -DPATCHLOOM_WERROR=OFF \
	  -DCMAKE_CXX_COMPILER=clang++-14
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(addsuffix _fuzzer,$(FUZZ_TARGETS))
	bash scripts/run-fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# A Debian package in $(BUILD_DIR): patchloom_VERSION_ARCH.deb.
deb: build
	cd $(BUILD_DIR) && cpack -G DEB

# patchloom.exe and patchloom-run.exe in $(WINDOWS_DIR)/src/app, cross-built with Debian's mingw-w64
# against Qt and SQLite built once from Debian's source packages into ~/.cache/patchloom/windows
# (docs/windows.md). Its packages come from scripts/windows/install-deps.sh, never from `make test`.
windows:
	bash scripts/windows/build.sh $(JOBS) $(WINDOWS_DIR)

# The test suite cross-built and run under wine64 (what cannot hold there is named in
# tests/windows/not-under-wine.txt), the example shop against Linux byte for byte, and the setup
# program installed and uninstalled under wine.
test-windows: build
	bash scripts/windows/test.sh $(JOBS) $(WINDOWS_TESTS_DIR) $(BUILD_DIR) $(WINDOWS_DIR)

demo: build
	bash scripts/run-demo.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(WINDOWS_DIR) $(WINDOWS_TESTS_DIR)
