"""The house style every picture is drawn in.

One palette, one ink colour and line weight, one light direction (from the
upper left), one kind of soft highlight. Drawing code asks this module for
colours and for the shared strokes instead of inventing its own, so that the
whole game looks made by one hand.
"""
import math

import cairo

# Line weight of outlines at piece scale (52 px pieces); UI pictures scale it.
LINE = 2.0
# Where the light comes from, as a unit vector in picture space (y down).
LIGHT = (-0.6, -0.8)


def rgb(hexstr, a=1.0):
    h = hexstr.lstrip("#")
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a)


INK = rgb("#1b2a4a")          # every outline
INK_SOFT = rgb("#1b2a4a", 0.35)
WHITE = rgb("#ffffff")
CREAM = rgb("#fff6e0")
SHADOW = rgb("#0b1a3a", 0.28)

# The six piece colours, in the game's colour order 1..6.
PIECE = {
    "yellow": rgb("#ffcf2e"),
    "pink": rgb("#ff86c2"),
    "red": rgb("#f04848"),
    "green": rgb("#4fcf5f"),
    "blue": rgb("#3a9cff"),
    "purple": rgb("#9a62f5"),
}
COLOUR_ORDER = ["yellow", "pink", "red", "green", "blue", "purple"]

SEA_TOP = rgb("#5fe3ff")
SEA_MID = rgb("#23b6e8")
SEA_DEEP = rgb("#1369b8")
SAND = rgb("#ffe2a3")
SAND_DARK = rgb("#e9b46a")
GOLD = rgb("#ffc21a")
GOLD_DARK = rgb("#d98a00")
CORAL = rgb("#ff7a6b")
SEAWEED = rgb("#3fbf73")
ICE = rgb("#bff0ff")
STONE = rgb("#9aa3b5")
BOARD_FILL = rgb("#173a6e", 0.55)
RIM = rgb("#e8fbff")

BUTTON = {
    "green": rgb("#53d062"),
    "blue": rgb("#3aa6ff"),
    "orange": rgb("#ffa12a"),
    "red": rgb("#f45b5b"),
    "purple": rgb("#a06cf6"),
    "grey": rgb("#a8b2c4"),
}


def mix(c1, c2, t):
    return tuple(c1[i] * (1 - t) + c2[i] * t for i in range(4))


def lighter(c, t):
    return mix(c, (1, 1, 1, c[3]), t)


def darker(c, t):
    return mix(c, (0.06, 0.1, 0.25, c[3]), t)


def with_alpha(c, a):
    return (c[0], c[1], c[2], a)


def set_colour(ctx, c):
    ctx.set_source_rgba(*c)


def shade(ctx, cx, cy, r, base):
    """A body shading for a shape of radius r around (cx, cy): lit upper
    left, darker lower right. Used as the fill source for every creature and
    gem so all of them share the lighting."""
    lx, ly = LIGHT
    g = cairo.RadialGradient(cx + lx * r * 0.45, cy + ly * r * 0.45, r * 0.1,
                             cx, cy, r * 1.25)
    g.add_color_stop_rgba(0, *lighter(base, 0.45))
    g.add_color_stop_rgba(0.45, *base)
    g.add_color_stop_rgba(1, *darker(base, 0.35))
    return g


def fill_shaded(ctx, cx, cy, r, base):
    ctx.set_source(shade(ctx, cx, cy, r, base))
    ctx.fill_preserve()


def outline(ctx, width=LINE, colour=INK):
    set_colour(ctx, colour)
    ctx.set_line_width(width)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()


def body(ctx, path_fn, cx, cy, r, base, width=LINE):
    """Fill a path with the house shading and ink it."""
    path_fn(ctx)
    fill_shaded(ctx, cx, cy, r, base)
    outline(ctx, width)


def highlight(ctx, x, y, rx, ry, alpha=0.75, angle=-0.5):
    """The soft white gloss spot on the lit side."""
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)
    ctx.scale(rx, ry)
    g = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    g.add_color_stop_rgba(0, 1, 1, 1, alpha)
    g.add_color_stop_rgba(0.6, 1, 1, 1, alpha * 0.55)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.set_source(g)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()


def glint(ctx, x, y, r):
    """Small hard glint inside the soft highlight."""
    ctx.save()
    set_colour(ctx, (1, 1, 1, 0.95))
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()


def drop_shadow(ctx, cx, cy, rx, ry, alpha=0.22):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    g = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    g.add_color_stop_rgba(0, 0.04, 0.1, 0.25, alpha)
    g.add_color_stop_rgba(1, 0.04, 0.1, 0.25, 0)
    ctx.set_source(g)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()


def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def linear(x0, y0, x1, y1, stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for off, c in stops:
        g.add_color_stop_rgba(off, *c)
    return g


def glossy_panel(ctx, x, y, w, h, r, base, width=None):
    """A lit, inked rounded panel with the house top gloss."""
    width = width or LINE * 1.5
    rounded_rect(ctx, x, y, w, h, r)
    ctx.set_source(linear(0, y, 0, y + h, [(0, lighter(base, 0.35)), (0.5, base),
                                          (1, darker(base, 0.25))]))
    ctx.fill_preserve()
    outline(ctx, width)
    # top gloss band
    ctx.save()
    rounded_rect(ctx, x + width * 1.5, y + width * 1.5, w - width * 3, h * 0.42, max(1, r - width))
    ctx.set_source(linear(0, y, 0, y + h * 0.45, [(0, (1, 1, 1, 0.55)), (1, (1, 1, 1, 0.05))]))
    ctx.fill()
    ctx.restore()
