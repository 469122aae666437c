#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the run need.
# Quick when everything is there already; uses sudo when not run as root.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache lld
  libwxgtk3.2-dev libgl-dev libglu1-mesa-dev freeglut3-dev libgl1-mesa-dri mesa-utils
  zlib1g-dev liblua5.2-dev libhdf5-dev libopenexr-dev libx11-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core python3-pil
  gzip lua5.2 povray hdf5-tools openexr python3-numpy python3-h5py
  net-tools xdg-utils
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
