#!/bin/sh
# Installs the build and test dependencies, builds and runs every test.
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
