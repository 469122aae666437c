#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the run need.
# Quick when everything is there already; uses sudo when not run as root.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache lld
  libwxgtk3.2-dev libgl-dev libglu1-mesa-dev freeglut3-dev libgl1-mesa-dri mesa-utils
  zlib1g-dev liblua5.2-dev libhdf5-dev libopenexr-dev libx11-dev libxi-dev libxtst-dev libxcomposite-dev libxdamage-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core python3-pil
  gzip lua5.2 povray hdf5-tools openexr python3-numpy python3-h5py glslang-tools
  net-tools xdg-utils locales imagemagick ffmpeg xclip xdotool
)
# A German locale lets the tests check that settings numbers ignore the process locale.
ensure_locale() {
  locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
  command -v localedef >/dev/null || return 0
  ${SUDO} localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true
}
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then ensure_locale; exit 0; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y "${missing[@]}"
ensure_locale
