#!/usr/bin/env python3
# Draws the time slider's current-time handles, ICONS/TimeSlider.png (15x18) and
# ICONS/TimeSliderSmall.png (9x11): a red pointer with a dark outline on a transparent ground.
import os, struct, zlib

def png(path, w, h, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))

def pointer(w, h, body):
    # A box over a triangle whose tip is the bottom centre; outline one pixel darker.
    cx = (w - 1) / 2.0
    def inside(x, y):
        if y < body:
            return True
        return abs(x - cx) <= cx * (h - 1 - y) / float(h - 1 - body)
    def pixel(x, y):
        if not inside(x, y):
            return (0, 0, 0, 0)
        edge = any(not (0 <= x + dx < w and 0 <= y + dy < h and inside(x + dx, y + dy))
                   for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        return (112, 0, 0, 255) if edge else (224, 32, 32, 255)
    return pixel

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ICONS")
png(os.path.join(root, "TimeSlider.png"), 15, 18, pointer(15, 18, 9))
png(os.path.join(root, "TimeSliderSmall.png"), 9, 11, pointer(9, 11, 5))
