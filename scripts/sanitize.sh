#!/usr/bin/env bash
# Builds the unit and tool tests with AddressSanitizer+UBSan and with ThreadSanitizer
# (build-asan/, build-tsan/) and runs them. GUI programs are left out of these builds.
# Usage: scripts/sanitize.sh [address|thread]...
set -euo pipefail
cd "$(dirname "$0")/.."
KINDS=("$@")
[ ${#KINDS[@]} -eq 0 ] && KINDS=(address thread)
for kind in "${KINDS[@]}"; do
  case "$kind" in
    address) dir=build-asan ;;
    thread) dir=build-tsan ;;
    *) echo "unknown sanitizer $kind" >&2; exit 2 ;;
  esac
  scripts/build.sh "$dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DP3_SANITIZE="$kind" \
    -DP3_BUILD_PROGRAMS=OFF -DP3_BUILD_BENCH=OFF
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir "$dir" -j "$(nproc)" --output-on-failure --timeout 300 -L 'unit|tool'
done
