"""The game's own lettering: a rounded stroke font drawn as bubbly, inked,
lit strokes, the same on titles, banners, labels and every number font.

Glyphs are centre lines on a grid 6 units high (0 at the top, 6 on the base
line), stroked thick with round ends. Only capitals, digits and the few
signs the game shows are defined.

Every text goes through `words.say`, which answers it in the language being
drawn. Chinese is written in WenQuanYi Micro Hei (Debian's
fonts-wqy-microhei, as the game ships it), inked and lit like the strokes.
"""
import math

import cairo

import style as S
import words

CJK_FACE = "WenQuanYi Micro Hei"
# The Chinese font's size for a text `height` tall, and where its base line
# falls: its characters fill about the same box as the strokes' capitals.
CJK_SIZE = 1.12
CJK_BASE = 0.9


def _arc(cx, cy, rx, ry, a0, a1, n=14):
    """Points along an ellipse from angle a0 to a1 in degrees (0 = right,
    90 = down, as y grows downward)."""
    pts = []
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return pts


# name -> (advance width, [strokes]); a stroke is a list of points.
G = {
    "0": (4, [_arc(2, 3, 2, 3, 0, 360, 28)]),
    "1": (3, [[(0.4, 1.3), (1.9, 0), (1.9, 6)]]),
    "2": (4, [_arc(2, 1.9, 1.9, 1.9, 190, 360, 10) + [(3.6, 3.2), (0.1, 6), (4, 6)]]),
    "3": (4, [_arc(1.9, 1.6, 1.8, 1.6, 200, 450, 12) + _arc(1.9, 4.4, 2.0, 1.6, 270, 520, 12)]),
    "4": (4, [[(3, 6), (3, 0), (0, 4.1), (4, 4.1)]]),
    "5": (4, [[(3.8, 0), (0.7, 0), (0.4, 2.7)] + _arc(2.0, 4.1, 1.95, 1.9, 235, 500, 14)]),
    "6": (4, [_arc(3.5, 4.1, 3.4, 3.9, 255, 180, 8) + _arc(2, 4.1, 1.9, 1.9, 180, 540, 20)]),
    "7": (4, [[(0.1, 0), (4, 0), (1.6, 6)]]),
    "8": (4, [_arc(2, 1.55, 1.6, 1.55, 90, 450, 16), _arc(2, 4.35, 1.95, 1.65, -90, 270, 18)]),
    "9": (4, [_arc(2, 1.9, 1.9, 1.9, 0, 360, 20) + _arc(0.5, 1.9, 3.4, 3.9, 0, 75, 8)]),
    "A": (4.4, [[(0, 6), (2.2, 0), (4.4, 6)], [(0.9, 4.0), (3.5, 4.0)]]),
    "B": (4, [[(0.2, 6), (0.2, 0), (2.3, 0)] + _arc(2.3, 1.4, 1.4, 1.4, -90, 90, 8) +
              [(0.2, 2.8), (2.5, 2.8)] + _arc(2.5, 4.4, 1.5, 1.6, -90, 90, 8) + [(0.2, 6)]]),
    "C": (4, [_arc(2.6, 3, 2.5, 3, -40, -320, 20)]),
    "D": (4.2, [[(0.2, 0), (0.2, 6), (1.6, 6)] + _arc(1.6, 3, 2.5, 3, 90, -90, 14) + [(0.2, 0)]]),
    "E": (3.6, [[(3.6, 0), (0.2, 0), (0.2, 6), (3.6, 6)], [(0.2, 3), (2.9, 3)]]),
    "F": (3.5, [[(3.5, 0), (0.2, 0), (0.2, 6)], [(0.2, 3), (2.9, 3)]]),
    "G": (4.3, [_arc(2.5, 3, 2.4, 3, -40, -310, 20) + [(4.3, 3.3), (2.5, 3.3)]]),
    "H": (4, [[(0.2, 0), (0.2, 6)], [(3.8, 0), (3.8, 6)], [(0.2, 3), (3.8, 3)]]),
    "I": (1, [[(0.5, 0), (0.5, 6)]]),
    "J": (3.4, [[(3.2, 0), (3.2, 4.3)] + _arc(1.7, 4.3, 1.5, 1.7, 0, 170, 8)]),
    "K": (4, [[(0.2, 0), (0.2, 6)], [(3.8, 0), (0.3, 3.6)], [(1.4, 2.6), (4, 6)]]),
    "L": (3.4, [[(0.2, 0), (0.2, 6), (3.4, 6)]]),
    "M": (5, [[(0.2, 6), (0.4, 0), (2.5, 4.2), (4.6, 0), (4.8, 6)]]),
    "N": (4.2, [[(0.2, 6), (0.2, 0), (4, 6), (4, 0)]]),
    "O": (4.8, [_arc(2.4, 3, 2.4, 3, 0, 360, 28)]),
    "P": (3.9, [[(0.2, 6), (0.2, 0), (2.2, 0)] + _arc(2.2, 1.65, 1.7, 1.65, -90, 90, 10) + [(0.2, 3.3)]]),
    "Q": (4.8, [_arc(2.4, 3, 2.4, 3, 0, 360, 28), [(3.0, 4.4), (4.8, 6.2)]]),
    "R": (4, [[(0.2, 6), (0.2, 0), (2.2, 0)] + _arc(2.2, 1.6, 1.7, 1.6, -90, 90, 10) + [(0.2, 3.2)],
              [(1.8, 3.2), (4, 6)]]),
    "S": (3.9, [_arc(2.0, 1.55, 1.8, 1.55, -20, -270, 12) + _arc(1.95, 4.45, 1.95, 1.55, -90, 160, 12)]),
    "T": (4, [[(0, 0), (4, 0)], [(2, 0), (2, 6)]]),
    "U": (4, [[(0.2, 0), (0.2, 4)] + _arc(2, 4, 1.8, 2, 180, 0, 12) + [(3.8, 0)]]),
    "V": (4.4, [[(0, 0), (2.2, 6), (4.4, 0)]]),
    "W": (5.6, [[(0, 0), (1.3, 6), (2.8, 1.6), (4.3, 6), (5.6, 0)]]),
    "X": (4, [[(0.1, 0), (3.9, 6)], [(3.9, 0), (0.1, 6)]]),
    "Y": (4.2, [[(0, 0), (2.1, 3.2), (4.2, 0)], [(2.1, 3.2), (2.1, 6)]]),
    "Z": (4, [[(0.2, 0), (3.8, 0), (0.2, 6), (3.9, 6)]]),
    "!": (1, [[(0.5, 0), (0.5, 4.1)], [(0.5, 5.9), (0.5, 5.95)]]),
    "?": (3.6, [_arc(1.8, 1.6, 1.7, 1.6, 190, 400, 12) + [(1.8, 3.6), (1.8, 4.2)], [(1.8, 5.9), (1.8, 5.95)]]),
    ".": (1, [[(0.5, 5.9), (0.5, 5.95)]]),
    ",": (1, [[(0.6, 5.6), (0.2, 6.8)]]),
    ":": (1, [[(0.5, 1.9), (0.5, 1.95)], [(0.5, 5.4), (0.5, 5.45)]]),
    "/": (3, [[(2.8, -0.2), (0.2, 6.2)]]),
    "+": (3.6, [[(0, 3.2), (3.6, 3.2)], [(1.8, 1.4), (1.8, 5.0)]]),
    "-": (2.6, [[(0.1, 3.3), (2.5, 3.3)]]),
    "x": (3.2, [[(0.2, 2.2), (3.0, 5.6)], [(3.0, 2.2), (0.2, 5.6)]]),
    "%": (4.4, [_arc(1.0, 1.2, 0.9, 1.1, 0, 360, 12), [(3.9, 0), (0.5, 6)],
                _arc(3.4, 4.8, 0.9, 1.1, 0, 360, 12)]),
    "'": (1, [[(0.5, 0), (0.5, 1.6)]]),
    " ": (2.2, []),
}

