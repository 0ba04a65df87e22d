# Quillo: `make run` builds and starts the program, `make test` builds and runs every test.
# Both install the Debian packages they need when they are missing.

BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

BUILD_PACKAGES := cmake make g++ pkgconf qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
RUN_PACKAGES := xdg-utils shared-mime-info fonts-dejavu-core
TEST_PACKAGES := xvfb openbox tint2 xdotool x11-utils imagemagick xauth file clang libclang-rt-14-dev desktop-file-utils appstream binutils-mingw-w64-x86-64 dpkg-dev

SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

.PHONY: all build run test bench package deps-build deps-test clean

all: build

# Installs whatever of the listed packages is missing, with one apt-get call.
define ensure_packages
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

deps-build:
	$(call ensure_packages,$(BUILD_PACKAGES) $(RUN_PACKAGES))

deps-test: deps-build
	$(call ensure_packages,$(TEST_PACKAGES))

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR)

build: deps-build $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Started from here, so that F1 finds help/index.html.
run: build
	./$(BUILD_DIR)/quillo

test: deps-test build
	cd $(BUILD_DIR) && ctest --output-on-failure

# A Debian package of the program in $(BUILD_DIR).
package: build
	$(call ensure_packages,dpkg-dev)
	cd $(BUILD_DIR) && cpack -G DEB

# Benchmarks: figures, never pass or fail. A Release build of its own; micro-benchmarks
# of the tick, a firing and the message file, then Quillo side by side with a minimal Qt
# tray program and its peers on a private desktop (RUNS, SETTLE, IDLE, PEERS: see the script).
BENCH_DIR ?= build-bench
bench: deps-test
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(BENCH_DIR) --target quillo bench_reference bench_forms -j $(JOBS)
	cd $(BENCH_DIR) && LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen ./bench_forms
	bench/desktop.sh $(BENCH_DIR)

clean:
	rm -rf $(BUILD_DIR)
