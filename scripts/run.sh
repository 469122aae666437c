#!/usr/bin/env bash
# Installs what is needed, builds, and starts a program in the run-time data folder
# (the repository root, where GL/, ICONS/, Texture/ and Resource/ are).
# Usage: scripts/run.sh [pelistra3|pelistra3-hdf5|pelistra3-exr]
set -euo pipefail
cd "$(dirname "$0")/.."
PROGRAM=${1:-pelistra3}
scripts/install-deps.sh
scripts/build.sh build
exec "build/bin/$PROGRAM"