THICK = 1.1          # stroke width in units (cap height 6)
SPACING = 0.75       # between glyphs, in units, besides the stroke width


def glyph(ch):
    if ch in G:
        return G[ch]
    if ch.upper() in G:
        return G[ch.upper()]
    return G["?"]


def _is_lettering(text):
    """Whether the game's strokes can write text (else the Chinese font does)."""
    return all(ch in G or ch.upper() in G for ch in text)


_scratch = None


def _cjk_context(ctx, height):
    ctx.select_font_face(CJK_FACE, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(height * CJK_SIZE)


def _cjk_width(text, height):
    global _scratch
    if _scratch is None:
        _scratch = cairo.Context(cairo.ImageSurface(cairo.FORMAT_ARGB32, 1, 1))
    _cjk_context(_scratch, height)
    return _scratch.text_extents(text).x_advance


def measure(text, height, thick=THICK):
    text = words.say(text)
    if not _is_lettering(text):
        return _cjk_width(text, height)
    u = height / (6 + thick)
    w = 0.0
    for i, ch in enumerate(text):
        adv, _ = glyph(ch)
        w += adv * u
        if i:
            w += (SPACING + thick) * u
    return w + thick * u


def _strokes(ctx, text, x, y, u, thick):
    pen = x + thick * u / 2
    for i, ch in enumerate(text):
        adv, strokes = glyph(ch)
        for st in strokes:
            ctx.move_to(pen + st[0][0] * u, y + st[0][1] * u)
            for (px, py) in st[1:]:
                ctx.line_to(pen + px * u, y + py * u)
        pen += (adv + SPACING + thick) * u


def draw(ctx, text, x, y, height, colour, align="left", ink=None, outline=None,
         thick=THICK, gloss=True, shadow=True, italic=0.0):
    """Draws text with its cap top at y (picture space, y down); align
    "left", "centre" or "right" about x. `height` counts the stroke, so the
    letters fill [y, y + height] exactly."""
    text = words.say(text)
    ink = ink or S.INK
    if not _is_lettering(text):
        return _draw_cjk(ctx, text, x, y, height, colour, align, ink, outline, gloss, shadow, italic)
    u = height / (6 + thick)
    w = measure(text, height, thick)
    if align == "centre":
        x -= w / 2
    elif align == "right":
        x -= w
    y0 = y + thick * u / 2
    line_w = thick * u
    ol = outline if outline is not None else max(1.0, line_w * 0.32)
    ctx.save()
    if italic:
        ctx.transform(cairo.Matrix(1, 0, -italic, 1, italic * (y + height / 2), 0))
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    if shadow:
        ctx.new_path()
        _strokes(ctx, text, x + ol * 0.4, y0 + ol * 0.9, u, thick)
        ctx.set_line_width(line_w + 2 * ol)
        S.set_colour(ctx, S.with_alpha(S.INK, 0.35))
        ctx.stroke()
    ctx.new_path()
    _strokes(ctx, text, x, y0, u, thick)
    ctx.set_line_width(line_w + 2 * ol)
    S.set_colour(ctx, ink)
    ctx.stroke()
    ctx.new_path()
    _strokes(ctx, text, x, y0, u, thick)
    ctx.set_line_width(line_w)
    ctx.set_source(S.linear(0, y, 0, y + height, [(0, S.lighter(colour, 0.5)), (0.45, colour),
                                                  (1, S.darker(colour, 0.3))]))
    ctx.stroke()
    if gloss and line_w >= 3:
        ctx.new_path()
        _strokes(ctx, text, x - line_w * 0.12, y0 - line_w * 0.16, u, thick)
        ctx.set_line_width(line_w * 0.28)
        S.set_colour(ctx, (1, 1, 1, 0.55))
        ctx.stroke()
    ctx.restore()
    return w


def _draw_cjk(ctx, text, x, y, height, colour, align, ink, outline, gloss, shadow, italic):
    """Chinese in the strokes' look: a shadow, an ink outline, a lit fill."""
    w = _cjk_width(text, height)
    if align == "centre":
        x -= w / 2
    elif align == "right":
        x -= w
    ol = outline if outline is not None else max(1.0, height * 0.07)
    base = y + height * CJK_BASE
    ctx.save()
    if italic:
        ctx.transform(cairo.Matrix(1, 0, -italic, 1, italic * (y + height / 2), 0))
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    _cjk_context(ctx, height)
    if shadow:
        ctx.new_path()
        ctx.move_to(x + ol * 0.4, base + ol * 0.9)
        ctx.text_path(text)
        ctx.set_line_width(2 * ol + height * 0.06)
        S.set_colour(ctx, S.with_alpha(S.INK, 0.35))
        ctx.stroke_preserve()
        ctx.fill()
    ctx.new_path()
    ctx.move_to(x, base)
    ctx.text_path(text)
    ctx.set_line_width(2 * ol + height * 0.06)
    S.set_colour(ctx, ink)
    ctx.stroke_preserve()
    ctx.set_source(S.linear(0, y, 0, y + height, [(0, S.lighter(colour, 0.5)), (0.45, colour),
                                                  (1, S.darker(colour, 0.3))]))
    ctx.fill()
    ctx.restore()
    return w


def fit_height(text, max_w, max_h, thick=THICK):
    """The largest height (up to max_h) at which text fits max_w."""
    w = measure(text, max_h, thick)
    return max_h if w <= max_w else max_h * max_w / w
