#!/usr/bin/python3
# Draws the icon sheets under ICONS/ that the program's art provider cuts its icons from.
# Each cell is drawn at 4x size and reduced, so the small pictograms stay smooth and legible.
# Usage: /usr/bin/python3 scripts/make-icons.py [output-dir]   (needs python3-pil)
import math
import os
import sys

from PIL import Image, ImageDraw

S = 4  # supersampling factor
INK = (40, 40, 48, 255)
GREY = (150, 150, 150, 255)
BLUE = (40, 100, 210, 255)
RED = (200, 40, 40, 255)
GREEN = (40, 150, 60, 255)
YELLOW = (240, 200, 40, 255)
WHITE = (255, 255, 255, 255)


class Cell:
    """Drawing helpers in cell units (0..w, 0..h), scaled to the supersampled canvas."""

    def __init__(self, draw, x, y, w, h):
        self.d, self.x, self.y, self.w, self.h = draw, x, y, w, h

    def p(self, px, py):
        return ((self.x + px) * S, (self.y + py) * S)

    def poly(self, pts, fill=INK, outline=None):
        self.d.polygon([self.p(*q) for q in pts], fill=fill, outline=outline)

    def rect(self, x0, y0, x1, y1, fill=INK, outline=None, width=1):
        self.d.rectangle([self.p(x0, y0), self.p(x1, y1)], fill=fill, outline=outline, width=width * S)

    def line(self, pts, fill=INK, width=1.5):
        self.d.line([self.p(*q) for q in pts], fill=fill, width=max(1, int(width * S)), joint="curve")

    def ellipse(self, x0, y0, x1, y1, fill=None, outline=INK, width=1.5):
        self.d.ellipse([self.p(x0, y0), self.p(x1, y1)], fill=fill, outline=outline,
                       width=max(1, int(width * S)))

    def arc(self, x0, y0, x1, y1, a0, a1, fill=INK, width=1.5):
        self.d.arc([self.p(x0, y0), self.p(x1, y1)], a0, a1, fill=fill, width=max(1, int(width * S)))


def sheet(width, height, cells, bg=(0, 0, 0, 0)):
    """cells: list of (x, y, w, h, painter). Returns the reduced RGBA image."""
    img = Image.new("RGBA", (width * S, height * S), bg)
    draw = ImageDraw.Draw(img)
    for x, y, w, h, painter in cells:
        painter(Cell(draw, x, y, w, h))
    return img.resize((width, height), Image.LANCZOS)


# ---- pictograms (each takes a Cell) ----
def tri_left(c, x0, x1, col=INK):
    c.poly([(x1, 3), (x1, c.h - 3), (x0, c.h / 2)], fill=col)


def tri_right(c, x0, x1, col=INK):
    c.poly([(x0, 3), (x0, c.h - 3), (x1, c.h / 2)], fill=col)


def startpoint(c):
    c.rect(3, 3, 5, c.h - 3)
    tri_left(c, 5, 13)


def play_back(c):
    tri_left(c, 4, 12)


def step_backward(c):
    tri_left(c, 3, 11)
    c.rect(11, 3, 13, c.h - 3)


def step_forward(c):
    c.rect(3, 3, 5, c.h - 3)
    tri_right(c, 5, 13)


def play(c):
    tri_right(c, 4, 12, GREEN)


def endpoint(c):
    tri_right(c, 3, 11)
    c.rect(11, 3, 13, c.h - 3)


def repeat(c):
    c.arc(3, 3, c.w - 3, c.h - 3, 200, 340, width=2)
    c.arc(3, 3, c.w - 3, c.h - 3, 20, 160, width=2)
    c.poly([(c.w - 6, 3.5), (c.w - 1.5, 7), (c.w - 7, 9)])
    c.poly([(6, c.h - 3.5), (1.5, c.h - 7), (7, c.h - 9)])


