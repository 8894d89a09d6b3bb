# make demo runs Korobo on the demo host folder; make install HOST=… puts it beside a host;
# make deb builds the Debian package; make test builds everything and runs every test. Each
# first installs what it is missing of the packages it needs (scripts/install-deps.sh): the
# user's and the demo's never include a test tool.
BUILD ?= build
# make install and make deb: Release builds of their own, without the tests.
RELEASE_BUILD ?= $(BUILD)-release
DEB_BUILD ?= $(BUILD)-deb
JOBS ?= $(shell nproc)
# The host's folder goes to the recipes as it was written, through the environment only ("$$HOST"):
# a folder's name may hold $, " or `, which neither make nor the shell may read.
ifdef HOST
override HOST := $(value HOST)
export HOST
endif

.PHONY: deps configure build demo test check-32bit check-package deb format bench clean install uninstall

deps:
	@bash scripts/install-deps.sh test

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOROBO_BUILD_TESTS=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

# The demo builds only the program, the stand-in host and the demo folder (no test tools needed).
demo:
	@bash scripts/install-deps.sh demo
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j$(JOBS) --target demo_folder demo_screenshot
	@bash scripts/run-demo.sh $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The tests under Wine against the 32-bit stand-in host, in an emulated machine (docs/testing.md).
check-32bit: configure
	@bash scripts/install-deps.sh check-32bit
	@cmake --build $(BUILD) -j$(JOBS) --target korobo korobo_wine_e2e_test hostsim_win32_exe32
	@bash scripts/check-32bit/check-32bit.sh $(BUILD)

bench: deps
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DKOROBO_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BUILD)-bench -j$(JOBS) --target friends_save_bench album_bench drawers_bench startup_bench floor_bench
	@bash bench/run.sh $(BUILD)-bench

# A Release build with Debian's hardening flags, packaged by CPack: $(DEB_BUILD)/korobo_<version>_amd64.deb.
deb:
	@bash scripts/install-deps.sh package
	@CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	  cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DKOROBO_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(DEB_BUILD) -j$(JOBS) --target korobo packaging_files
	@cd $(DEB_BUILD) && cpack -G DEB >/dev/null
	@ls $(DEB_BUILD)/korobo_*_amd64.deb

# As root: the package installed with apt into a fresh Debian root, set beside a stand-in host
# folder and started there under Xvfb (the root is cached in $(BUILD)/check-package).
check-package: deb
	@bash scripts/install-deps.sh check-package
	@cmake --build $(DEB_BUILD) -j$(JOBS) --target demo_folder
	@bash scripts/check-package.sh $(DEB_BUILD) $(BUILD)/check-package

# make install HOST=<the host's folder>: korobo into that folder and a desktop menu entry for it.
install:
	@test -n "$$HOST" || { echo "make install HOST=<Mimitto2001 のフォルダ>" >&2; exit 2; }
	@if [ -n "$$SUDO_USER" ] || [ "$$(id -u)" = 0 ]; then \
	  echo "make install: sudo なしで、あなた自身として実行してください（メニューの項目はあなたのホームに入ります）。" >&2; \
	  echo "make install: run it as yourself, without sudo: the menu entry belongs in your home." >&2; \
	  exit 2; fi
	@bash scripts/install-deps.sh install
	@cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DKOROBO_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(RELEASE_BUILD) -j$(JOBS) --target korobo
	@bash scripts/install-korobo.sh install "$$HOST" "$(RELEASE_BUILD)"

uninstall:
	@test -n "$$HOST" || { echo "make uninstall HOST=<Mimitto2001 のフォルダ>" >&2; exit 2; }
	@bash scripts/install-korobo.sh uninstall "$$HOST"

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD) $(RELEASE_BUILD) $(DEB_BUILD)
