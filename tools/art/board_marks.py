"""Marks that tell a new player how a square works at a glance: the gap
pieces fall through, the two mouths of a portal, the entry point new pieces
come from, the key exit under the board; and on the map, the padlock of a
level not yet open and the halo of the next level to play.

Every board mark fills a 52-point square and keeps its outline in the
house ink, so it reads against the pale sea as well as the dark board.
"""
import math

import canvas
import style as S
from effects import sparkle

CELL = 52
PORTAL_IN = S.rgb("#9b5cff")
PORTAL_OUT = S.rgb("#ff8a3d")
ENTRY = S.rgb("#3fd2a0")
GAP = S.rgb("#1d4f8f")
EXIT = S.GOLD


def _chevron(ctx, cx, cy, half, depth, width, colour):
    """A downward chevron centred on (cx, cy), drawn with an ink rim."""
    ctx.new_path()
    ctx.move_to(cx - half, cy - depth / 2)
    ctx.line_to(cx, cy + depth / 2)
    ctx.line_to(cx + half, cy - depth / 2)
    ctx.set_line_cap(1)
    ctx.set_line_join(1)
    S.outline(ctx, width + 2.4, S.INK)
    ctx.new_path()
    ctx.move_to(cx - half, cy - depth / 2)
    ctx.line_to(cx, cy + depth / 2)
    ctx.line_to(cx + half, cy - depth / 2)
    S.outline(ctx, width, colour)


def gap():
    """A shaft through the board: darker water framed by the board's rim,
    with two chevrons that say the pieces drop through."""
    def fn(ctx, w, h):
        S.rounded_rect(ctx, 3, 3, CELL - 6, CELL - 6, 7)
        ctx.set_source(S.linear(0, 0, 0, CELL, [(0, S.with_alpha(GAP, 0.85)), (0.5, S.with_alpha(S.SEA_DEEP, 0.55)),
                                                 (1, S.with_alpha(GAP, 0.85))]))
        ctx.fill_preserve()
        S.outline(ctx, 2.0, S.with_alpha(S.RIM, 0.9))
        for y in (18, 32):
            _chevron(ctx, CELL / 2, y, 10, 8, 3.0, S.with_alpha(S.RIM, 0.95))
    return canvas.draw(CELL, CELL, fn)