def arrow(direction, col):
    def paint(c):
        if direction < 0:
            c.poly([(2, c.h / 2), (7, 2), (7, c.h - 2)], fill=col)
            c.rect(6, 4.5, 10, c.h - 4.5, fill=col)
        else:
            c.poly([(c.w - 2, c.h / 2), (c.w - 7, 2), (c.w - 7, c.h - 2)], fill=col)
            c.rect(2, 4.5, c.w - 6, c.h - 4.5, fill=col)
    return paint


def magnifier(sign):
    def paint(c):
        r = c.w * 0.62
        c.ellipse(1.5, 1.5, r, r, fill=WHITE, outline=INK, width=1.5)
        c.line([(r - 1, r - 1), (c.w - 1.5, c.h - 1.5)], width=2.5)
        m = (1.5 + r) / 2
        q = r * 0.25
        if sign in ("+", "-"):
            c.line([(m - q, m), (m + q, m)], width=1.3)
        if sign == "+":
            c.line([(m, m - q), (m, m + q)], width=1.3)
        if sign == "a":
            c.line([(m - q, m + q), (m, m - q), (m + q, m + q)], width=1.3)
    return paint


def graph(pressed):
    def paint(c):
        if pressed:
            c.rect(0.5, 0.5, c.w - 0.5, c.h - 0.5, fill=(255, 240, 190, 255), outline=GREY)
        c.line([(3, 2), (3, c.h - 3), (c.w - 2, c.h - 3)], width=1.2)
        pts = [(3 + i * (c.w - 5) / 12, c.h - 3 - (c.h - 7) * (0.5 - 0.45 * math.cos(i / 12 * math.pi)))
               for i in range(13)]
        c.line(pts, fill=BLUE if pressed else RED, width=1.5)
    return paint


def folder(open_):
    def paint(c):
        c.poly([(1, 4), (6, 4), (7.5, 5.5), (15, 5.5), (15, 14), (1, 14)], fill=YELLOW, outline=INK)
        if open_:
            c.poly([(3.5, 8), (16, 8), (13.5, 14), (1, 14)], fill=(250, 225, 120, 255), outline=INK)
    return paint


def chain(state):
    def paint(c):
        col = GREY if state == "d" else INK
        if state == "u":
            c.ellipse(0.5, 3.5, 5.5, 8.5, outline=col, width=1.3)
            c.ellipse(6.5, 3.5, 11.5, 8.5, outline=col, width=1.3)
            c.line([(5.5, 1), (6.5, 11)], fill=RED, width=1.2)
        else:
            c.ellipse(0.5, 3.5, 7, 8.5, outline=col, width=1.3)
            c.ellipse(5, 3.5, 11.5, 8.5, outline=col, width=1.3)
    return paint


def expression(on):
    def paint(c):
        col = BLUE if on else GREY
        c.arc(4, 2, 10, 9, 180, 300, fill=col, width=1.5)
        c.line([(7, 3), (5, 14)], fill=col, width=1.5)
        c.line([(3.5, 7), (9, 7)], fill=col, width=1.3)
        c.line([(9.5, 9), (14.5, 14)], fill=col, width=1.3)
        c.line([(14.5, 9), (9.5, 14)], fill=col, width=1.3)
        if not on:
            c.line([(1, 15), (15, 1)], fill=RED, width=1.4)
    return paint


def kilroy(here):
    def paint(c):
        col = RED if here else GREY
        c.poly([(6, 11), (2, 5), (6, 1), (10, 5)], fill=col)
        c.ellipse(4.5, 3.5, 7.5, 6.5, fill=WHITE, outline=None)
    return paint


def clock(state):
    def paint(c):
        col = {"p": BLUE, "n": INK, "d": GREY}[state]
        c.ellipse(1, 1, 11, 11, fill=WHITE, outline=col, width=1.3)
        c.line([(6, 6), (6, 3)], fill=col, width=1.2)
        c.line([(6, 6), (8.5, 7.5)], fill=col, width=1.2)
    return paint


