#!/usr/bin/env bash
# scripts/check-picture-waits.sh passes on this checkout's tests, and on a small tree beside it it
# fails for each way a test can read a picture it did not wait for (a view read directly, an eye
# buffer or a screenshot with no wait before it, glReadPixels on a view) and passes when the read
# goes through the shared wait.
# Usage: check-picture-waits-test.sh SOURCE_DIR   (registered in CTest by tests/scripts/CMakeLists.txt)
set -euo pipefail
SOURCE=$(cd "${1:?usage: check-picture-waits-test.sh SOURCE_DIR}" && pwd)
CHECK=$SOURCE/scripts/check-picture-waits.sh
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

"$CHECK" "$SOURCE" >"$WORK/out" || { cat "$WORK/out"; fail "the checkout's tests read a picture without its wait"; }

mkdir -p "$WORK/tree/tests/common" "$WORK/tree/tests/APP"
cp "$SOURCE/tests/common/PaintWait.h" "$WORK/tree/tests/common/"
# case name | file text | verdict the check must give (0 passes, 1 fails)
while IFS='|' read -r name text want; do
  printf '%b\n' "$text" >"$WORK/tree/tests/APP/Case.cpp"
  got=0
  "$CHECK" "$WORK/tree" >"$WORK/out" 2>&1 || got=$?
  [ "$got" = "$want" ] || { cat "$WORK/out"; fail "$name: exit $got, expected $want"; }
  if [ "$want" = 1 ] && ! grep -q 'tests/APP/Case.cpp' "$WORK/out"; then
    fail "$name: the failing line is not named"
  fi
done <<'CASES'
shared wait|ASSERT_TRUE(PaintAndRead(v, [&] { Pump(); }, rgb, w, h));|0
read after a wait|ASSERT_TRUE(PaintAndWait(v, pump));\nEXPECT_TRUE(v->IsDrawingOffscreen());\nASSERT_TRUE(ReadLastPaint(v, rgb, w, h));|0
read after the test's own paint|v->GLDrawMain();\nglGetDoublev(GL_MODELVIEW_MATRIX, model);\nreturn ReadLastPaint(v, rgb, w, h);|0
direct read after passes|v->RefreshEX(true);\nPump();\nASSERT_TRUE(v->ReadPixels(rgb, w, h));|1
direct read of a named view|EXPECT_TRUE(View0()->ReadPixels(gl, p.w, p.h));|1
last paint with no wait|v->RefreshEX(true);\nPump();\nASSERT_TRUE(ReadLastPaint(v, rgb, w, h));|1
eye buffer with no wait|v->RefreshEX(true);\nPump();\nauto px = ReadEyeBuffer(v, side);|1
eye buffer after a wait|ASSERT_TRUE(PaintAndWait(v, pump));\nauto px = ReadEyeBuffer(v, side);|0
screenshot with no wait|Pump();\nXImage* shot = XGetImage(d, root, 0, 0, 8, 8, AllPlanes, ZPixmap);|1
screenshot with a named wait|// picture-wait: Update() drew it and XSync waited for the server\nXImage* shot = XGetImage(d, root, 0, 0, 8, 8, AllPlanes, ZPixmap);|0
glReadPixels on a view|MainGLCanvas_cls* v = View0();\nv->Refresh();\nglReadPixels(0, 0, 8, 8, GL_RGB, GL_UNSIGNED_BYTE, px);|1
glReadPixels on its own context|GLTestContext gl(64, 64);\nglClear(GL_COLOR_BUFFER_BIT);\nglReadPixels(0, 0, 8, 8, GL_RGB, GL_UNSIGNED_BYTE, px);|0
CASES

[ "$failures" = 0 ] && echo "check-picture-waits-test: all cases passed"
exit "$failures"
