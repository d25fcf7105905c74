# Kalvex: `make run` starts the program, `make test` builds and runs every test headless.
# Both install what a fresh Debian machine is missing, then configure and build.

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_SEED    ?= 0
JOBS       ?= $(shell nproc)
KV_WERROR  ?= OFF
PACKAGES   := cmake g++ make qt6-base-dev libqt6sql6-sqlite libbenchmark-dev \
              xvfb xauth fonts-noto-core fonts-liberation2 fonts-dejavu-core poppler-utils
SUDO       := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps fuzz-deps format-deps configure build run test sanitize-test format-check bench fuzz clean

all: build

# Installs only what is missing; a machine that has everything installs nothing.
deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_WERROR=$(KV_WERROR)

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# Runs in the foreground until the window closes. Without a display it runs inside a virtual
# X server (xvfb), where it stays up until it is stopped.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then exec $(BUILD)/app/kalvex; \
	else echo "Kalvex: no display found; running on a virtual X server (xvfb-run)."; \
	  exec xvfb-run -a $(BUILD)/app/kalvex; fi

# Renders the main window off screen in both themes into $(BUILD)/screenshots/*.png, with HOME
# inside the build folder so that no real settings or database are touched.
SHOT_HOME := $(abspath $(BUILD))/screenshot-home
screenshot: build
	@mkdir -p $(SHOT_HOME)/config $(SHOT_HOME)/data $(SHOT_HOME)/cache $(SHOT_HOME)/runtime
	@chmod 700 $(SHOT_HOME)/runtime
	QT_QPA_PLATFORM=offscreen HOME=$(SHOT_HOME) XDG_CONFIG_HOME=$(SHOT_HOME)/config \
	  XDG_DATA_HOME=$(SHOT_HOME)/data XDG_CACHE_HOME=$(SHOT_HOME)/cache \
	  XDG_RUNTIME_DIR=$(SHOT_HOME)/runtime \
	  $(BUILD)/tests/app/kalvex_screenshot $(abspath $(BUILD))/screenshots

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

# Every test again, under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize-test: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_CORE_ONLY=OFF \
	  -DKV_WERROR=$(KV_WERROR)
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

# Fails when a tracked C++ file differs from what .clang-format makes of it.
format-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="clang-format"

format-check: format-deps
	@bad=$$(git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run 2>&1 | grep -oE '^[^: ]+\.(cpp|h):' | sort -u); \
	if [ -n "$$bad" ]; then echo "Not formatted (run clang-format -i):"; echo "$$bad" | tr -d ':'; exit 1; fi; \
	echo "format-check: every C++ file matches .clang-format"

bench: build
	@for b in $$(find $(BUILD)/bench -maxdepth 2 -type f -executable -name '*bench_*'); do echo "== $$b"; $$b; done

# libFuzzer harnesses (clang, ASan + UBSan), each run for FUZZ_SECONDS on its committed seeds.
fuzz-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="clang libclang-rt-14-dev"

fuzz: deps fuzz-deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DKV_FUZZ=ON -DKV_BENCH=OFF -DKV_WERROR=$(KV_WERROR)
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	@status=0; pids=""; \
	for src in fuzz/*_*.cpp; do \
	  name=$$(basename $$src .cpp); bin=$(FUZZ_BUILD)/fuzz/fuzz_$$name; \
	  [ -x "$$bin" ] || continue; mkdir -p fuzz/seeds/$$name; mkdir -p $(FUZZ_BUILD)/corpus/$$name $(FUZZ_BUILD)/artifacts; \
	  echo "fuzzing $$name for $(FUZZ_SECONDS) s"; \
	  $$bin -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 -seed=$(FUZZ_SEED) \
	    -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$name- \
	    $(FUZZ_BUILD)/corpus/$$name fuzz/seeds/$$name > $(FUZZ_BUILD)/$$name.log 2>&1 & \
	  pids="$$pids $$!:$$name"; \
	done; \
	for p in $$pids; do \
	  if wait $${p%%:*}; then echo "$${p##*:}: $$(grep -m1 -E 'stat::number_of_executed_units' $(FUZZ_BUILD)/$${p##*:}.log) no findings"; \
	  else status=1; echo "$${p##*:}: FAILED"; tail -40 $(FUZZ_BUILD)/$${p##*:}.log; fi; \
	done; exit $$status

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
