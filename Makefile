# SPDX-FileCopyrightText: 2026 The Quillo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Quillo: `make run` builds and starts the program, `make test` builds and runs every test.
# Both install the Debian packages they need when they are missing.

BUILD_DIR ?= build
ASAN_DIR ?= build-asan
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Tests run side by side, one for every two cores and at most four: the desktop tests spend
# most of their time waiting for windows, each on an X server of its own, but each X server,
# window manager and program of theirs wants some of a core. With two cores they run one
# after the other, as before.
TEST_JOBS ?= $(shell n=$$(( $$(nproc 2>/dev/null || echo 2) / 2 )); echo $$(( n < 1 ? 1 : n > 4 ? 4 : n )))
# In CI a new compiler warning fails the build.
CMAKE_FLAGS ?= $(if $(CI),-DQUILLO_WERROR=ON,)

# Every Debian package the build, the program and the tests need; `make` installs the
# missing ones. The same names serve Debian 12 (bookworm) and Debian 13 (trixie): the test
# `packages` checks these lists against what CMake asks for, and `package_names` that each
# name is in both releases' package lists (so a versioned name such as clang's runtime is
# taken by the name that follows the release's default compiler).
#   build: compiler, CMake, Qt (Core, Gui, Widgets, DBus, Test; Svg renders the icons; Gui's
#   private headers let the picker's test turn accessibility on), xcb, and a compiler cache
BUILD_PACKAGES := cmake make g++ pkgconf qt6-base-dev qt6-base-private-dev qt6-base-dev-tools qt6-svg-dev \
  libgl-dev libxcb1-dev ccache
#   package: Debian's package tools, debhelper and what dpkg-buildpackage takes for granted
#   (build-essential); debian/control's Build-Depends are the build packages above
PACKAGE_PACKAGES := build-essential debhelper dpkg-dev
#   run: the X platform plugin, the opener of files and links and its file types, a font
RUN_PACKAGES := qt6-qpa-plugins xdg-utils shared-mime-info fonts-dejavu-core
#   test: a private X desktop (server, window manager, panels: tint2 and, for the D-Bus
#   tray on a private session bus, Xfce's), a Wayland compositor and Qt's Wayland platform,
#   and their tools, a Korean font for the ko_KR time picker tests (Qt reads locales from
#   its own data: no system locales to generate), a dark colour scheme Qt reads (qt6ct),
#   the fuzzer's compiler, the package's build and its checks (lintian), the desktop-entry
#   and licence (reuse) checks, the Windows resource
#   compiler, the time zone data the daylight-saving cases run through, Xlib for the
#   benchmarks' map-event watcher, trayer (a notification area of its own at a screen edge),
#   the tiling window managers: i3, and sway with XWayland and wtype for its keyboard, and
#   the shells of the big desktops: KDE Plasma (KWin, plasmashell with its desktop layout)
#   and GNOME Shell with Debian's AppIndicator extension, and the screen reader Orca that reads
#   the message window aloud (its speech off: what it says goes to its debug log)
TEST_PACKAGES := xvfb openbox tint2 xdotool x11-utils imagemagick fonts-nanum xauth file \
  clang libclang-rt-dev desktop-file-utils appstream $(PACKAGE_PACKAGES) lintian reuse binutils-mingw-w64-x86-64 \
  dbus xfce4-panel weston qt6-wayland qt6ct tzdata libx11-dev trayer i3-wm sway xwayland wtype \
  kwin-x11 plasma-desktop gnome-shell gnome-shell-extension-appindicator \
  orca
#   checks: the memory checker and the analysers of `make test-valgrind` and `make lint`
CHECK_PACKAGES := valgrind clang-tidy clang-format cppcheck iwyu ninja-build reuse

SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

# The compiler cache lives outside the clone, beside the Windows build's Qt: in
# /var/cache/quillo-ccache as root, ~/.cache/quillo-ccache otherwise (or CCACHE_DIR). Paths
# under this folder are taken relative to it, so that another clone, a new Debian root or the
# package's build of the same sources reuses what was compiled.
ifeq ($(shell id -u),0)
CCACHE_DIR ?= /var/cache/quillo-ccache
else
CCACHE_DIR ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/quillo-ccache
endif
CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_DIR CCACHE_BASEDIR

.PHONY: all configure build build-program print-ccache-dir print-packages run test test-fresh test-asan test-valgrind lint format bench package windows test-windows deps-build deps-test clean

all: build

