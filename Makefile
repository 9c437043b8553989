# Set-up and everyday commands. `make test` and `make demo` work on a fresh Debian machine.
# The package check and the configure step run once for a build folder (again when the package
# list changes or the folder is gone); after that CMake notices changed CMakeLists itself.
# CMAKE_ARGS adds options to the first configure, e.g. CMAKE_ARGS=-DBUILD_TESTING=OFF.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_ARGS ?=

DEPS_STAMP := $(BUILD_DIR)/.deps-installed
CACHE := $(BUILD_DIR)/CMakeCache.txt

.PHONY: deps configure build test demo deb clean

# Forced: checks and installs the packages whatever the stamp says.
deps:
	bash scripts/install-deps.sh
	mkdir -p $(BUILD_DIR) && touch $(DEPS_STAMP)

# Forced: configures again, with CMAKE_ARGS.
configure: $(DEPS_STAMP)
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

$(DEPS_STAMP): scripts/install-deps.sh
	bash scripts/install-deps.sh
	mkdir -p $(BUILD_DIR) && touch $@

$(CACHE): $(DEPS_STAMP)
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)
	touch $@

build: $(CACHE)
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# A Debian package in $(BUILD_DIR): patchloom_VERSION_ARCH.deb.
deb: build
	cd $(BUILD_DIR) && cpack -G DEB

demo: build
	bash scripts/run-demo.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
