#!/usr/bin/env bash
# Runs the whole ctest of a build several times, optionally pinned to given cores and with the
# other cores kept busy, and lists every test that failed in any run with how often. A test that
# fails only now and then, or only on a loaded machine, shows up here.
#
#   scripts/repeat-tests.sh [-n RUNS] [-c CORES] [-j JOBS] [-b | -l COMMAND] [BUILD] [-- CTEST ARGS]
#
#   -n RUNS     how many runs (5)
#   -c CORES    pin the tests to these cores (taskset list, e.g. 0,1, as on CI's two cores)
#   -j JOBS     parallel tests (two a core, as ./test.sh runs them)
#   -b          busy: one CPU burner on each core the tests do not use (every core without -c)
#   -l COMMAND  busy with COMMAND instead, started again whenever it ends (e.g. a build)
#   BUILD       the build folder (build/sanitize)
#
# e.g. scripts/repeat-tests.sh -n 5 -c 0,1 -b
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5 cores="" jobs="" busy="" load=""
while getopts "n:c:j:bl:" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    c) cores=$OPTARG ;;
    j) jobs=$OPTARG ;;
    b) busy=burn ;;
    l) busy=command load=$OPTARG ;;
    *) sed -n '6,13s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=build/sanitize
if [ $# -gt 0 ] && [ "$1" != "--" ]; then build=$1; shift; fi
[ "${1:-}" = "--" ] && shift
[ -f "$build/CTestTestfile.cmake" ] || { echo "no ctest build in $build" >&2; exit 2; }

pin=()
if [ -n "$cores" ]; then
  pin=(taskset -c "$cores")
  used=$(taskset -c "$cores" nproc)
else
  used=$(nproc)
fi
jobs=${jobs:-$((2 * used))}

# The cores the tests are not pinned to (all of them without -c), one burner each.
other_cores() {
  local core part pinned=","
  IFS=, read -ra parts <<<"$cores"
  for part in "${parts[@]}"; do pinned+="$(seq -s, "${part%-*}" "${part#*-}"),"; done
  for core in $(seq 0 $(($(nproc --all) - 1))); do
    [[ $pinned == *",$core,"* ]] || echo "$core"
  done
}

# The burners, the load command and a ctest under way each run in a process group of their own,
# ended with the script however it ends.
loaders=()
stop_load() {
  local pid
  for pid in "${loaders[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
  loaders=()
}
trap stop_load EXIT
start_load() {
  local core
  case $busy in
    burn)
      for core in $(other_cores); do
        setsid taskset -c "$core" bash -c 'while :; do :; done' &
        loaders+=($!)
      done ;;
    command)
      setsid bash -c "while :; do $load >/dev/null 2>&1 || true; done" &
      loaders+=($!) ;;
  esac
}

logs=$(mktemp -d)
echo "ctest of $build: $runs runs, -j $jobs${cores:+, pinned to cores $cores}${busy:+, busy ($busy${load:+: $load})}"
echo "logs in $logs"
start_load
for run in $(seq 1 "$runs"); do
  start=$SECONDS
  setsid "${pin[@]}" ctest --test-dir "$build" -j "$jobs" --output-on-failure "$@" \
    >"$logs/run$run.log" 2>&1 &
  loaders+=($!)
  wait $! || true
  unset 'loaders[-1]'
  # ctest lists each failed test as "  NUMBER - NAME (Failed)" after "The following tests FAILED:".
  sed -n '/The following tests FAILED:/,$p' "$logs/run$run.log" |
    sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \([^)]*\)$/\1/p' >"$logs/run$run.failed"
  if ! summary=$(grep -E '^[0-9]+% tests passed' "$logs/run$run.log"); then
    summary="ctest ended without a summary"
    echo "(ctest ended without a summary)" >>"$logs/run$run.failed"
  fi
  echo "run $run: $summary, $((SECONDS - start)) s"
done
stop_load

echo "tests that failed in any run:"
if cat "$logs"/run*.failed | grep -q .; then
  cat "$logs"/run*.failed | sort | uniq -c | sort -rn |
    while read -r count name; do echo "  $name: $count of $runs runs"; done
  exit 1
fi
echo "  none"
