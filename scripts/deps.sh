# Sourced by run.sh and test.sh: installs the Debian packages that are missing.
# Quick when everything is there: no package list update then.
kv_install() {
  missing=""
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing="$missing $pkg"
    fi
  done
  [ -z "$missing" ] && return 0
  echo "Installing:$missing"
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends $missing
}

KV_BUILD_PACKAGES="cmake g++ make ninja-build mold qt6-base-dev qt6-base-dev-tools libgl-dev zlib1g-dev libdeflate-dev fonts-wine"
KV_TOOL_PACKAGES="cdrdao genisoimage wodim madplay vorbis-tools flac faad musepack-tools"
KV_TEST_PACKAGES="googletest libgtest-dev python3 sox libsox-fmt-mp3 lame twolame id3v2 mediainfo clang libclang-rt-14-dev openbox xvfb xauth x11-utils"

# Links the installed tools into <build>/external under the names the
# program looks for.
kv_link_tools() {
  ext="$1/external"
  mkdir -p "$ext"
  for pair in cdrdao:cdrdao toc2cue:toc2cue mkisofs:genisoimage dvdrecord:wodim \
              madplay:madplay oggdec:oggdec flac:flac faad:faad mppdec:mpcdec; do
    name=${pair%%:*}
    tool=$(command -v "${pair#*:}" 2>/dev/null) || continue
    ln -sfn "$tool" "$ext/$name"
  done
}

# The generator for a new build tree: Ninja when installed. A tree that is
# already configured keeps the generator it has.
kv_generator() {
  if [ ! -f "$1/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    echo "-GNinja"
  fi
}
