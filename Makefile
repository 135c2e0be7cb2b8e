# Two commands do everything: `make run` and `make test`. The rest are steps of those, and
# `make lexibox`, which starts the text tools' launcher.
BUILD      ?= build
BUILD_SAN  ?= build-san
BUILD_FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
FUZZ_ALL    = CommandLineFuzz TextFileFuzz HtmlDocumentFuzz WebAddressFuzz PageSourceFuzz \
              TextSplittingFuzz WordDensityFuzz KeywordMixerFuzz
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: deps test-deps build build-gleanor build-lexibox build-runner build-san test run lexibox demo bench fuzz deb clean

deps:
	@bash scripts/install-deps.sh

test-deps:
	@bash scripts/install-deps.sh --tests

# Debug information as line tables only (-g1): backtraces and profiles keep function, file and line,
# and the build takes a third less CPU than with full debug information.
$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" $(CMAKE_ARGS)

# Everything: the programs, the tests and the benchmarks.
build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Only what a program needs: `make run` and `make lexibox` build no tests or benchmarks.
HAVE_DISPLAY = $(if $(DISPLAY)$(WAYLAND_DISPLAY),yes,)
build-gleanor: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target $(if $(HAVE_DISPLAY),gleanor,gleanor-run)

build-lexibox: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target lexibox lexibox-cli

build-runner: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target gleanor-run

# The engine and text logic again, with AddressSanitizer and UBSan, widgets and browser left out.
$(BUILD_SAN)/build.ninja:
	cmake -S . -B $(BUILD_SAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
	    -DGLEANOR_SANITIZE=ON -DGLEANOR_CORE_ONLY=ON

build-san: deps $(BUILD_SAN)/build.ninja
	cmake --build $(BUILD_SAN) -j $(JOBS)

test: test-deps build build-san
	cd $(BUILD_SAN) && UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 ctest --output-on-failure -j $(JOBS)

# Fuzzes each parser of outside input for FUZZ_SECONDS of CPU time in turn (clang and libFuzzer are installed
# first) and keeps the inputs that reached new code in fuzz/corpus/. FUZZ_TARGETS picks some.
$(BUILD_FUZZ)/build.ninja:
	cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	    -DCMAKE_CXX_COMPILER=clang++ -DGLEANOR_FUZZ=ON -DGLEANOR_CORE_ONLY=ON

fuzz:
	@bash scripts/install-deps.sh --fuzz
	$(MAKE) --no-print-directory $(BUILD_FUZZ)/build.ninja
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target $(or $(FUZZ_TARGETS),$(FUZZ_ALL))
	bash fuzz/run.sh $(BUILD_FUZZ) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# Chromium's sandbox cannot run as root: there, and only there, `make run` asks for it to be off.
run: build-gleanor
	@if [ -n "$(HAVE_DISPLAY)" ] && [ -x $(BUILD)/apps/gleanor ]; then \
	    if [ "$$(id -u)" -eq 0 ]; then \
	        echo "Running as root: starting Gleanor with --no-sandbox (run as a normal user to keep Chromium's sandbox)."; \
	        exec $(BUILD)/apps/gleanor --no-sandbox; \
	    fi; \
	    exec $(BUILD)/apps/gleanor; \
	else \
	    echo "No display found: running the headless demo instead."; \
	    bash scripts/demo.sh $(BUILD); \
	fi

# Lexibox, the text tools' launcher, needs a display (lexibox-cli works without one).
lexibox: build-lexibox
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	    exec $(BUILD)/apps/lexibox; \
	else \
	    echo "No display found: Lexibox is a desktop program. $(BUILD)/apps/lexibox-cli offers the text tools without one."; \
	    exit 1; \
	fi

demo: build-runner
	@bash scripts/demo.sh $(BUILD)

bench: test-deps build
	@bash scripts/install-deps.sh --bench
	@bash bench/run.sh $(BUILD)

# The Debian package gleanor_VERSION-REVISION_ARCH.deb, written to $(BUILD)/.
deb: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_FUZZ)
