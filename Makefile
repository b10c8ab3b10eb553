# Entry points. Each installs what it needs first (scripts/install-deps is fast when all is present).
JOBS ?= $(shell nproc)
CMAKE_GEN := -G Ninja

# Deployment settings, empty unless a deployment gives them (`make build UPDATE_ENDPOINT=https://...`): the
# update endpoint and the public key that signs updates, the product analytics key and the error-report
# destination. Empty, the program checks for no update and sends nothing.
UPDATE_ENDPOINT ?=
UPDATE_PUBKEY ?=
ANALYTICS_KEY ?=
ERROR_REPORT_DSN ?=
DEPLOYMENT := -DTALVERO_UPDATE_ENDPOINT="$(UPDATE_ENDPOINT)" -DTALVERO_UPDATE_PUBKEY="$(UPDATE_PUBKEY)" \
	-DTALVERO_ANALYTICS_KEY="$(ANALYTICS_KEY)"

.PHONY: all deps web build build-test build-fuzz build-bench run test test-web test-host test-desktop test-e2e fuzz bench \
	format lint clean

all: build

deps:
	@scripts/install-deps

web: deps
	cd web && VITE_ERROR_REPORT_DSN="$(ERROR_REPORT_DSN)" npm run build

# The program: build/talvero, with the web UI built first (the host embeds it).
build: web
	cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVERO_TESTS=OFF $(DEPLOYMENT)
	cmake --build build -j $(JOBS)

# The test build: debug, with AddressSanitizer and UndefinedBehaviorSanitizer.
build-test: web
	cmake -S . -B build-test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DTALVERO_SANITIZE=ON -DTALVERO_TESTS=ON
	cmake --build build-test -j $(JOBS)

# The fuzz targets: clang's libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer, in build-fuzz/.
build-fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVERO_TESTS=OFF \
		-DTALVERO_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target talvero_fuzz

# Each target for FUZZ_SECONDS (20 by default) from its seed corpus; any finding fails.
FUZZ_SECONDS ?= 20
fuzz: build-fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/run-fuzz

run: build
	./build/talvero

test: test-web test-host test-desktop test-e2e fuzz

# The browser tests load the web/dist that `web` has just built, rather than build the UI a second time.
test-web: web
	cd web && npm run check && TALVERO_BUILT_UI="$(CURDIR)/web/dist" npm test

# A test that sets no TIMEOUT of its own gets CTEST_TIMEOUT seconds.
CTEST_TIMEOUT ?= 600
test-host: build-test
	cd build-test && ctest -L unit --output-on-failure --timeout $(CTEST_TIMEOUT) -j $(JOBS)

test-desktop: build-test
	scripts/test-env --two-monitors -- sh -c 'cd build-test && ctest -L desktop --output-on-failure --timeout $(CTEST_TIMEOUT)'

# On the test build's program, built with the sanitizers already: a second build of the program would only cost
# time. After `make build`, `TALVERO_PROGRAM=build/talvero scripts/test-env --two-monitors -- e2e/run` tests
# the release build.
test-e2e: build-test
	TALVERO_PROGRAM=build-test/talvero scripts/test-env --two-monitors -- e2e/run

# The benchmarks and the capture soak, in release, in build-bench/. The soak is not run here: it takes as many
# minutes as bench/capture_soak is given (an hour by default).
build-bench: web
	cmake -S . -B build-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTALVERO_TESTS=OFF -DTALVERO_BENCH=ON
	cmake --build build-bench -j $(JOBS)

bench: build-bench
	@# Inside a private Xvfb and PulseAudio: whole-program benchmarks open windows and audio streams.
	@scripts/test-env -- sh -c 'for b in build-bench/bench/*_bench; do [ -x "$$b" ] && "$$b"; done; true'
	@# Figures of the real program's pages (WebKitWebDriver), on the binary just built.
	@scripts/test-env -- sh -c 'for b in bench/*_bench.mjs; do TALVERO_PROGRAM=build-bench/talvero node "$$b"; done; true'

format:
	find src tests bench -name '*.cpp' -o -name '*.hpp' | xargs -r clang-format -i
	cd web && npm run format

lint:
	find src tests bench -name '*.cpp' -o -name '*.hpp' | xargs -r clang-format --dry-run --Werror
	cd web && npm run check

clean:
	rm -rf build build-test build-bench build-fuzz web/dist
