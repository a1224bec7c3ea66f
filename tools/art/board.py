"""Board background tiles and the board's own objects.

The seven background frames are drawn for one cell (52 x 52, centred on the
cell) and for its top edge and top-left corner; the board turns them for the
other sides. Each tile draws only inside its own cell, except where the
board itself shifts a picture outward for the outer border, so neighbouring
tiles never overlap and the result does not depend on the order in which
they are added:

- the square fills its whole cell;
- the edge line is a seam three pixels deep along the top edge: between two
  squares the two seams meet as one soft groove, and on the board's edge the
  board adds a second copy three pixels further out, which makes the rim;
- the outer corner closes the rim round the corner outside the cell, the
  inner corner fills the notch of a concave corner in the empty cell, and
  the dot covers the joint where seams meet.

Pictures that stick out of their cell (corner, dot) are drawn on a larger
canvas with the cell still at its centre, so the board's centring and
rotation keep them in place.
"""
import math

import cairo

import canvas
import style as S

CELL = 52
MARGIN = 3                      # how far the rim reaches outside a cell
FILL = S.rgb("#16386b", 0.62)
LOCK_FILL = S.rgb("#0d2347", 0.78)
SEAM = [(1, 1, 1, 0.85), (0.85, 0.97, 1, 0.45), (0.85, 0.97, 1, 0.14)]   # rows from the edge inward


def _cell_canvas(fn, margin=0):
    size = CELL + 2 * margin

    def wrap(ctx, w, h):
        ctx.translate(margin, margin)
        fn(ctx)
    return canvas.draw(size, size, wrap)


def center():
    def fn(ctx):
        ctx.rectangle(0, 0, CELL, CELL)
        S.set_colour(ctx, FILL)
        ctx.fill()
    return _cell_canvas(fn)


def square():
    """"cell_bg.png": a plain square the size of a cell, for stencils and the
    tutorial's holes."""
    def fn(ctx):
        ctx.rectangle(0, 0, CELL, CELL)
        S.set_colour(ctx, FILL)
        ctx.fill()
    return _cell_canvas(fn)


def lock():
    """A locked square: darker, with a small padlock."""
    def fn(ctx):
        ctx.rectangle(0, 0, CELL, CELL)
        S.set_colour(ctx, LOCK_FILL)
        ctx.fill()
        # diagonal hatching
        ctx.save()
        ctx.rectangle(0, 0, CELL, CELL)
        ctx.clip()
        for i in range(-CELL, CELL, 10):
            ctx.move_to(i, CELL)
            ctx.line_to(i + CELL, 0)
        S.outline(ctx, 2.0, (1, 1, 1, 0.06))
        ctx.restore()
        _padlock(ctx, 26, 27, 0.8)
    return _cell_canvas(fn)


def _padlock(ctx, x, y, s, colour=None):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(s, s)
    ctx.new_path()
    ctx.arc(0, -6, 7, math.pi, 2 * math.pi)
    S.outline(ctx, 3.2, S.with_alpha(S.INK, 0.6))
    ctx.new_path()
    ctx.arc(0, -6, 7, math.pi, 2 * math.pi)
    S.outline(ctx, 1.8, S.rgb("#c7d3e6"))
    ctx.new_path()
    S.rounded_rect(ctx, -10, -6, 20, 16, 3)
    S.fill_shaded(ctx, 0, 2, 12, colour or S.rgb("#8fa3c4"))
    S.outline(ctx, 1.8)
    ctx.new_path()
    ctx.arc(0, 1, 2.2, 0, 2 * math.pi)
    S.set_colour(ctx, S.INK)
    ctx.fill()
    ctx.restore()


def line():
    def fn(ctx):
        for i, c in enumerate(SEAM):
            ctx.rectangle(0, i, CELL, 1)
            S.set_colour(ctx, c)
            ctx.fill()
    return _cell_canvas(fn)


def _ring_profile(ctx, cx, cy, r0, a0, a1):
    """Quarter rings that continue the seam's rows round a corner: row i of
    the seam at distance r0 - i from the centre."""
    for i, c in enumerate(SEAM):
        r = r0 - i - 0.5
        if r <= 0:
            continue
        ctx.new_path()
        ctx.arc(cx, cy, r, a0, a1)
        ctx.set_line_width(1.0)
        ctx.set_line_cap(cairo.LINE_CAP_BUTT)
        S.set_colour(ctx, c)
        ctx.stroke()


def corner():
    """Outer corner: the rim's outer copy runs MARGIN px outside both edges;
    close it with a quarter ring round the cell's corner."""
    def fn(ctx):
        _ring_profile(ctx, 0, 0, MARGIN, math.pi, 1.5 * math.pi)
    return _cell_canvas(fn, MARGIN)


def corner2():
    """Inner corner of an empty cell whose left and upper neighbours are
    squares: the two rims meet in the cell's corner; round the notch."""
    def fn(ctx):
        r = 2 * MARGIN
        ctx.new_path()
        ctx.move_to(0, 0)
        ctx.line_to(r, 0)
        ctx.arc_negative(r, r, r, 1.5 * math.pi, math.pi)
        ctx.close_path()
        S.set_colour(ctx, (0.85, 0.97, 1, 0.2))
        ctx.fill()
        _ring_profile(ctx, r, r, r, math.pi, 1.5 * math.pi)
    return _cell_canvas(fn)


def dot():
    """The joint where seams meet at the cell's corner."""
    def fn(ctx):
        ctx.rectangle(0, 0, 1.5, 1.5)
        S.set_colour(ctx, (1, 1, 1, 0.6))
        ctx.fill()
    return _cell_canvas(fn, MARGIN)


def bomb_lock():
    """Bomb mode's marker on a locked square: a small warning plate."""
    def fn(ctx, w, h):
        S.rounded_rect(ctx, 2, 2, w - 4, h - 4, 5)
        S.set_colour(ctx, S.rgb("#ffcf2e"))
        ctx.fill_preserve()
        S.outline(ctx, 1.5)
        ctx.save()
        S.rounded_rect(ctx, 2, 2, w - 4, h - 4, 5)
        ctx.clip()
        for i in range(-10, w + 10, 8):
            ctx.move_to(i, h)
            ctx.line_to(i + h, 0)
            ctx.line_to(i + h + 4, 0)
            ctx.line_to(i + 4, h)
            ctx.close_path()
        S.set_colour(ctx, S.with_alpha(S.INK, 0.8))
        ctx.fill()
        ctx.restore()
    return canvas.draw(40, 12, fn)


def register(reg):
    reg.frame("board", "cell_bg_center.png", center())
    reg.frame("board", "cell_bg.png", square())
    reg.frame("board", "cell_bg_lock.png", lock())
    reg.frame("board", "cell_bg_line.png", line())
    reg.frame("board", "cell_bg_corner.png", corner())
    reg.frame("board", "cell_bg_corner2.png", corner2())
    reg.frame("board", "cell_bg_dot.png", dot())
    reg.frame("board", "cell_bomb_lock.png", bomb_lock())
