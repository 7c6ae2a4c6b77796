#!/usr/bin/env bash
# Checks that every test program's sources compile as one unit. The test programs compile their
# sources eight to a unit (UNITY_BUILD in tests/CMakeLists.txt), so what a source keeps to itself
# (its anonymous namespace, a static, a #define) is seen by the sources after it in its unit: two
# sources that give one name to different things build only while they fall in different units,
# and the next source added to the folder can bring them together. Compiled as one unit, with the
# build's own flags and syntax only, every such pair fails now, whatever the batches. Takes the
# configured build folder (default build/sanitize), after its build, and how many programs to
# check at a time (default half the cores; ctest runs it as a test of one at a time).
set -uo pipefail
cd "$(dirname "$0")/.."

build=$(cd "${1:-build/sanitize}" && pwd) || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check() { # program
  local program=$1 commands command units
  # The commands that compile its units (the ones the build uses, whatever stale files lie
  # beside them); one of them, made to read them all and write nothing, compiles the whole.
  commands=$(ninja -C "$build" -t commands "$program" |
    grep -F -- "-c $build/tests/CMakeFiles/$program.dir/Unity/unity_")
  mapfile -t units < <(printf '%s\n' "$commands" | sed -n 's/.* -c \([^ ]*\)$/\1/p' | sort -V)
  [ ${#units[@]} -gt 1 ] || return 0
  grep -h '^#include' "${units[@]}" >"$work/$program.cxx"
  command=$(printf '%s\n' "$commands" | head -1)
  command=${command#ccache }
  command=$(printf '%s' "$command" | sed -E 's/ -MD -MT [^ ]+ -MF [^ ]+//; s/ -o [^ ]+ -c [^ ]+$//')
  (cd "$build" && eval "$command -fsyntax-only $work/$program.cxx") >"$work/$program.out" 2>&1
}

programs=()
for dir in "$build"/tests/CMakeFiles/test_*.dir; do
  [ -d "$dir/Unity" ] && programs+=("$(basename "$dir" .dir)")
done
[ ${#programs[@]} -gt 0 ] || { echo "check-unity-batches: no unity-built test program in $build" >&2; exit 1; }

jobs=${2:-$(( $(nproc) > 1 ? $(nproc) / 2 : 1 ))}
for program in "${programs[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  { check "$program"; echo $? >"$work/$program.status"; } &
done
wait
fail=0
for program in "${programs[@]}"; do
  [ "$(cat "$work/$program.status")" = 0 ] && continue
  grep -E ': (fatal )?error: |: note: previous (definition|declaration)' "$work/$program.out" |
    head -40 | sed "s|$PWD/||g; s|^|check-unity-batches: $program: |"
  fail=1
done
if [ $fail -ne 0 ]; then
  echo "check-unity-batches: two sources of a program define one name: give each its own, or the" \
    "thing one home in the folder's shared header (CONTRIBUTING.md)" >&2
fi
exit $fail
