#!/usr/bin/env bash
# scripts/check-command-ids.sh passes on this checkout's SRC, and on a small tree beside it it
# fails for each way a request can lose its name (a bare number in a call, in a comment, a
# private kRequest copy, an alias of a header name) and passes when the call uses the name.
# Usage: check-command-ids-test.sh SOURCE_DIR   (registered in CTest by tests/scripts/CMakeLists.txt)
set -euo pipefail
SOURCE=$(cd "${1:?usage: check-command-ids-test.sh SOURCE_DIR}" && pwd)
CHECK=$SOURCE/scripts/check-command-ids.sh
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

"$CHECK" "$SOURCE" >"$WORK/out" || { cat "$WORK/out"; fail "the checkout's SRC holds a bare command id"; }

mkdir -p "$WORK/tree/SRC/BASE" "$WORK/tree/SRC/PARAM"
cp "$SOURCE/SRC/BASE/MenuCommandId.h" "$WORK/tree/SRC/BASE/"
# case name | file text | verdict the check must give (0 passes, 1 fails)
while IFS='|' read -r name text want; do
  printf '%b\n' "$text" >"$WORK/tree/SRC/PARAM/Case.cpp"
  got=0
  "$CHECK" "$WORK/tree" >"$WORK/out" 2>&1 || got=$?
  [ "$got" = "$want" ] || { cat "$WORK/out"; fail "$name: exit $got, expected $want"; }
  if [ "$want" = 1 ] && ! grep -q 'SRC/PARAM/Case.cpp' "$WORK/out"; then
    fail "$name: the failing line is not named"
  fi
done <<'CASES'
named call|SendMenuEventToTop(this, MenuCommandId::RedrawViews);\nint size = 4096;|0
bare call|SendMenuEventToTop(this, 6032);|1
bare standard id|Append(5006, "Quit");|1
bare id in a comment|// asks for a time-line refresh (6034)|1
private copy|constexpr int kRequestLogLine = MenuCommandId::LogLine;|1
aliased name|constexpr int kRedraw = MenuCommandId::RedrawViews;|1
CASES

[ "$failures" = 0 ] && echo "check-command-ids-test: all cases passed"
exit "$failures"
