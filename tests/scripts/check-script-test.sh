#!/usr/bin/env bash
# Runs scripts/check.sh in a temporary copy of the scripts with stand-in steps and tools: the
# closing line comes last and alone whatever the plain run and the sanitizer runs did (no totals,
# failed tests, a failed and a skipped sanitizer run), and P3_JOBS reaches every build and ctest
# call of the real build, test and sanitizer scripts. The check's clock is a stand-in too, so a
# busy machine skips nothing here.
# Usage: check-script-test.sh SOURCE_DIR   (registered in CTest by tests/scripts/CMakeLists.txt)
set -euo pipefail
SOURCE=$(cd "${1:?usage: check-script-test.sh SOURCE_DIR}" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Tools on PATH ahead of the real ones. date +%s reads the stand-in clock; nproc names more cores
# than any machine here, so a call that ignores P3_JOBS shows.
TOOLS=$WORK/tools
mkdir -p "$TOOLS"
cat >"$TOOLS/date" <<'STUB'
#!/usr/bin/env bash
if [ "${1:-}" = +%s ]; then cat "$STUB_CLOCK"; else exec /bin/date "$@"; fi
STUB
cat >"$TOOLS/nproc" <<'STUB'
#!/usr/bin/env bash
echo 64
STUB
# cmake makes the build folder it configures; cmake --build and ctest record the jobs they were
# given; ctest ends with its totals.
cat >"$TOOLS/cmake" <<'STUB'
#!/usr/bin/env bash
jobs=none build=0
while [ $# -gt 0 ]; do
  case "$1" in --build) build=1 ;; -j) jobs=$2; shift ;; -B) mkdir -p "$2"; shift ;; esac
  shift
done
[ "$build" = 1 ] && echo "build jobs=$jobs" >>"$STUB_LOG"
exit 0
STUB
cat >"$TOOLS/ctest" <<'STUB'
#!/usr/bin/env bash
jobs=none
while [ $# -gt 0 ]; do
  case "$1" in -j) jobs=$2; shift ;; esac
  shift
done
echo "ctest jobs=$jobs" >>"$STUB_LOG"
echo "100% tests passed, 0 tests failed out of 3"
STUB
cat >"$TOOLS/xvfb-run" <<'STUB'
#!/usr/bin/env bash
while [ $# -gt 0 ]; do
  case "$1" in -a) shift ;; -s) shift 2 ;; *) break ;; esac
