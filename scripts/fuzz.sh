#!/bin/sh
# Builds the libFuzzer targets with clang into build-asan/ (the sanitizer
# tree: the same objects serve the tests there) and runs one or all of them
# for a number of executions, side by side:
#   scripts/fuzz.sh [all|<name>_fuzz] [executions]
# KV_FUZZ_NO_BUILD=1 runs what the tree already holds (scripts/test.sh).
# Exits non-zero when a target crashes, leaks or trips a sanitizer.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
which=${1:-all}
runs=${2:-2000}
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is missing" >&2
  exit 1
fi
tree="$here/build-asan"
targets=$(cd "$here/fuzz" && ls *_fuzz.cpp 2>/dev/null | sed 's/\.cpp$//')
if [ -z "$targets" ]; then
  echo "fuzz: no targets"
  exit 0
fi
if [ "$which" != all ]; then targets=$which; fi
if [ "${KV_FUZZ_NO_BUILD:-0}" != 1 ]; then
  . "$here/scripts/deps.sh"
  CC=clang CXX=clang++ cmake $(kv_generator "$tree") -S "$here" -B "$tree" -DKV_SANITIZE=ON >/dev/null
  mkdir -p "$tree"
  # shellcheck disable=SC2086
  if ! cmake --build "$tree" -j "$(nproc)" --target $targets >"$tree/fuzz-build.log" 2>&1; then
    tail -n 60 "$tree/fuzz-build.log"
    exit 1
  fi
fi
mkdir -p "$tree/fuzz-logs"
run_one() {
  t=$1
  name=${t%_fuzz}
  work="$tree/corpus/$name"
  mkdir -p "$work"
  [ -d "$here/fuzz/corpus/$name" ] && cp -r "$here/fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  [ -d "$here/build/fixtures/fuzz/$name" ] && cp -r "$here/build/fixtures/fuzz/$name/." "$work/" 2>/dev/null || true
  log="$tree/fuzz-logs/$t.log"
  if (cd "$tree" && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$tree/fuzz/$t" -runs="$runs" -max_len=65536 -timeout=20 -rss_limit_mb=4096 "$work" >"$log" 2>&1); then
    done_line=$(grep -E '^Done [0-9]+ runs' "$log" | tail -n 1)
    echo "fuzz: $t: ${done_line:-done}"
  else
    echo "fuzz: $t FAILED (see $log)"
    tail -n 40 "$log"
    return 1
  fi
}
# Every target at once, at most one per core; the status files tell the
# outcome, so a failure of one is not lost behind the others.
status_dir="$tree/fuzz-status"
rm -rf "$status_dir"
mkdir -p "$status_dir"
slots=$(nproc)
running=0
for t in $targets; do
  ( if run_one "$t"; then :; else touch "$status_dir/$t.failed"; fi ) &
  running=$((running + 1))
  if [ "$running" -ge "$slots" ]; then
    wait
    running=0
  fi
done
wait
if ls "$status_dir"/*.failed >/dev/null 2>&1; then
  exit 1
fi
exit 0
