#!/bin/sh
# Installs what is missing, builds the program into build/ and starts it.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/deps.sh"
kv_install $KV_BUILD_PACKAGES $KV_TOOL_PACKAGES
cmake $(kv_generator "$here/build") -S "$here" -B "$here/build" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$here/build" --target kestrovane -j "$(nproc)"
kv_link_tools "$here/build"
exec "$here/build/kestrovane" "$@"