# Installs whatever of the listed packages is missing, with one apt-get call, which waits up
# to 10 minutes for every lock of apt's and dpkg's that unattended upgrades or another
# apt-get hold on a new machine (tools/apt-get.sh).
define ensure_packages
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) $(CURDIR)/tools/apt-get.sh update -qq && \
	  $(SUDO) $(CURDIR)/tools/apt-get.sh install -y -qq --no-install-recommends $$missing; \
	fi
endef

deps-build:
	$(call ensure_packages,$(BUILD_PACKAGES) $(RUN_PACKAGES))

deps-test: deps-build
	$(call ensure_packages,$(TEST_PACKAGES))

# Where the compiler cache is (CI prints what it found there).
print-ccache-dir:
	@echo $(CCACHE_DIR)

print-packages:
	@printf '%s\n' $(BUILD_PACKAGES) $(RUN_PACKAGES) $(TEST_PACKAGES) $(CHECK_PACKAGES)

# The builds are CMake's presets (CMakePresets.json), in the folders named here.
configure: deps-build
	cmake --preset default -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only what the program needs, so a first `make run` does not wait for the tests.
build-program: configure
	cmake --build $(BUILD_DIR) --target quillo -j $(JOBS)

# Started from here, so that F1 finds help/index.html.
run: build-program
	./$(BUILD_DIR)/quillo

test: deps-test build
	ctest --preset default --test-dir $(BUILD_DIR) -j $(TEST_JOBS)

# The logic and window tests built with the address and undefined-behaviour sanitizers.
test-asan: deps-test
	cmake --preset asan -B $(ASAN_DIR) $(CMAKE_FLAGS)
	cmake --build $(ASAN_DIR) -j $(JOBS)
	ctest --preset asan --test-dir $(ASAN_DIR) -j $(TEST_JOBS)

# The real program under valgrind on the desktop: started, hidden and shown, closed with
# F4 and with the tray's Exit, with no memory errors and no definite leaks.
test-valgrind: deps-test build
	$(call ensure_packages,$(CHECK_PACKAGES))
	QUILLO_VALGRIND=$(CURDIR)/tests/valgrind.supp QUILLO_BINARY=$(CURDIR)/$(BUILD_DIR)/quillo \
	  $(BUILD_DIR)/tests/tst_desktop startsCentredWithOneTaskbarEntry hideIntoTheTrayAndBack \
	  exitKeySavesAndEnds trayExitEndsWithoutSaving

# clang-tidy with .clang-tidy, cppcheck and include-what-you-use over the program's own
# sources (the Windows ones too when the cross-built Qt is cached).
lint: deps-test build
	$(call ensure_packages,$(CHECK_PACKAGES))
	tools/lint.sh $(BUILD_DIR)

# The house style (.clang-format) applied to every C++ file of ours; `make lint` checks it.
format:
	$(call ensure_packages,clang-format)
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i

# `make test` on a new machine: a minimal Debian root with only make and git, holding a
# clean clone of the current commit (tools/test-fresh.sh; needs root). Debian 12 unless
# FRESH_RELEASE=trixie asks for Debian 13.
FRESH_RELEASE ?= bookworm
test-fresh:
	tools/test-fresh.sh $(FRESH_RELEASE)

# The Debian package, built the Debian way (dpkg-buildpackage with debian/) from a clean
# copy of the tree, in $(BUILD_DIR)/package (tools/package.sh).
package: deps-build
	$(call ensure_packages,$(PACKAGE_PACKAGES))
	tools/package.sh $(BUILD_DIR)/package

# Benchmarks: figures, never pass or fail. A Release build of its own; micro-benchmarks
# of the tick, a firing and the message file, then Quillo side by side with a minimal Qt
# tray program and its peers on a private desktop (PAIRS, RUNS, FIRINGS, SETTLE, IDLE,
# PEERS: see the script). `make bench QUICK=1` is the short form, a few minutes.
BENCH_DIR ?= build-bench
bench: deps-test
	cmake --preset bench -B $(BENCH_DIR)
	cmake --build $(BENCH_DIR) --target quillo bench_reference bench_forms -j $(JOBS)
	cd $(BENCH_DIR) && LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen ./bench_forms
	bench/desktop.sh $(BENCH_DIR)

# Windows, built here: a bundle of quillo.exe with its DLLs in build-windows/quillo and a
# zip of it. The first run builds Qt for Windows from Debian's sources into a cache folder
# outside the clone (tools/windows/qt.sh), which later runs reuse.
windows: deps-build
	tools/windows/build.sh

# The core and window tests under Wine, and the real quillo.exe under Wine on a desktop.
test-windows: deps-test build
	tools/windows/test.sh

# Every build folder: the program's, the sanitized one, the benchmarks' and the Windows bundle.
clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(BENCH_DIR) build-windows
