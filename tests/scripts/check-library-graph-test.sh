#!/usr/bin/env bash
# scripts/check-library-graph.sh on small made-up trees (a clean one, a cycle, a library named
# twice, an entry reached anyway; includes down, up (also in <...> and from an inline part),
# sideways, of a header or inline part in no library) and on
# this checkout's SRC, as it is and with an upward include planted: its verdict, the line that
# names the fault, and the order it prints (each library after everything it links).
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
# [| source files: path under SRC=text, separated by ';']
while IFS='|' read -r name a b want expect sources; do
  rm -rf "$WORK/tree"
  mkdir -p "$WORK/tree/SRC/A" "$WORK/tree/SRC/B"
  printf '%b\n' "$a" >"$WORK/tree/SRC/A/CMakeLists.txt"
  printf '%b\n' "$b" >"$WORK/tree/SRC/B/CMakeLists.txt"
  IFS=';' read -ra files <<<"$sources"
  for entry in ${files[@]+"${files[@]}"}; do
    mkdir -p "$(dirname "$WORK/tree/SRC/${entry%%=*}")"
    printf '%b\n' "${entry#*=}" >"$WORK/tree/SRC/${entry%%=*}"
  done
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
include down|p3_library(p3_a FILES A.cpp Only.h)|p3_library(p3_b FILES B.cpp LIBS p3_a)|0|   1 B/p3_b                       A/p3_a|A/A.h=;A/Only.h=;A/A.cpp=#include "A/A.h"\n#include <vector>\n#include "gtest.h";B/B.h=#include "A/Only.h";B/B.cpp=#include "B.h"\n#include "A/A.h"
include up|p3_library(p3_a FILES A.cpp)|p3_library(p3_b FILES B.cpp LIBS p3_a)|1|SRC/A/A.cpp:2 (p3_a) includes B/B.h of p3_b, which p3_a neither is nor links|A/A.h=;A/A.cpp=#include "A/A.h"\n#include "B/B.h";B/B.h=;B/B.cpp=
include up from a header|p3_library(p3_a FILES A.cpp)|p3_library(p3_b FILES B.cpp LIBS p3_a)|1|SRC/A/A.h:1 (p3_a) includes B/B.h of p3_b|A/A.h=#include "B/B.h";A/A.cpp=;B/B.h=;B/B.cpp=
include sideways|p3_library(p3_a FILES A.cpp)\np3_library(p3_a2 FILES A2.cpp)|p3_library(p3_b FILES B.cpp LIBS p3_a p3_a2)|1|SRC/A/A2.cpp:1 (p3_a2) includes A/A.h of p3_a, which p3_a2 neither is nor links|A/A.h=;A/A.cpp=;A/A2.cpp=#include "A/A.h";B/B.cpp=
include in a comment|p3_library(p3_a FILES A.cpp)|p3_library(p3_b FILES B.cpp LIBS p3_a)|0|every include is of a library linked|A/A.cpp=// #include "B/B.h";B/B.h=;B/B.cpp=
include up with angle brackets|p3_library(p3_a FILES A.cpp)|p3_library(p3_b FILES B.cpp LIBS p3_a)|1|SRC/A/A.cpp:2 (p3_a) includes B/B.h of p3_b, which p3_a neither is nor links|A/A.h=;A/A.cpp=#include <vector>\n#include <B/B.h>;B/B.h=;B/B.cpp=
include up from an inline part|p3_library(p3_a FILES A.cpp)|p3_library(p3_b FILES B.cpp LIBS p3_a)|1|SRC/A/A.inl:1 (p3_a) includes B/B.h of p3_b|A/A.h=#include "A/A.inl";A/A.inl=#include "B/B.h";A/A.cpp=;B/B.h=;B/B.cpp=
inline part in no library|p3_library(p3_a FILES A.cpp)|p3_library(p3_b FILES B.cpp LIBS p3_a)|1|SRC/A/Loose.inl belongs to no library|A/A.cpp=;A/Loose.inl=;B/B.cpp=
header in no library|p3_library(p3_a FILES A.cpp)|p3_library(p3_b FILES B.cpp LIBS p3_a)|1|SRC/A/Loose.h belongs to no library|A/A.cpp=#include "A/Loose.h";A/Loose.h=;B/B.cpp=
CASES

# This checkout: nothing named twice, no cycle, no include outside what a library links, the
# order printed lowest first, and the exceptions named.
if "$CHECK" "$SOURCE" >"$WORK/out" 2>&1; then
  order_ok "$WORK/out" || fail "the checkout's libraries are printed out of order"
  grep -q '^  *0 p3_confitem' "$WORK/out" || { cat "$WORK/out"; fail "the checkout's graph does not start at p3_confitem"; }
  grep -q '^check-library-graph: include exceptions (a library counted as another): p3_dataio_fallback as p3_dataio' "$WORK/out" ||
    { cat "$WORK/out"; fail "the checkout's include exceptions are not printed"; }
else
  cat "$WORK/out"
  fail "the checkout's library graph fails the check"
fi

# The checkout with upward includes planted where they used to be: the scripts reading the drawn
# snapshot's class, the manipulator the scene object's; and two the check once missed, one in
# angle brackets and one in an inline part. Each is named with its line.
rm -rf "$WORK/copy"
mkdir -p "$WORK/copy"
cp -r "$SOURCE/SRC" "$WORK/copy/SRC"
printf '#include "PDATA/SnapData.h"\n' >>"$WORK/copy/SRC/LUA/LuaReadSnapData.cpp"
printf '#include "SCENE/SceneObj.h"\n' >>"$WORK/copy/SRC/VIEW/MoveItem.cpp"
# The same written with angle brackets, and in an inline part of a header.
printf '#include <VIEW/MainGLCanvas.h>\n' >>"$WORK/copy/SRC/PARAM/Parameters.cpp"
printf '#include "FILTER/FilterCtrl.h"\n' >"$WORK/copy/SRC/DRAW/Sphere.inl"
got=0
"$CHECK" "$WORK/copy" >"$WORK/out" 2>&1 || got=$?
[ "$got" = 1 ] || { cat "$WORK/out"; fail "planted upward includes: exit $got, expected 1"; }
for expect in "(p3_lua) includes PDATA/SnapData.h of p3_pdata, which p3_lua neither is nor links" \
              "(p3_view_tools) includes SCENE/SceneObj.h of p3_scene, which p3_view_tools neither is nor links" \
              "SRC/PARAM/Parameters.cpp:" \
              "(p3_param) includes VIEW/MainGLCanvas.h of p3_view, which p3_param neither is nor links" \
              "SRC/DRAW/Sphere.inl:1 (p3_draw) includes FILTER/FilterCtrl.h of p3_filter, which p3_draw neither is nor links"; do
  grep -qF -- "$expect" "$WORK/out" || { cat "$WORK/out"; fail "planted upward includes: no line with '$expect'"; }
done

[ "$failures" = 0 ] && echo "check-library-graph-test: all cases passed"
exit "$failures"
