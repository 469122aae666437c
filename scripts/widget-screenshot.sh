#!/usr/bin/env bash
# Takes a screenshot of the generic input dialog with every item type under Xvfb
# (from the widget GUI test) and a zoomed contact sheet of the icon sheets.
# Usage: scripts/widget-screenshot.sh [build-dir] [out-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
OUT=${2:-$BUILD/screenshots}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
P3_WIDGET_SCREENSHOT="$OUT/input-dialog.png" xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$BUILD/tests/WIDGET/test_widget" --gtest_filter='GuiWidget.PanelOfEveryItemType*'
/usr/bin/python3 - "$OUT/icon-sheets.png" <<'PY'
import os, sys
from PIL import Image
names = sorted(os.listdir("ICONS"))
ims = [Image.open("ICONS/" + n).convert("RGBA") for n in names]
Z = 3
w = max(i.width for i in ims) * Z + 10
h = sum(i.height * Z + 6 for i in ims)
out = Image.new("RGBA", (w, h), (255, 255, 255, 255))
y = 0
for im in ims:
    out.alpha_composite(im.resize((im.width * Z, im.height * Z), Image.NEAREST), (5, y))
    y += im.height * Z + 6
out.save(sys.argv[1])
PY
echo "$OUT/input-dialog.png $OUT/icon-sheets.png"
