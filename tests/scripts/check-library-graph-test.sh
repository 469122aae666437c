#!/usr/bin/env bash
# scripts/check-library-graph.sh on small made-up trees (a clean one, a cycle, a library named
# twice, an entry reached anyway) and on this checkout's SRC: its verdict, the line that names
# the fault, and the order it prints (each library after everything it links).
# Usage: check-library-graph-test.sh SOURCE_DIR   (registered in CTest by tests/scripts/CMakeLists.txt)
set -euo pipefail
SOURCE=$(cd "${1:?usage: check-library-graph-test.sh SOURCE_DIR}" && pwd)
CHECK=$SOURCE/scripts/check-library-graph.sh
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# The printed order: every library's line comes after the lines of the libraries it links.
order_ok() {
  python3 - "$1" <<'PY'
import re, sys
seen, bad = set(), []
for line in open(sys.argv[1]):
    m = re.match(r"\s+\d+ (\S+)\s*(.*)", line)
    if not m:
        continue
    bad += ["%s before %s" % (m.group(1), w) for w in m.group(2).split() if w not in seen]
    seen.add(m.group(1))
if bad:
    print("\n".join(bad))
sys.exit(1 if bad or not seen else 0)
PY
}

# case name | SRC/A/CMakeLists.txt | SRC/B/CMakeLists.txt | exit the check must give | a line its output must hold
while IFS='|' read -r name a b want expect; do
  rm -rf "$WORK/tree"
  mkdir -p "$WORK/tree/SRC/A" "$WORK/tree/SRC/B"
  printf '%b\n' "$a" >"$WORK/tree/SRC/A/CMakeLists.txt"
  printf '%b\n' "$b" >"$WORK/tree/SRC/B/CMakeLists.txt"
  got=0
  "$CHECK" "$WORK/tree" >"$WORK/out" 2>&1 || got=$?
  [ "$got" = "$want" ] || { cat "$WORK/out"; fail "$name: exit $got, expected $want"; }
  grep -qF -- "$expect" "$WORK/out" || { cat "$WORK/out"; fail "$name: no line with '$expect'"; }
  if [ "$want" = 0 ]; then order_ok "$WORK/out" || fail "$name: a library printed before what it links"; fi
done <<'CASES'
clean|p3_library(p3_a FILES A.cpp)\np3_library(p3_a_gui GUI FILES\n  AGUI.cpp # LIBS p3_b in a comment\n  LIBS p3_a OpenGL::GL\n)|p3_library(p3_b FILES B.cpp LIBS p3_a_gui)\nadd_library(p3_b_obj OBJECT BObj.cpp)\ntarget_link_libraries(p3_b_obj PUBLIC p3_b)|0|   3 p3_b_obj             p3_b
cycle|p3_library(p3_a FILES A.cpp LIBS p3_b)|p3_library(p3_b FILES B.cpp LIBS p3_c)\np3_library(p3_c FILES C.cpp LIBS p3_a)|1|cycle among p3_a p3_b p3_c; its edges: p3_a -> p3_b, p3_b -> p3_c, p3_c -> p3_a
cycle through an added link|p3_library(p3_a FILES A.cpp)|p3_library(p3_b FILES B.cpp LIBS p3_a)\ntarget_link_libraries(p3_a PUBLIC p3_b)|1|cycle among p3_a p3_b
named twice|p3_library(p3_a FILES A.cpp)|p3_library(p3_b FILES B.cpp LIBS p3_a OpenGL::GL p3_a)|1|p3_b names p3_a twice (SRC/B/CMakeLists.txt)
named again by an added link|p3_library(p3_a FILES A.cpp)|p3_library(p3_b FILES B.cpp LIBS p3_a)\ntarget_link_libraries(p3_b PUBLIC p3_a)|1|p3_b names p3_a twice
reached anyway|p3_library(p3_a FILES A.cpp)\np3_library(p3_a2 FILES A2.cpp LIBS p3_a)|p3_library(p3_b FILES B.cpp LIBS p3_a p3_a2)|0|warning: p3_b names p3_a, which p3_a2 links anyway (SRC/B/CMakeLists.txt)
CASES

# This checkout: nothing named twice, no cycle, and the order printed lowest first.
if "$CHECK" "$SOURCE" >"$WORK/out" 2>&1; then
  order_ok "$WORK/out" || fail "the checkout's libraries are printed out of order"
  grep -q '^  *0 p3_confitem' "$WORK/out" || { cat "$WORK/out"; fail "the checkout's graph does not start at p3_confitem"; }
else
  cat "$WORK/out"
  fail "the checkout's library graph fails the check"
fi

[ "$failures" = 0 ] && echo "check-library-graph-test: all cases passed"
exit "$failures"
