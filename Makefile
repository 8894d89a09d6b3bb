# The two commands of the README: `make demo` runs Korobo on the demo host folder,
# `make test` builds everything and runs every test. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build demo test check-32bit format bench clean install uninstall

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

demo: build
	@bash scripts/run-demo.sh $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The tests under Wine against the 32-bit stand-in host, in an emulated machine (README).
check-32bit: configure
	@bash scripts/install-deps.sh check-32bit
	@cmake --build $(BUILD) -j$(JOBS) --target korobo korobo_wine_e2e_test hostsim_win32_exe32
	@bash scripts/check-32bit/check-32bit.sh $(BUILD)

bench: deps
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DKOROBO_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BUILD)-bench -j$(JOBS) --target friends_save_bench album_bench drawers_bench startup_bench floor_bench
	@bash bench/run.sh $(BUILD)-bench

# make install HOST=<the host's folder>: korobo into that folder and a desktop menu entry for it.
install: build
	@test -n "$(HOST)" || { echo "make install HOST=<Mimitto2001 のフォルダ>" >&2; exit 2; }
	@bash scripts/install-korobo.sh install "$(HOST)" "$(BUILD)"

uninstall:
	@test -n "$(HOST)" || { echo "make uninstall HOST=<Mimitto2001 のフォルダ>" >&2; exit 2; }
	@bash scripts/install-korobo.sh uninstall "$(HOST)"

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD)
