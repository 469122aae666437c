#!/usr/bin/python3
# Draws the run-time textures under Texture/: ParticleA.png, the default particle sprite of the
# billboard drawers (white, with a soft round alpha falloff).
# Usage: /usr/bin/python3 scripts/make-textures.py [output-dir]   (needs python3-pil)
import math
import os
import sys

from PIL import Image

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Texture")
os.makedirs(out, exist_ok=True)
size = 128
img = Image.new("RGBA", (size, size))
px = img.load()
c = (size - 1) / 2.0
for y in range(size):
    for x in range(size):
        r = math.hypot(x - c, y - c) / (size / 2.0)
        a = 0.0 if r >= 1.0 else math.exp(-4.5 * r * r) * (1.0 - r ** 8)
        px[x, y] = (255, 255, 255, int(round(255 * a)))
img.save(os.path.join(out, "ParticleA.png"))

# Resource/Checkerboard.png: one 16 x 16 repeat of the grey checkerboard the views tile behind a
# transparent-background picture (8-pixel squares, light grey in the lower left).
res = os.path.join(os.path.dirname(out), "Resource") if len(sys.argv) <= 1 else out
board = Image.new("RGB", (16, 16))
bp = board.load()
for y in range(16):
    for x in range(16):
        # Image rows run top first; GL's rows bottom first: row 15 here is GL row 0.
        light = ((x // 8) + ((15 - y) // 8)) % 2 == 0
        bp[x, y] = (153, 153, 153) if light else (102, 102, 102)
board.save(os.path.join(res, "Checkerboard.png"))
