#!/bin/sh
# Writes a picture (PNG) of every window of the program into build/shots/,
# grabbed offscreen in the program's font: the main window with its settings
# panel shown and hidden, the device information window with a fake drive,
# and every other window as it loads. For a reviewer without a display.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/deps.sh"
kv_install $KV_BUILD_PACKAGES $KV_TEST_PACKAGES
cmake -S "$here" -B "$here/build" -DBUILD_TESTING=ON >/dev/null
cmake --build "$here/build" -j "$(nproc)" --target test_app
shots="$here/build/shots"
rm -rf "$shots"
mkdir -p "$shots"
cd "$here/build"
KV_SHOTS_DIR="$shots" QT_QPA_PLATFORM=offscreen ./tests/test_app --gtest_filter='Shots.*' >"$shots/shots.log" 2>&1 || {
  cat "$shots/shots.log"
  exit 1
}
ls "$shots"/*.png
