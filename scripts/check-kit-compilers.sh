#!/usr/bin/env bash
# Writes the data kit with make_game_data as built by g++ and as built by clang++ and compares
# the two kits' manifests (each file's size and hash): the kit must be the same bytes whatever
# compiler built its generator, so that a kit written by one build is intact for another's
# --check. ./test.sh runs it after the main tests, on the g++ build it made.
#
#   scripts/check-kit-compilers.sh [GCC_BUILD_FOLDER]   (default build/sanitize)
#
# The clang++ build (build/kit-clang) holds the generator and the little it links, no more.
set -euo pipefail
cd "$(dirname "$0")/.."

gcc_tool="${1:-build/sanitize}/make_game_data"
if [ ! -x "$gcc_tool" ]; then
  echo "check-kit-compilers: no $gcc_tool (build it first)" >&2
  exit 1
fi

clang_build=build/kit-clang
CC=clang CXX=clang++ cmake -S . -B "$clang_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKELVANOR_TESTS=OFF -DKELVANOR_BENCH=OFF >/dev/null
cmake --build "$clang_build" --target make_game_data >/dev/null

kits=$(mktemp -d)
trap 'rm -rf "$kits"' EXIT
# The two kits are written side by side, each on every core: the sanitized one takes longest.
"$gcc_tool" "$kits/gcc" >/dev/null &
gcc_job=$!
"$clang_build/make_game_data" "$kits/clang" >/dev/null
wait "$gcc_job"

if ! diff "$kits/gcc/kit-manifest" "$kits/clang/kit-manifest" >"$kits/differences"; then
  echo "check-kit-compilers: the kits of g++ and clang++ differ (< g++, > clang++):" >&2
  cat "$kits/differences" >&2
  exit 1
fi
echo "check-kit-compilers: g++ and clang++ wrote the same kit ($(($(wc -l <"$kits/gcc/kit-manifest") - 1)) files)"
