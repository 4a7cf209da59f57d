#!/bin/sh
# Installs the build and test dependencies, builds and runs every test: the
# plain tree first (build/), then the readers under libFuzzer, then the whole
# suite again under AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer (build-asan/). With CI=true any sanitizer report fails the run.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/deps.sh"
kv_install $KV_BUILD_PACKAGES $KV_TOOL_PACKAGES $KV_TEST_PACKAGES
cmake -S "$here" -B "$here/build" -DBUILD_TESTING=ON >/dev/null
cmake --build "$here/build" -j "$(nproc)"
kv_link_tools "$here/build"
cd "$here/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 300
# Every reader and parser of outside input, briefly under libFuzzer.
sh "$here/scripts/fuzz.sh" all 2000

# The sanitizer tree. Reports of every process (test binaries, the program
# they start) go to files, so none is lost in a child's output.
asan="$here/build-asan"
reports="$asan/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:log_path=$reports/report"
LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/report"
export ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
started=$(date +%s)
CC=clang CXX=clang++ cmake -S "$here" -B "$asan" -DKV_SANITIZE=ON -DBUILD_TESTING=ON >/dev/null
cmake --build "$asan" -j "$(nproc)"
kv_link_tools "$asan"
cd "$asan"
status=0
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 600 || status=1
echo "sanitizer tree: $(( $(date +%s) - started )) s"
if ls "$reports"/report* >/dev/null 2>&1; then
  for f in "$reports"/report*; do
    echo "=== $f"
    head -n 60 "$f"
  done
  echo "sanitizer reports: $(ls "$reports"/report* | wc -l)"
  if [ "$CI" = true ]; then status=1; fi
fi
exit $status
