#!/bin/sh
# Runs every test binary of a build tree as one process (all its tests in
# one run, as GoogleTest does by default), side by side:
#   scripts/oneprocess.sh <build tree>
# Each binary must pass so: no test may leave state behind for the next.
tree=$(cd "${1:?build tree}" && pwd)
logs="$tree/oneprocess"
rm -rf "$logs"
mkdir -p "$logs"
for t in "$tree"/tests/test_*; do
  [ -f "$t" ] && [ -x "$t" ] || continue
  name=$(basename "$t")
  ( cd "$tree/tests" && QT_QPA_PLATFORM=offscreen timeout 900 "$t" >"$logs/$name.log" 2>&1
    echo $? >"$logs/$name.rc" ) &
done
wait
status=0
for rc in "$logs"/*.rc; do
  name=$(basename "$rc" .rc)
  if [ "$(cat "$rc")" != 0 ]; then
    echo "one process: $name FAILED (exit $(cat "$rc"), see $logs/$name.log)"
    grep -E '^\[  FAILED  \]|^\[ ISOLATION \]' "$logs/$name.log" | sort -u | head -n 40
    status=1
  else
    echo "one process: $name: $(grep -E '^\[  PASSED  \]' "$logs/$name.log" | tail -n 1)"
  fi
done
exit $status