def eye(open_):
    def paint(c):
        c.arc(1, 2, 11, 12, 200, 340, width=1.2)
        if open_:
            c.arc(1, 0, 11, 10, 20, 160, width=1.2)
            c.ellipse(4, 4, 8, 8, fill=BLUE, outline=None)
        else:
            c.line([(2, 7), (10, 7)], width=1.0)
    return paint


def camera(c):
    c.rect(1.5, 5, 12, 13, fill=INK)
    c.poly([(12, 7.5), (15, 5.5), (15, 12.5), (12, 10.5)])
    c.ellipse(3, 1.5, 6.5, 5, outline=INK, width=1.2)
    c.ellipse(7, 1.5, 10.5, 5, outline=INK, width=1.2)


def scene(c):
    c.poly([(1, 14), (6, 6), (9, 10), (11, 8), (15, 14)], fill=GREEN)
    c.ellipse(10, 1.5, 14, 5.5, fill=YELLOW, outline=None)


def periodic(c):
    c.rect(4, 4, 12, 12, fill=None, outline=INK, width=1)
    for dx, dy in ((-4, 0), (4, 0), (0, -4), (0, 4)):
        c.rect(7 + dx * 1.6, 7 + dy * 1.6, 9 + dx * 1.6, 9 + dy * 1.6, fill=BLUE)


def preference(c):
    for i in range(8):
        a = i * math.pi / 4
        c.line([(8 + 4 * math.cos(a), 8 + 4 * math.sin(a)), (8 + 7 * math.cos(a), 8 + 7 * math.sin(a))], width=2.2)
    c.ellipse(3.5, 3.5, 12.5, 12.5, fill=GREY, outline=INK, width=1.2)
    c.ellipse(6, 6, 10, 10, fill=WHITE, outline=INK, width=1)


def povray(c):
    c.ellipse(2, 2, 14, 14, fill=(90, 140, 230, 255), outline=INK, width=1)
    c.ellipse(4.5, 4, 8, 7.5, fill=WHITE, outline=None)


def table(c):
    c.rect(1.5, 2.5, 14.5, 13.5, fill=WHITE, outline=INK, width=1)
    c.rect(1.5, 2.5, 14.5, 5, fill=BLUE)
    for x in (6, 10):
        c.line([(x, 5), (x, 13.5)], width=0.8)
    for y in (8, 11):
        c.line([(1.5, y), (14.5, y)], width=0.8)


def input_dialog(c):
    c.rect(1.5, 2.5, 14.5, 13.5, fill=(255, 240, 200, 255), outline=INK, width=1)
    c.rect(3.5, 5, 12.5, 8, fill=WHITE, outline=INK, width=1)
    c.line([(5, 6.5), (5, 6.5)], width=0.5)
    c.rect(9, 10, 12.5, 12, fill=GREY)


def light(c):
    c.ellipse(4, 1, 12, 9, fill=YELLOW, outline=INK, width=1)
    c.rect(6, 9, 10, 13, fill=GREY)
    c.line([(6.5, 14.5), (9.5, 14.5)], width=1)


def spotlight(c):
    c.poly([(2, 2), (6, 1), (7, 5)], fill=INK)
    c.poly([(5, 4), (15, 11), (11, 15)], fill=(255, 230, 120, 200))


def stereogram(c):
    c.ellipse(1, 4, 8, 11, fill=(220, 60, 60, 255), outline=INK, width=1)
    c.ellipse(8, 4, 15, 11, fill=(60, 200, 220, 255), outline=INK, width=1)


def color(c):
    c.ellipse(1, 1, 10, 10, fill=(230, 40, 40, 220), outline=None)
    c.ellipse(6, 1, 15, 10, fill=(40, 200, 40, 220), outline=None)
    c.ellipse(3.5, 6, 12.5, 15, fill=(40, 80, 230, 220), outline=None)


