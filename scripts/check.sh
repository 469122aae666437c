#!/usr/bin/env bash
# The full check: installs what is needed, builds everything, runs every test,
# then the unit and tool tests under AddressSanitizer, the programs' window tests of the label
# gui-asan under AddressSanitizer, the unit and tool tests under ThreadSanitizer, and the
# threaded start-up and shutdown and the next frame's preparation against panel edits (in the
# real main window) under ThreadSanitizer.
# The sanitizer runs keep the whole check within its time budget: each one starts only while
# the check has used less than P3_SANITIZE_BUDGET seconds (default 900), so a slow machine
# still finishes in time; what is skipped is said at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
START=$(date +%s)
BUDGET=${P3_SANITIZE_BUDGET:-900}
# A full check needs about 6 GB of disk at its peak; say what there is, so a full disk is
# recognised as such when a compiler fails to write its output.
echo "check: free disk here: $(df -h . | awk 'NR==2 {print $4}')"
# A step that fails before the tests still gives the closing line.
before_tests() {
  local status=0
  "$@" || status=$?
  [ "$status" -eq 0 ] && return 0
  echo "check took $(( $(date +%s) - START )) s"
  echo "check: 0 passed, 1 failed; $* failed (exit ${status}), so no test was run"
  exit 1
}
before_tests scripts/install-deps.sh
before_tests scripts/build.sh build
# A failed plain run still ends with a closing line: the sanitizer runs are then not started.
plain=0
scripts/test.sh build 2>&1 | tee build/test-output.log || plain=$?
# The main run's totals. ctest cut off by the time limit, an X server that did not start or no
# tests found leave none: that run counts as failed, and the closing line still comes.
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' build/test-output.log | tail -1 || true)
passed=0
failed=1
if [ -n "$summary" ]; then
  failed=$(echo "$summary" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+)/\1/')
  total=$(echo "$summary" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+)/\2/')
  passed=$((total - failed))
fi
ALL_KINDS="address gui-address thread startup"
# The tests ctest lists as failed at the end of its run ("  12 - Suite.Case (Failed)"), as
# "Suite.Case (Failed), ...": the reader of the closing lines sees which test stopped the
# sanitizer runs without opening the log.
failed_names() {
  sed -n '/^The following tests FAILED:/,$p' "$1" \
    | sed -nE 's/^[[:space:]]+[0-9]+ - (.+) \(([^)]*)\)[[:space:]]*$/\1 (\2)/p' \
    | awk '!seen[$0]++ { if (n < 10) out = out (n ? ", " : "") $0; n++ }
           END { if (n > 10) out = out ", and " (n - 10) " more"; if (n) print out }'
}
if [ "$plain" -ne 0 ] || [ -z "$summary" ] || [ "$failed" -ne 0 ]; then
  echo "check took $(( $(date +%s) - START )) s"
  named=$(failed_names build/test-output.log || true)
  if [ -n "$named" ]; then
    echo "check: failed tests: ${named}"
  else
    echo "check: failed tests: none named by ctest (see build/test-output.log)"
  fi
  if [ -n "$summary" ]; then
    why="the plain tests failed (exit ${plain})"
  else
    why="the plain test run ended without its totals (exit ${plain})"
  fi
  echo "check: ${passed} passed, ${failed} failed; ${why}, so the sanitizer runs (${ALL_KINDS}) were NOT started"
  exit 1
fi
ran_ok=()
ran_failed=()
skipped=()
for kind in $ALL_KINDS; do
  used=$(( $(date +%s) - START ))
  if [ "$used" -lt "$BUDGET" ]; then
    # A failed sanitizer run is named in the closing line; the others still run.
    status=0
    if [ "$kind" = startup ]; then
      scripts/tsan-startup.sh || status=$?  # threaded start-up, shutdown and frame preparation under TSan
    else
      scripts/sanitize.sh "$kind" || status=$?
    fi
    if [ "$status" -eq 0 ]; then ran_ok+=("$kind"); else ran_failed+=("$kind"); fi
    # The sanitizer builds are not used after their run; removing them keeps the peak disk use
    # to the main build plus one sanitizer build (P3_KEEP_BUILDS=1 keeps them for debugging).
    if [ "${P3_KEEP_BUILDS:-0}" != 1 ]; then
      case "$kind" in
        address) rm -rf build-asan ;;
        gui-address) rm -rf build-asan-gui ;;
        thread) rm -rf build-tsan ;;
        startup) rm -rf build-tsan-app ;;
      esac
    fi
  else
    skipped+=("$kind")
  fi
done
echo "check took $(( $(date +%s) - START )) s"
# One closing line, last: the plain tests' counts, then every sanitizer run as passed, failed
# or skipped, so a skip is never mistaken for a pass and a failed run never for a failed test.
names() { if [ $# -eq 0 ]; then echo none; else echo "$*"; fi; }
line="check: ${passed} passed, ${failed} failed; sanitizer runs passed: $(names ${ran_ok[@]+"${ran_ok[@]}"})"
line+=", failed: $(names ${ran_failed[@]+"${ran_failed[@]}"}), skipped: $(names ${skipped[@]+"${skipped[@]}"})"
if [ ${#skipped[@]} -gt 0 ]; then
  by_hand=()
  for kind in "${skipped[@]}"; do
    if [ "$kind" = startup ]; then by_hand+=("scripts/tsan-startup.sh"); else by_hand+=("scripts/sanitize.sh $kind"); fi
  done
  hint=$(printf '%s; ' "${by_hand[@]}")
  line+=" (SKIPPED to stay within ${BUDGET} s; run by hand: ${hint%; })"
fi
echo "$line"
if [ ${#ran_failed[@]} -gt 0 ]; then exit 1; fi
