#!/bin/sh
# Builds the libFuzzer targets with clang into build-fuzz/ and runs one or
# all of them for a number of executions:
#   scripts/fuzz.sh [all|<name>_fuzz] [executions]
# Exits non-zero when a target crashes, leaks or trips a sanitizer.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
which=${1:-all}
runs=${2:-2000}
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is missing" >&2
  exit 1
fi
tree="$here/build-fuzz"
CC=clang CXX=clang++ cmake -S "$here" -B "$tree" -DKV_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=$(cd "$here/fuzz" && ls *_fuzz.cpp 2>/dev/null | sed 's/\.cpp$//')
if [ -z "$targets" ]; then
  echo "fuzz: no targets"
  exit 0
fi
if [ "$which" != all ]; then targets=$which; fi
# shellcheck disable=SC2086
if ! cmake --build "$tree" -j "$(nproc)" --target $targets >"$tree/build.log" 2>&1; then
  tail -n 60 "$tree/build.log"
  exit 1
fi
status=0
for t in $targets; do
  name=${t%_fuzz}
  work="$tree/corpus/$name"
  mkdir -p "$work"
  [ -d "$here/fuzz/corpus/$name" ] && cp -r "$here/fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  [ -d "$here/build/fixtures/fuzz/$name" ] && cp -r "$here/build/fixtures/fuzz/$name/." "$work/" 2>/dev/null || true
  log="$tree/$t.log"
  if (cd "$tree" && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
        "$tree/fuzz/$t" -runs="$runs" -max_len=65536 -timeout=20 -rss_limit_mb=4096 "$work" >"$log" 2>&1); then
    done_line=$(grep -E '^Done [0-9]+ runs' "$log" | tail -n 1)
    echo "fuzz: $t: ${done_line:-done}"
  else
    echo "fuzz: $t FAILED (see $log)"
    tail -n 40 "$log"
    status=1
  fi
done
exit $status