def _vortex(ctx, colour, arms_in):
    cx = cy = CELL / 2
    g = S.linear(0, 0, CELL, CELL, [(0, S.lighter(colour, 0.35)), (1, S.darker(colour, 0.25))])
    ctx.new_path()
    ctx.arc(cx, cy, 21, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill_preserve()
    S.outline(ctx, 2.2)
    # the swirl: three arms winding towards the centre (or out of it)
    for k in range(3):
        ctx.new_path()
        for i in range(24):
            t = i / 23
            r = 19 * (1 - t) + 3 * t
            a = k * 2 * math.pi / 3 + (t * 2.4 if arms_in else -t * 2.4)
            ctx.line_to(cx + r * math.cos(a), cy + r * math.sin(a))
        ctx.set_line_cap(1)
        S.outline(ctx, 2.6, S.with_alpha(S.WHITE, 0.85))
    ctx.new_path()
    ctx.arc(cx, cy, 5, 0, 2 * math.pi)
    S.set_colour(ctx, S.darker(colour, 0.55))
    ctx.fill()
    S.highlight(ctx, cx - 8, cy - 11, 7, 3, 0.55)


def portal(entrance):
    """A portal mouth: a swirl, violet where pieces go in, orange where they
    come out, with a chevron pointing the way they travel."""
    colour = PORTAL_IN if entrance else PORTAL_OUT

    def fn(ctx, w, h):
        _vortex(ctx, colour, entrance)
        # In at the top edge, out at the bottom edge.
        _chevron(ctx, CELL / 2, 7 if entrance else CELL - 7, 7, 5, 2.4, S.WHITE)
    return canvas.draw(CELL, CELL, fn)


def entry_point():
    """Where new pieces come from: a shell spout opening downwards with a
    sparkle, over a chevron."""
    def fn(ctx, w, h):
        cx = CELL / 2
        ctx.new_path()
        ctx.move_to(cx - 19, 10)
        ctx.curve_to(cx - 19, 24, cx - 9, 30, cx - 7, 34)
        ctx.line_to(cx + 7, 34)
        ctx.curve_to(cx + 9, 30, cx + 19, 24, cx + 19, 10)
        ctx.close_path()
        S.fill_shaded(ctx, cx, 20, 20, ENTRY)
        S.outline(ctx, 2.0)
        for dx in (-9, 0, 9):
            ctx.new_path()
            ctx.move_to(cx + dx * 1.6, 11)
            ctx.line_to(cx + dx * 0.6, 32)
            S.outline(ctx, 1.4, S.with_alpha(S.INK, 0.45))
        S.highlight(ctx, cx - 9, 15, 6, 2.5, 0.6)
        _chevron(ctx, cx, 43, 8, 6, 2.8, S.WHITE)
        sparkle(ctx, cx + 14, 6, 3.5)
    return canvas.draw(CELL, CELL, fn)


def key_exit():
    """Under a column whose keys leave the board: a gold keyhole plate with a
    chevron pointing down and out."""
    def fn(ctx, w, h):
        cx = CELL / 2
        S.rounded_rect(ctx, 9, 5, CELL - 18, 30, 8)
        S.fill_shaded(ctx, cx, 18, 20, EXIT)
        S.outline(ctx, 2.0)
        ctx.new_path()
        ctx.arc(cx, 15, 4.2, 0, 2 * math.pi)
        ctx.move_to(cx - 2.4, 17)
        ctx.line_to(cx - 4, 28)
        ctx.line_to(cx + 4, 28)
        ctx.line_to(cx + 2.4, 17)
        ctx.close_path()
        S.set_colour(ctx, S.INK)
        ctx.fill()
        S.highlight(ctx, cx - 8, 10, 6, 2.2, 0.6)
        _chevron(ctx, cx, 42, 9, 7, 3.0, S.lighter(EXIT, 0.3))
    return canvas.draw(CELL, CELL, fn)


def node_lock():
    """The padlock on a map node not yet open."""
    def fn(ctx, w, h):
        ctx.translate(w / 2, h / 2 + 2)
        _shackle(ctx, -5, 7, 5.2, 2.6)
        S.rounded_rect(ctx, -11, -5, 22, 16, 4)
        S.fill_shaded(ctx, 0, 3, 14, S.rgb("#8fa3c4"))
        S.outline(ctx, 2.0)
        ctx.new_path()
        ctx.arc(0, 2, 2.4, 0, 2 * math.pi)
        S.set_colour(ctx, S.INK)
        ctx.fill()
    return canvas.draw(30, 32, fn)


def gate_sign():
    """The sign beside a gate level on the map: a plate with a star and a
    padlock, the stars the gate asks for."""
    def fn(ctx, w, h):
        from ui import star
        S.drop_shadow(ctx, w / 2, h - 5, 18, 3.5)
        ctx.new_path()
        ctx.rectangle(w / 2 - 2.5, 26, 5, h - 32)
        S.fill_shaded(ctx, w / 2, h - 10, 8, S.rgb("#b07a4a"))
        S.outline(ctx, 1.6)
        ctx.new_path()
        S.rounded_rect(ctx, 3, 3, w - 6, 28, 7)
        S.fill_shaded(ctx, w / 2, 10, 26, S.rgb("#3e6fb8"))
        S.outline(ctx, 2.0)
        star(ctx, 16, 17, 9, S.rgb("#ffd23f"))
        _padlock_small(ctx, w - 17, 17)
    return canvas.draw(52, 56, fn)


def _shackle(ctx, y, radius, ink_width, width):
    """A padlock's shackle: a half ring over its body, outlined in ink."""
    for line, colour in ((ink_width, S.INK), (width, S.rgb("#dfe7f3"))):
        ctx.new_path()
        ctx.arc(0, y, radius, math.pi, 2 * math.pi)
        S.outline(ctx, line, colour)


def _padlock_small(ctx, x, y):
    ctx.save()
    ctx.translate(x, y)
    _shackle(ctx, -3, 5, 3.6, 1.8)
    ctx.new_path()
    S.rounded_rect(ctx, -7, -3, 14, 11, 3)
    S.fill_shaded(ctx, 0, 2, 10, S.rgb("#c7d3e6"))
    S.outline(ctx, 1.5)
    ctx.restore()


def node_halo():
    """The glow behind the next level to play."""
    def fn(ctx, w, h):
        import cairo
        cx, cy = w / 2, h / 2
        g = cairo.RadialGradient(cx, cy, 10, cx, cy, w / 2)
        g.add_color_stop_rgba(0, 1, 0.95, 0.6, 0.9)
        g.add_color_stop_rgba(0.55, 1, 0.85, 0.3, 0.45)
        g.add_color_stop_rgba(1, 1, 0.8, 0.2, 0)
        ctx.set_source(g)
        ctx.arc(cx, cy, w / 2, 0, 2 * math.pi)
        ctx.fill()
        for k in range(8):
            a = k * math.pi / 4
            sparkle(ctx, cx + 40 * math.cos(a), cy + 40 * math.sin(a), 3.0 if k % 2 else 2.0, rot=a)
    return canvas.draw(100, 100, fn)


def register(reg):
    reg.frame("board", "hole_gap.png", gap())
    reg.frame("board", "hole_portal_in.png", portal(True))
    reg.frame("board", "hole_portal_out.png", portal(False))
    reg.frame("board", "hole_entry.png", entry_point())
    reg.frame("board", "key_exit.png", key_exit())
    reg.frame("map", "lv_map_node_lock.png", node_lock())
    reg.frame("map", "lv_map_node_next.png", node_halo())
    reg.frame("map", "lv_map_gate.png", gate_sign())