def texture(c):
    for i in range(4):
        for j in range(4):
            col = (180, 120, 60, 255) if (i + j) % 2 else (240, 210, 160, 255)
            c.rect(1 + i * 3.5, 1 + j * 3.5, 4.5 + i * 3.5, 4.5 + j * 3.5, fill=col)


def undo_redo(redo):
    def paint(c):
        if redo:
            c.arc(2, 4, 13, 15, 180, 350, fill=BLUE, width=2)
            c.poly([(15, 5), (14, 11), (9, 8)], fill=BLUE)
        else:
            c.arc(3, 4, 14, 15, 190, 360, fill=BLUE, width=2)
            c.poly([(1, 5), (2, 11), (7, 8)], fill=BLUE)
    return paint


def copy_icon(image):
    def paint(c):
        c.rect(1.5, 1.5, 10, 11, fill=WHITE, outline=GREY, width=1)
        c.rect(5.5, 4.5, 14.5, 14.5, fill=WHITE, outline=INK, width=1)
        if image:
            c.poly([(6.5, 13.5), (9, 9), (11, 11.5), (12, 10), (13.5, 13.5)], fill=GREEN)
        else:
            for y in (7, 9.5, 12):
                c.line([(7.5, y), (12.5, y)], width=0.9)
    return paint


def file_open(c):
    folder(True)(c)


def quit_icon(c):
    c.rect(2, 2, 9, 14, fill=None, outline=INK, width=1)
    c.line([(7, 8), (14.5, 8)], fill=RED, width=1.6)
    c.poly([(15, 8), (11.5, 5), (11.5, 11)], fill=RED)


def show_button(kind, on):
    def paint(c):
        bg = (200, 230, 255, 255) if on else (225, 225, 225, 255)
        fg = INK if on else GREY
        c.rect(1, 1, 47, 47, fill=bg, outline=fg, width=1)
        if kind == "message":
            c.rect(8, 10, 40, 32, fill=WHITE, outline=fg, width=2)
            c.poly([(14, 32), (22, 32), (13, 40)], fill=fg)
            for y in (16, 21, 26):
                c.line([(13, y), (35, y)], fill=fg, width=2)
        elif kind == "item":
            for i, y in enumerate((11, 21, 31)):
                c.rect(9, y, 15, y + 6, fill=fg)
                c.line([(19, y + 3), (39, y + 3)], fill=fg, width=2.5)
        elif kind == "grid":
            for k in range(4):
                c.line([(10 + k * 9.3, 9), (10 + k * 9.3, 39)], fill=fg, width=2)
                c.line([(9, 10 + k * 9.3), (39, 10 + k * 9.3)], fill=fg, width=2)
        elif kind == "navigator":
            c.ellipse(8, 8, 40, 40, fill=WHITE, outline=fg, width=2)
            c.poly([(24, 10), (29, 24), (24, 38), (19, 24)], fill=RED if on else fg)
        elif kind == "data":
            c.ellipse(10, 8, 38, 16, fill=WHITE, outline=fg, width=2)
            c.line([(10, 12), (10, 36)], fill=fg, width=2)
            c.line([(38, 12), (38, 36)], fill=fg, width=2)
            c.arc(10, 32, 38, 40, 0, 180, fill=fg, width=2)
            c.arc(10, 20, 38, 28, 0, 180, fill=fg, width=2)
        if not on:
            c.line([(6, 42), (42, 6)], fill=RED, width=2.5)
    return paint


def split(kind):
    def paint(c):
        c.rect(1, 1, 13, 13, fill=WHITE, outline=INK, width=1)
        if kind in "h4":
            c.line([(7, 1), (7, 13)], width=1.2)
        if kind in "v4":
            c.line([(1, 7), (13, 7)], width=1.2)
    return paint


def img_seq(c):
    for k in range(3):
        c.rect(1 + k * 2.5, 5 - k * 2, 10 + k * 2.5, 14 - k * 2, fill=WHITE, outline=INK, width=1)
    c.poly([(7, 11.5), (9.5, 7), (12, 11.5)], fill=GREEN)


