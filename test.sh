#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
./scripts/check-format.sh
./scripts/check-layering.sh

# Warnings in our code fail the build.
build=build/sanitize
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVANOR_SANITIZE=ON \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$build"

# Every test program sets its own environment (headless drivers, sanitizer options). Two tests
# a core: a test process spends part of its time waiting (the leak check stopping its threads at
# exit, files written and read), which the other fills; one a core leaves 2 cores a sixth idle.
ctest --test-dir "$build" --output-on-failure -j "$((2 * $(nproc)))"

# The movie decoder's threads under ThreadSanitizer.
./scripts/run-tsan-tests.sh

# The data kit the same bytes from a clang++ build of its generator as from this one.
./scripts/check-kit-compilers.sh "$build"
