#!/bin/sh
# Installs the build and test dependencies, builds and runs every test: the
# plain tree first (build/: each test in a process of its own under ctest,
# then each test binary as one process), then the sanitizer tree (build-asan/:
# the readers briefly under libFuzzer, then the whole suite again under
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer). With
# CI=true any sanitizer report fails the run.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/deps.sh"
kv_install $KV_BUILD_PACKAGES $KV_TOOL_PACKAGES $KV_TEST_PACKAGES
jobs=$(nproc)
began=$(date +%s)
mark=$began
stage() {
  now=$(date +%s)
  echo "stage: $1: $((now - mark)) s"
  mark=$now
}

cmake $(kv_generator "$here/build") -S "$here" -B "$here/build" -DBUILD_TESTING=ON >/dev/null
cmake --build "$here/build" -j "$jobs"
kv_link_tools "$here/build"
stage "plain build"
(cd "$here/build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 300)
stage "plain tests"
sh "$here/scripts/oneprocess.sh" "$here/build"
stage "plain tests, one process a binary"

# The sanitizer tree, with the libFuzzer targets. Reports of every process
# (test binaries, the program they start) go to files, so none is lost in a
# child's output.
asan="$here/build-asan"
CC=clang CXX=clang++ cmake $(kv_generator "$asan") -S "$here" -B "$asan" -DKV_SANITIZE=ON -DBUILD_TESTING=ON >/dev/null
cmake --build "$asan" -j "$jobs"
kv_link_tools "$asan"
stage "sanitizer build"
# Every reader and parser of outside input, briefly under libFuzzer.
KV_FUZZ_NO_BUILD=1 sh "$here/scripts/fuzz.sh" all 2000
stage "fuzz runs"

reports="$asan/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:log_path=$reports/report"
LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/report"
export ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
status=0
(cd "$asan" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 600) || status=1
stage "sanitizer tests"
if ls "$reports"/report* >/dev/null 2>&1; then
  for f in "$reports"/report*; do
    echo "=== $f"
    head -n 60 "$f"
  done
  echo "sanitizer reports: $(ls "$reports"/report* | wc -l)"
  if [ "$CI" = true ]; then status=1; fi
fi
echo "test command: $(( $(date +%s) - began )) s"
exit $status
