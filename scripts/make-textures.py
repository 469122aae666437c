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

# Texture/Star.png: the BG filter's star sprite, a bright core with a soft halo and faint rays
# along the axes, on a 64 x 64 white square whose alpha carries the shape.
star = Image.new("RGBA", (64, 64))
sp = star.load()
c = 31.5
for y in range(64):
    for x in range(64):
        dx, dy = (x - c) / 32.0, (y - c) / 32.0
        r = math.hypot(dx, dy)
        core = math.exp(-40.0 * r * r)
        halo = 0.35 * math.exp(-6.0 * r * r)
        rays = 0.25 * (math.exp(-300.0 * dx * dx) + math.exp(-300.0 * dy * dy)) * max(0.0, 1.0 - r)
        a = 0.0 if r >= 1.0 else min(1.0, core + halo + rays) * (1.0 - r ** 6)
        sp[x, y] = (255, 255, 255, int(round(255 * a)))
star.save(os.path.join(out, "Star.png"))

# Resource/White.png: one white pixel, the texture of untextured drawings in textured passes.
Image.new("RGBA", (1, 1), (255, 255, 255, 255)).save(os.path.join(res, "White.png"))

# Resource/DefaultMask.png: the default stencil mask of composed pictures, white everywhere (no
# part masked away) on 16 x 16.
Image.new("RGBA", (16, 16), (255, 255, 255, 255)).save(os.path.join(res, "DefaultMask.png"))
