#!/usr/bin/env bash
# Fails when a test reads a view's or a window's pixels without waiting for the paint it reads.
# A view's picture is read through tests/common/PaintWait.h (PaintAndRead, or ReadLastPaint after
# PaintAndWait, WaitForPaints, paintwait::Until or a paint the test makes itself with GLDrawMain);
# an eye buffer (ReadEyeBuffer) and a window's screenshot (XGetImage, wxScreenDC, wxClientDC,
# import -window) follow one of those waits or a comment
# "picture-wait: <the event waited for>" within the lines before them; glReadPixels belongs to
# tests that draw into a context or buffer of their own (GLTestContext, TestFBO) and read it at once.
# Usage: scripts/check-picture-waits.sh [SOURCE_DIR]   (default: this checkout)
set -euo pipefail
ROOT=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$ROOT"
[ -d tests ] || { echo "check-picture-waits: no tests folder in $ROOT"; exit 1; }
# How far before a read its wait may stand (a helper's few lines, a comment block).
WINDOW=15
HELPER=tests/common/PaintWait.h
mapfile -t files < <(find tests -name '*.cpp' -o -name '*.h' | sort)
[ ${#files[@]} -gt 0 ] || { echo "check-picture-waits: no test sources under $ROOT/tests"; exit 1; }
status=0
report() {
  local title=$1 hits=$2
  [ -z "$hits" ] && return 0
  echo "check-picture-waits: $title:"
  echo "$hits"
  status=1
}
# A view's back buffer read directly: only the helper does that.
report "a view's pixels read without $HELPER (use PaintAndRead, or ReadLastPaint after a wait)" \
  "$(grep -HnE '(^|[^A-Za-z0-9_])ReadPixels[[:space:]]*\(' "${files[@]}" | grep -vE "^$HELPER:|bool ReadPixels" || true)"
# Reads that must follow a wait (or a named one) in the lines before them.
report "a picture read with no wait in the $WINDOW lines before it (PaintAndWait, WaitForPaints, GLDrawMain, or a 'picture-wait:' comment)" \
  "$(awk -v window="$WINDOW" -v helper="$HELPER" '
      FNR == 1 { delete seen }
      { seen[FNR] = $0 }
      FILENAME == helper || FILENAME == "tests/common/EyeBuffer.h" { next }
      /(ReadLastPaint|ReadEye(Buffer)?|XGetImage)[[:space:]]*\(|wxScreenDC|wxClientDC|import -window/ {
        if ($0 ~ /^[[:space:]]*(\/\/|\*)/ || $0 ~ /^inline .*ReadEyeBuffer/) next
        ok = 0
        for (k = FNR - window; k <= FNR; ++k)
          if (k > 0 && seen[k] ~ /PaintAndWait|WaitForPaints|PaintAndRead|paintwait::Until|GLDrawMain\(|picture-wait:/) ok = 1
        if (!ok) print FILENAME ":" FNR ":" $0
      }' "${files[@]}")"
# glReadPixels: only in a test that draws into its own context or buffer.
own=()
for f in "${files[@]}"; do
  grep -q 'glReadPixels' "$f" || continue
  [ "$f" = tests/common/EyeBuffer.h ] && continue
  if ! grep -qE 'GLTestContext|TestFBO|FBO_cls' "$f" || grep -qE 'MainGLCanvas_cls|GetCanvas\(' "$f"; then
    own+=("$f")
  fi
done
if [ ${#own[@]} -gt 0 ]; then
  report "glReadPixels in a test that does not draw into a context or buffer of its own (read a view through $HELPER)" \
    "$(grep -HnE 'glReadPixels' "${own[@]}" | grep -v 'picture-wait:' || true)"
fi
[ "$status" = 0 ] && echo "check-picture-waits: every picture a test reads comes after the paint it waited for"
exit "$status"
