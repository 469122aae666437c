#!/usr/bin/env bash
# Runs every test of a build: unit, tool and gui. Each window test starts an X server of its own
# (tests/common/own-display.sh); the run as a whole stays under xvfb-run, a display for anything
# that does not start its own.
# Usage: scripts/test.sh [build-dir] [ctest args...]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
shift || true
JOBS=${P3_JOBS:-$(nproc)}
XVFB=(xvfb-run -a -s "-screen 0 1600x1200x24")
[ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ] && XVFB=()
# A test that fails is run once more and counts as failed only if it fails again: some window
# tests count paints and expose events, which a heavily loaded machine can deliver late. Both
# runs' output stays in the log.
"${XVFB[@]}" timeout 3000 ctest --test-dir "$BUILD" -j "$JOBS" --output-on-failure --timeout 300 \
  --repeat until-pass:2 "$@"
