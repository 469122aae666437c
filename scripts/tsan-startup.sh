#!/usr/bin/env bash
# Builds the shell's test program with ThreadSanitizer (build-tsan-app/, programs included)
# and runs the threaded start-up and shutdown of the main object without windows.
# Usage: scripts/tsan-startup.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build-tsan-app -DCMAKE_BUILD_TYPE=RelWithDebInfo -DP3_SANITIZE=thread \
  -DP3_BUILD_BENCH=OFF >/dev/null
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  build-tsan-app/tests/APP/test_app --gtest_filter='MainNoWindow.*:Registry.*'
