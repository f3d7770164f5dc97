# Front door: one command each. See README.md.
.PHONY: deps build build-san build-tsan run install uninstall test bench fuzz fuzz-deps format check-format clean

JOBS ?= $(shell nproc)
# Warnings fail the build in CI (where CI is set, as CI services set it), so
# that none slips in; at a desk they stay warnings: `make test WERROR=ON`
# to check as CI does.
WERROR ?= $(if $(CI),ON,OFF)
CMAKE_FLAGS = -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

deps:
	./scripts/install-deps.sh

# The program, the sample-picture tool and the report, optimised: all that
# `make run` and a researcher need. The tests that act as a person run these
# too; `make test` and `make bench` build their own helpers and benchmarks.
build: deps
	cmake -S . -B build $(CMAKE_FLAGS) -DBRENZIL_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=Release -DBRENZIL_UNIT_TESTS=OFF
	cmake --build build -j $(JOBS) --target brenzil brenzil-stimuli brenzil-report

# The unit tests, with AddressSanitizer and UndefinedBehaviorSanitizer.
build-san: deps
	cmake -S . -B build-san $(CMAKE_FLAGS) -DBRENZIL_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=Debug -DBRENZIL_SANITIZE=ON \
	  -DBRENZIL_PERSON_TESTS=OFF -DBRENZIL_BENCH=OFF
	cmake --build build-san -j $(JOBS)

# The program's own threads (Present's completions, the onset marker, the
# trigger pulse, the arrival listener; the Wayland device's completions on the
# scripted compositor; the Wayland arrival listener) with ThreadSanitizer,
# against Xvfb.
# Only that test's files are built.
build-tsan: deps
	cmake -S . -B build-tsan $(CMAKE_FLAGS) -DBRENZIL_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=Debug -DBRENZIL_TSAN=ON \
	  -DBRENZIL_UNIT_TESTS=OFF -DBRENZIL_PERSON_TESTS=OFF -DBRENZIL_BENCH=OFF
	cmake --build build-tsan -j $(JOBS) --target tsan_onset_threads tsan_wayland_threads tsan_wayland_arrival

# The program in run/, on the sample pictures; Vorlith.ini and the results
# files are written there. Pictures already in run/stim/ are kept: only the
# missing ones are made, and the tool says which it did.
run: build
	mkdir -p run
	./build/brenzil-stimuli run
	cd run && ../build/brenzil

# The three programs, the desktop file, the icon and the manual pages in
# their standard places under PREFIX; DESTDIR stages them for a package.
PREFIX ?= /usr/local
install: build
	./scripts/install.sh install build "$(DESTDIR)" "$(PREFIX)"

uninstall:
	./scripts/install.sh uninstall build "$(DESTDIR)" "$(PREFIX)"

test: build build-san build-tsan
	cmake --build build -j $(JOBS) --target person-test-programs
	cd build-san && ctest --output-on-failure -j $(JOBS)
	cd build-tsan && ctest --output-on-failure -L tsan
	cd build && ctest --output-on-failure

bench: build
	cmake --build build -j $(JOBS) --target benchmarks
	./scripts/run-benchmarks.sh build

# The libFuzzer targets (fuzz/), built with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, each run for FUZZ_SECONDS.
# See docs/fuzzing.md.
FUZZ_SECONDS ?= 60

fuzz-deps:
	./scripts/install-deps.sh fuzz

fuzz: fuzz-deps
	cmake -S . -B build-fuzz $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DBRENZIL_FUZZ=ON \
	  -DBRENZIL_UNIT_TESTS=OFF -DBRENZIL_PERSON_TESTS=OFF -DBRENZIL_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	./scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

# The house layout (.clang-format) applied to every C++ file, or checked.
format: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

check-format: deps
	./scripts/check-format.sh

clean:
	rm -rf build build-san build-fuzz
