#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test the program.
set -euo pipefail

packages=(
  build-essential cmake ninja-build locales
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libxcb1-dev
  fonts-dejavu-core fonts-dejavu-extra
  libbenchmark-dev libeigen3-dev libflint-dev
  xvfb xdotool x11-utils x11-apps openbox xclip
  dbus at-spi2-core python3-pyatspi
  orca speech-dispatcher espeak-ng
  qt6-wayland
  desktop-file-utils appstream
  dpkg-dev lintian
  python3-jsonschema poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