def particle(c):
    for (x, y, r, col) in ((5, 5, 3, RED), (11, 6, 2.5, BLUE), (7, 11, 2.5, GREEN), (12.5, 12, 1.8, INK)):
        c.ellipse(x - r, y - r, x + r, y + r, fill=col, outline=None)


def drag_item(c):
    c.rect(1.5, 1.5, 12, 6, fill=(255, 255, 216, 255), outline=INK, width=1)
    c.line([(8, 6), (8, 14)], width=1.4)
    c.poly([(8, 15.5), (5, 11.5), (11, 11.5)])


def snap(kind):
    def paint(c):
        if kind == "pushed":
            c.rect(0, 0, 12, 12, fill=(255, 230, 150, 255))
        c.rect(1, 3.5, 11, 10.5, fill=INK if kind != "show" else BLUE)
        c.rect(3.5, 2, 6.5, 3.5, fill=INK)
        c.ellipse(4, 5, 8, 9, fill=WHITE, outline=None)
    return paint


# The navigator's mode buttons: light shapes on clear ground, tinted by the view when drawn.
def nav_translation(c):
    m = c.w / 2
    c.line([(m, 3.5), (m, c.h - 3.5)], fill=WHITE, width=1.8)
    c.line([(3.5, m), (c.w - 3.5, m)], fill=WHITE, width=1.8)
    for (x, y, dx, dy) in ((m, 1, 0, 1), (m, c.h - 1, 0, -1), (1, m, 1, 0), (c.w - 1, m, -1, 0)):
        px, py = -dy, dx
        c.poly([(x, y), (x + 4 * dx + 3 * px, y + 4 * dy + 3 * py), (x + 4 * dx - 3 * px, y + 4 * dy - 3 * py)],
               fill=WHITE)


def nav_rotation(c):
    c.arc(3, 3, c.w - 3, c.h - 3, 200, 470, fill=WHITE, width=2)
    # Arrow head at the arc's open end (200 degrees, counted clockwise from the right).
    a = math.radians(200)
    r = (c.w - 6) / 2
    x, y = c.w / 2 + r * math.cos(a), c.h / 2 + r * math.sin(a)
    c.poly([(x - 3.5, y - 1), (x + 3, y - 1.5), (x - 0.5, y + 5)], fill=WHITE)


def nav_scale(c):
    c.rect(2, c.h - 9, 9, c.h - 2, fill=None, outline=WHITE, width=1)
    c.rect(2, 2, c.w - 2, c.h - 2, fill=None, outline=WHITE, width=1)
    c.line([(8, c.h - 8), (c.w - 5, 5)], fill=WHITE, width=1.6)
    c.poly([(c.w - 4, 4), (c.w - 10, 5), (c.w - 5, 10)], fill=WHITE)


