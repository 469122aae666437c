#!/usr/bin/env bash
# Builds the unit and tool tests with AddressSanitizer+UBSan and with ThreadSanitizer
# (build-asan/, build-tsan/) and runs them; "gui-address" builds the programs and the window
# tests with AddressSanitizer+UBSan (build-asan-gui/) and runs the window tests labelled gui-asan
# (P3_GUI_ASAN_ALL=1: every window test).
# Usage: scripts/sanitize.sh [address|thread|gui-address]...
# P3_JOBS=N limits the build and the test run to N jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
KINDS=("$@")
[ ${#KINDS[@]} -eq 0 ] && KINDS=(address thread)
for kind in "${KINDS[@]}"; do
  programs=OFF
  labels='unit|tool'
  case "$kind" in
    address) dir=build-asan; san=address ;;
    thread) dir=build-tsan; san=thread ;;
    gui-address)
      dir=build-asan-gui; san=address; programs=ON
      labels=gui-asan
      [ "${P3_GUI_ASAN_ALL:-0}" = 1 ] && labels=gui
      ;;
    *) echo "unknown sanitizer $kind" >&2; exit 2 ;;
  esac
  scripts/build.sh "$dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DP3_SANITIZE="$san" \
    -DP3_BUILD_PROGRAMS="$programs" -DP3_BUILD_BENCH=OFF
  # The window tests leave GTK's and Mesa's one-time allocations behind: leaks are checked by the
  # unit and tool runs only.
  leaks=1
  repeat=()
  if [ "$programs" = ON ]; then
    leaks=0
    # As in scripts/test.sh: a window test that counts paints may meet a loaded machine's delay.
    repeat=(--repeat until-pass:2)
  fi
  ASAN_OPTIONS=detect_leaks=$leaks:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir "$dir" -j "${P3_JOBS:-$(nproc)}" --output-on-failure --timeout 600 "${repeat[@]}" -L "$labels"
done