done
exec "$@"
STUB
chmod +x "$TOOLS"/*

# A copy of the repository's scripts; the steps named in STEPS are replaced by stand-ins that
# act as STUB_TEST (the plain run's output and exit code), STUB_FAIL (sanitizer runs that fail)
# and STUB_LATE (the run after which the clock is past the budget) say.
copy() {
  local dir=$1
  shift
  mkdir -p "$dir/scripts" "$dir/tests/common"
  cp "$SOURCE"/scripts/*.sh "$dir/scripts/"
  printf '#!/usr/bin/env bash\nexit 0\n' >"$dir/scripts/install-deps.sh"
  printf '#!/usr/bin/env bash\necho "own-display $*" >>"$STUB_LOG"\n' >"$dir/tests/common/own-display.sh"
  for step in "$@"; do
    case "$step" in
      build) printf '#!/usr/bin/env bash\ncd "$(dirname "$0")/.."\nmkdir -p "${1:-build}"\nexit "${STUB_BUILD_EXIT:-0}"\n' ;;
      test) printf '#!/usr/bin/env bash\nprintf "%%b" "$STUB_TEST_OUT"\nexit "$STUB_TEST_EXIT"\n' ;;
      sanitize|tsan-startup)
        printf '#!/usr/bin/env bash\nkind=${1:-startup}\necho "sanitizer $kind" >>"$STUB_LOG"\n'
        printf 'case " $STUB_LATE " in *" $kind "*) echo 5000 >"$STUB_CLOCK" ;; esac\n'
        printf 'case " $STUB_FAIL " in *" $kind "*) exit 1 ;; esac\nexit 0\n' ;;
    esac >"$dir/scripts/$step.sh"
  done
  chmod +x "$dir"/scripts/*.sh "$dir/tests/common/own-display.sh"
}

# run NAME: runs the copy's check; leaves its output in $WORK/NAME.out, its exit code in $code.
run() {
  local name=$1
  echo 1000 >"$WORK/clock"
  : >"$WORK/$name.log"
  code=0
  env PATH="$TOOLS:$PATH" STUB_CLOCK="$WORK/clock" STUB_LOG="$WORK/$name.log" \
    bash "$WORK/$name/scripts/check.sh" >"$WORK/$name.out" 2>&1 || code=$?
}

# Case table: name | plain run's output | its exit | failing runs | late run | check's exit (0/1)
# | the closing line | the line before it, where given. The build fails in the case named
# build-failed. No sanitizer run starts after a failed plain run.
TOTALS='100% tests passed, 0 tests failed out of 1221\n'
FAILED_LIST='99% tests passed, 2 tests failed out of 300\n\nThe following tests FAILED:\n\t 12 - GuiCameraConfig.EyeDistance (Failed)\n\t 307 - GuiView.Cases/Resize/0 (Timeout)\nErrors while running CTest\n'
while IFS='|' read -r name out texit sfail late want_exit want_line want_before; do
  [ -z "$name" ] && continue
  copy "$WORK/$name" build test sanitize tsan-startup
  build_exit=0
  [ "$name" = build-failed ] && build_exit=2
  STUB_BUILD_EXIT=$build_exit STUB_TEST_OUT=$out STUB_TEST_EXIT=$texit STUB_FAIL=$sfail STUB_LATE=$late P3_SANITIZE_BUDGET=900 \
    P3_JOBS= run "$name"
  output=$WORK/$name.out
  if [ "$want_exit" = 0 ] && [ "$code" -ne 0 ]; then fail "$name: exit $code, expected 0"; fi
  if [ "$want_exit" != 0 ] && [ "$code" -eq 0 ]; then fail "$name: exit 0, expected non-zero"; fi
  grep -qE '^check took [0-9]+ s$' "$output" || fail "$name: no 'check took' line"
  closing=$(grep -cE '^check: [0-9]+ passed, [0-9]+ failed' "$output" || true)
  [ "$closing" = 1 ] || fail "$name: $closing closing lines"
  last=$(tail -1 "$output")
  [ "$last" = "$want_line" ] || fail "$name: closing line
  got:      $last
  expected: $want_line"
  before=$(tail -2 "$output" | head -1)
  [ -z "$want_before" ] || [ "$before" = "$want_before" ] || fail "$name: line before the closing line
  got:      $before
  expected: $want_before"
  case "$want_line" in
    *"were NOT started"*) ! grep -q '^sanitizer ' "$WORK/$name.log" || fail "$name: a sanitizer run started after the plain run failed" ;;
  esac
done <<TABLE
build-failed|${TOTALS}|0|||1|check: 0 passed, 1 failed; scripts/build.sh build failed (exit 2), so no test was run
no-totals|ctest cut off\nTerminated\n|124|||1|check: 0 passed, 1 failed; the plain test run ended without its totals (exit 124), so the sanitizer runs (address gui-address thread startup) were NOT started
no-tests|No tests were found!!!\n|0|||1|check: 0 passed, 1 failed; the plain test run ended without its totals (exit 0), so the sanitizer runs (address gui-address thread startup) were NOT started
tests-failed|99% tests passed, 2 tests failed out of 300\n|8|||1|check: 298 passed, 2 failed; the plain tests failed (exit 8), so the sanitizer runs (address gui-address thread startup) were NOT started|check: failed tests: none named by ctest (see build/test-output.log)
tests-failed-named|${FAILED_LIST}|8|||1|check: 298 passed, 2 failed; the plain tests failed (exit 8), so the sanitizer runs (address gui-address thread startup) were NOT started|check: failed tests: GuiCameraConfig.EyeDistance (Failed), GuiView.Cases/Resize/0 (Timeout)
cut-off-after-failures|The following tests FAILED:\n\t 5 - GuiShell.Quit (Failed)\nTerminated\n|124|||1|check: 0 passed, 1 failed; the plain test run ended without its totals (exit 124), so the sanitizer runs (address gui-address thread startup) were NOT started|check: failed tests: GuiShell.Quit (Failed)
all-passed|${TOTALS}|0|||0|check: 1221 passed, 0 failed; sanitizer runs passed: address gui-address thread startup, failed: none, skipped: none
one-skipped|${TOTALS}|0||thread|0|check: 1221 passed, 0 failed; sanitizer runs passed: address gui-address thread, failed: none, skipped: startup (SKIPPED to stay within 900 s; run by hand: scripts/tsan-startup.sh)
failed-and-skipped|${TOTALS}|0|thread|thread|1|check: 1221 passed, 0 failed; sanitizer runs passed: address gui-address, failed: thread, skipped: startup (SKIPPED to stay within 900 s; run by hand: scripts/tsan-startup.sh)
two-failed|${TOTALS}|0|address startup||1|check: 1221 passed, 0 failed; sanitizer runs passed: gui-address thread, failed: address startup, skipped: none
TABLE

# P3_JOBS=2 through the real build, test, sanitizer and start-up scripts: only the outside tools
# and the programs the start-up run starts are stand-ins.
copy "$WORK/jobs"
for program in build-tsan-app/tests/APP/test_app build-tsan-app/tests/FILTER/test_filter; do
  mkdir -p "$WORK/jobs/$(dirname "$program")"
  printf '#!/usr/bin/env bash\nexit 0\n' >"$WORK/jobs/$program"
  chmod +x "$WORK/jobs/$program"
done
P3_JOBS=2 P3_SANITIZE_BUDGET=900 run jobs
[ "$code" -eq 0 ] || { fail "jobs: exit $code"; cat "$WORK/jobs.out"; }
# The main build, three sanitizer builds and the start-up build; the plain run and three
# sanitizer runs.
builds=$(grep -c '^build ' "$WORK/jobs.log" || true)
ctests=$(grep -c '^ctest ' "$WORK/jobs.log" || true)
[ "$builds" = 5 ] || fail "jobs: $builds build calls, expected 5"
[ "$ctests" = 4 ] || fail "jobs: $ctests ctest calls, expected 4"
if grep -E '^(build|ctest) ' "$WORK/jobs.log" | grep -v 'jobs=2$'; then
  fail "jobs: calls above did not get P3_JOBS=2"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check-script failures"
  exit 1
fi
echo "check script: every case as expected"
