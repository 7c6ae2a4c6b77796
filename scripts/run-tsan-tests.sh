#!/usr/bin/env bash
# Builds the tests of the code that shares memory between its own threads (the movie decoders,
# the filter graph and its MP3 decoding) with ThreadSanitizer and runs them. ./test.sh runs it after the main tests.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/tsan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVANOR_TSAN=ON -DKELVANOR_BENCH=OFF \
  >/dev/null
cmake --build "$build" --target test_movie
# One job for every two cores. Each test is two threads at work together: a decoder or the
# graph's streaming thread, and the test's own thread waiting on it (or the sound renderer
# playing an MP3 by the real clock). A pair of cores lets a test's threads run side by side, as
# in the game, so the clock-driven playback keeps up; the movie tests that step a clock use the
# port's simulated one and cannot be starved. On two cores this costs about a tenth more time
# than a job a core (89 s against 81 s on a busy machine).
ctest --test-dir "$build" --output-on-failure -j "$((($(nproc) + 1) / 2))"