def build(out):
    os.makedirs(out, exist_ok=True)
    sheets = {
        "PlayCtrls.png": (120, 16, [(0, 0, 16, 16, startpoint), (16, 0, 16, 16, play_back),
                                    (32, 0, 16, 16, step_backward), (48, 0, 16, 16, step_forward),
                                    (64, 0, 16, 16, play), (80, 0, 16, 16, endpoint),
                                    (96, 0, 24, 16, repeat)]),
        "leftCombined.png": (36, 12, [(0, 0, 12, 12, arrow(-1, INK)), (12, 0, 12, 12, arrow(-1, GREY)),
                                      (24, 0, 12, 12, arrow(-1, BLUE))]),
        "rightCombined.png": (36, 12, [(0, 0, 12, 12, arrow(1, INK)), (12, 0, 12, 12, arrow(1, GREY)),
                                       (24, 0, 12, 12, arrow(1, BLUE))]),
        "ZoomOut.png": (16, 16, [(0, 0, 16, 16, magnifier("-"))]),
        "ZoomIm.png": (16, 16, [(0, 0, 16, 16, magnifier("+"))]),
        "ZoomIn.png": (16, 16, [(0, 0, 16, 16, magnifier("+"))]),
        "Graph.png": (40, 20, [(0, 0, 20, 20, graph(False)), (20, 0, 20, 20, graph(True))]),
        "openclose.png": (32, 16, [(0, 0, 16, 16, folder(True)), (16, 0, 16, 16, folder(False))]),
        "Links.png": (36, 12, [(0, 0, 12, 12, chain("l")), (12, 0, 12, 12, chain("u")),
                               (24, 0, 12, 12, chain("d"))]),
        "expressions.png": (32, 16, [(0, 0, 16, 16, expression(True)), (16, 0, 16, 16, expression(False))]),
        "Kilroys.png": (24, 12, [(0, 0, 12, 12, kilroy(True)), (12, 0, 12, 12, kilroy(False))]),
        "Dialogs.png": (64, 32, [(0, 0, 16, 16, camera), (16, 0, 16, 16, scene), (32, 0, 16, 16, periodic),
                                 (48, 0, 16, 16, preference), (0, 16, 16, 16, povray),
                                 (16, 16, 16, 16, table), (32, 16, 16, 16, input_dialog),
                                 (48, 16, 16, 16, light)]),
        "times.png": (36, 12, [(0, 0, 12, 12, clock("p")), (12, 0, 12, 12, clock("n")),
                               (24, 0, 12, 12, clock("d"))]),
        "eyes.png": (24, 12, [(0, 0, 12, 12, eye(True)), (12, 0, 12, 12, eye(False))]),
        "SpotLight.png": (16, 16, [(0, 0, 16, 16, spotlight)]),
        "StereoGram.png": (16, 16, [(0, 0, 16, 16, stereogram)]),
        "Color.png": (16, 16, [(0, 0, 16, 16, color)]),
        "Texture.png": (16, 16, [(0, 0, 16, 16, texture)]),
        "UndoRedo.png": (32, 16, [(0, 0, 16, 16, undo_redo(True)), (16, 0, 16, 16, undo_redo(False))]),
        "Copy.png": (32, 16, [(0, 0, 16, 16, copy_icon(False)), (16, 0, 16, 16, copy_icon(True))]),
        "FileIcons.png": (32, 16, [(0, 0, 16, 16, file_open), (16, 0, 16, 16, quit_icon)]),
        "ShowButtons.png": (96, 240, [(48 * on_off, 48 * row, 48, 48, show_button(kind, on_off == 0))
                                      for row, kind in enumerate(("message", "item", "grid", "navigator", "data"))
                                      for on_off in (0, 1)]),
        "split.png": (42, 14, [(0, 0, 14, 14, split("h")), (14, 0, 14, 14, split("v")),
                               (28, 0, 14, 14, split("4"))]),
        "ImgSequence.png": (16, 16, [(0, 0, 16, 16, img_seq)]),
        "Particle.png": (16, 16, [(0, 0, 16, 16, particle)]),
        "DragItem.png": (16, 16, [(0, 0, 16, 16, drag_item)]),
        "SearchZoom.png": (216, 54, [(0, 0, 54, 54, magnifier("")), (54, 0, 54, 54, magnifier("+")),
                                     (108, 0, 54, 54, magnifier("-")), (162, 0, 54, 54, magnifier("a"))]),
        "Snaps.png": (36, 12, [(0, 0, 12, 12, snap("take")), (12, 0, 12, 12, snap("show")),
                               (24, 0, 12, 12, snap("pushed"))]),
        "Translation.png": (20, 20, [(0, 0, 20, 20, nav_translation)]),
        "Rotation.png": (20, 20, [(0, 0, 20, 20, nav_rotation)]),
        "Scale.png": (20, 20, [(0, 0, 20, 20, nav_scale)]),
    }
    for name, (w, h, cells) in sheets.items():
        sheet(w, h, cells).save(os.path.join(out, name), optimize=True)


if __name__ == "__main__":
    build(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "ICONS"))
