# Two set-up commands: `make run` and `make test` (see README.md).
BUILD      := build
BUILD_SAN  := build-sanitize
BUILD_FUZZ := build-fuzz
# `make fuzz` runs each fuzz target this many seconds; clang only for it.
FUZZ_SECONDS ?= 60
FUZZ_PACKAGES := clang libclang-rt-14-dev
# `make bench` needs Google Benchmark.
BENCH_PACKAGES := libbenchmark-dev
SETTINGS   := $(CURDIR)/qel-settings
# What building and running the program needs; what the tests need besides
# (make package needs dpkg-dev too): with the real terminals on a virtual X
# display (tests/x11) and a single-byte locale for the program to run under.
PACKAGES   := cmake ninja-build g++ pkg-config libncurses-dev
# The libraries the test programs link with; the benchmarks and the fuzz
# drivers use the same pseudo-terminal support and need them too.
TEST_LIBS  := libgtest-dev libvterm-dev
TEST_PACKAGES := $(TEST_LIBS) groff-base dpkg-dev \
                 locales xvfb xterm rxvt-unicode xdotool imagemagick x11-utils xfonts-base
TEST_LOCALES  := en_US.ISO-8859-1
# The main build directory's configuration; with the tests where their
# packages must be there.
CONFIGURE  := cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
CONFIGURE_TESTS := $(CONFIGURE) -DQEL_REQUIRE_TESTS=ON >/dev/null
JOBS       := $(shell nproc 2>/dev/null || echo 2)
PREFIX     ?= /usr/local

.PHONY: run test bench build build-sanitize build-program deps deps-test clean format tidy install package screenshots fuzz

# The program alone, built with the build packages only.
run: build-program
	@mkdir -p "$(SETTINGS)"
	@QEL="$${QEL:-$(SETTINGS)}" ./$(BUILD)/qelcfg $(ARGS)

test: build build-sanitize
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(BUILD_SAN) && ctest --output-on-failure -j $(JOBS)

# Benchmarks of the input decoder and the renderer, then the byte report of
# the real program in a pseudo-terminal. Not part of `make test`.
bench: deps
	@sh tools/ensure-packages.sh $(TEST_LIBS) $(BENCH_PACKAGES)
	$(CONFIGURE_TESTS)
	cmake --build $(BUILD) --target qelcfg qel_bench qel_byte_report
	./$(BUILD)/bench/qel_bench
	./$(BUILD)/bench/qel_byte_report ./$(BUILD)/qelcfg

# Configured again each time: a build directory that `make run` made without
# the test packages gets its tests once they are there.
build: deps-test
	$(CONFIGURE_TESTS)
	cmake --build $(BUILD)

# Only what is installed: the program and its manual page.
build-program: deps
	@[ -f $(BUILD)/build.ninja ] || $(CONFIGURE)
	cmake --build $(BUILD) --target qelcfg qelcfg_man_page

# make install [PREFIX=/usr/local] [DESTDIR=staging root]
install: build-program
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package, build/qelcfg_VERSION_ARCH.deb.
package: build-program
	@sh tools/ensure-packages.sh dpkg-dev
	cd $(BUILD) && cpack -G DEB

# The pictures of the screens in the README, drawn again from the program.
screenshots: build
	./$(BUILD)/tests/qel_screenshots $(BUILD)/qelcfg docs/screens

build-sanitize: deps-test
	@[ -f $(BUILD_SAN)/build.ninja ] || cmake -S . -B $(BUILD_SAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON -DQEL_REQUIRE_TESTS=ON
	cmake --build $(BUILD_SAN)

deps:
	@sh tools/ensure-packages.sh $(PACKAGES)

deps-test: deps
	@sh tools/ensure-packages.sh $(TEST_PACKAGES)
	@sh tools/ensure-locales.sh $(TEST_LOCALES)

# libFuzzer on the input decoder, a whole session and the renderer, each for
# FUZZ_SECONDS, starting from the seed corpora in fuzz/corpus (new finds go
# to build-fuzz/corpus). `make test` replays the seeds without clang.
fuzz: deps
	@sh tools/ensure-packages.sh libvterm-dev $(FUZZ_PACKAGES)
	@[ -f $(BUILD_FUZZ)/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_SANITIZE=ON -DQEL_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build $(BUILD_FUZZ)
	@for t in decoder session render; do \
	  mkdir -p $(BUILD_FUZZ)/corpus/$$t; \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  ./$(BUILD_FUZZ)/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	    -artifact_prefix=$(BUILD_FUZZ)/ $(BUILD_FUZZ)/corpus/$$t fuzz/corpus/$$t || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_FUZZ)

# Style and fault checks over the sources (.clang-format, .clang-tidy).
format:
	find src tests -name '*.cpp' -o -name '*.h' | xargs clang-format -i

tidy: build
	find src -name '*.cpp' | xargs -P $(JOBS) -n 4 clang-tidy -p $(BUILD) --quiet
