#!/usr/bin/env bash
# Builds the tests of the code that shares memory between its own threads (the movie decoders,
# the filter graph and its MP3 decoding) with ThreadSanitizer and runs them. ./test.sh runs it after the main tests.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/tsan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVANOR_TSAN=ON -DKELVANOR_BENCH=OFF \
  >/dev/null
cmake --build "$build" --target test_movie
# One job a core. The movie tests that follow a clock step the port's simulated one, so a test
# starved of the processor waits for its frames rather than misses them; the one MP3 played by
# the real clock through the sound renderer is judged by the bytes that reach it, which a delay
# does not drop. A job for every two cores, tried on two busy cores, took 1.1 to 2 times as
# long (four runs of each), and no test failed either way.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
