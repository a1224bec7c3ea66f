"""Effects: the selection frame, special-piece marks, crush bursts, line and
area blasts, bubbles and their pops.

All bursts share one vocabulary (a ring of light, droplets, four-point
sparkles) in the palette's cream, aqua and gold, so that every effect looks
like part of the same sea.
"""
import math

import cairo

import canvas
import style as S

AQUA = S.rgb("#8ff3ff")


def sparkle(ctx, x, y, r, colour=(1, 1, 1, 0.95), rot=0.0):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(rot)
    ctx.new_path()
    k = 0.18
    ctx.move_to(0, -r)
    ctx.curve_to(r * k, -r * k, r * k, -r * k, r, 0)
    ctx.curve_to(r * k, r * k, r * k, r * k, 0, r)
    ctx.curve_to(-r * k, r * k, -r * k, r * k, -r, 0)
    ctx.curve_to(-r * k, -r * k, -r * k, -r * k, 0, -r)
    ctx.close_path()
    S.set_colour(ctx, colour)
    ctx.fill()
    ctx.restore()


def bubble(ctx, cx, cy, r, tint=(0.55, 0.9, 1.0), alpha=1.0, line=1.5):
    """The one bubble of the game: clear centre, tinted rim, a curved
    highlight on the lit side and a small glint opposite."""
    ctx.new_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    g = cairo.RadialGradient(cx - r * 0.25, cy - r * 0.3, r * 0.1, cx, cy, r)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.10 * alpha)
    g.add_color_stop_rgba(0.7, tint[0], tint[1], tint[2], 0.22 * alpha)
    g.add_color_stop_rgba(0.92, tint[0], tint[1], tint[2], 0.55 * alpha)
    g.add_color_stop_rgba(1, 1, 1, 1, 0.85 * alpha)
    ctx.set_source(g)
    ctx.fill_preserve()
    S.outline(ctx, line, S.with_alpha(S.rgb("#1f5d9a"), 0.55 * alpha))
    ctx.new_path()
    ctx.arc(cx, cy, r * 0.78, math.radians(190), math.radians(258))
    S.outline(ctx, max(1.2, r * 0.12), (1, 1, 1, 0.9 * alpha))
    S.glint(ctx, cx + r * 0.55, cy + r * 0.5, max(0.8, r * 0.08))


def _centred(size, fn):
    return canvas.draw(size, size, lambda ctx, w, h: fn(ctx, w / 2, h / 2))


def select_frame():
    def fn(ctx, w, h):
        for width, col in ((6, (1, 0.95, 0.6, 0.35)), (3.2, S.rgb("#fff3a8")), (1.2, (1, 1, 1, 1))):
            S.rounded_rect(ctx, 3, 3, w - 6, h - 6, 9)
            S.outline(ctx, width, col)
        for (x, y) in ((6, 6), (w - 6, h - 6)):
            sparkle(ctx, x, y, 4.5)
    return canvas.draw(52, 52, fn)


def cell_arrows(frames=6):
    """Two arrowheads that push outward on both sides of a row piece (the
    game turns them for a column piece). They sit under the piece, so only
    the parts outside the creature show."""
    out = []
    for i in range(frames):
        t = i / frames
        push = 2.5 * math.sin(2 * math.pi * t)

        def fn(ctx, w, h, push=push):
            for side in (-1, 1):
                x = w / 2 + side * (20 + push)
                ctx.new_path()
                ctx.move_to(x + side * 6, h / 2)
                ctx.line_to(x - side * 1, h / 2 - 7.5)
                ctx.line_to(x - side * 1, h / 2 + 7.5)
                ctx.close_path()
                S.set_colour(ctx, S.CREAM)
                ctx.fill_preserve()
                S.outline(ctx, 1.6)
        out.append(canvas.draw(60, 60, fn))
    return out


def tll_frames(frames=6):
    """The area piece's crackle: a dashed ring of light that turns, with
    sparks jumping off it."""
    out = []
    for i in range(frames):
        t = i / frames

        def fn(ctx, w, h, t=t):
            cx, cy = w / 2, h / 2
            g = cairo.RadialGradient(cx, cy, 18, cx, cy, 30)
            g.add_color_stop_rgba(0, 1, 0.8, 0.3, 0)
            g.add_color_stop_rgba(0.6, 1, 0.75, 0.25, 0.45)
            g.add_color_stop_rgba(1, 1, 0.6, 0.2, 0)
            ctx.set_source(g)
            ctx.arc(cx, cy, 30, 0, 2 * math.pi)
            ctx.fill()
            ctx.set_dash([5, 4], t * 9)
            ctx.new_path()
            ctx.arc(cx, cy, 27, 0, 2 * math.pi)
            S.outline(ctx, 2.2, S.rgb("#fff0a0"))
            ctx.set_dash([])
            for k in range(3):
                a = 2 * math.pi * (t + k / 3)
                sparkle(ctx, cx + 27 * math.cos(a), cy + 27 * math.sin(a), 4.5 - k * 0.6, rot=a)
        out.append(canvas.draw(64, 64, fn))
    return out


def _burst(ctx, cx, cy, t, radius, colour, drops=8, seed=0):
    """Ring + droplets + sparkles at time t in [0, 1]."""
    ease = 1 - (1 - t) ** 2
    r = radius * (0.25 + 0.75 * ease)
    fade = 1 - t
    # flash core
    if t < 0.5:
        g = cairo.RadialGradient(cx, cy, 0, cx, cy, radius * 0.6)
        g.add_color_stop_rgba(0, 1, 1, 1, 0.9 * (1 - t * 2))
        g.add_color_stop_rgba(1, 1, 1, 1, 0)
        ctx.set_source(g)
        ctx.arc(cx, cy, radius * 0.6, 0, 2 * math.pi)
        ctx.fill()
    ctx.new_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    S.outline(ctx, max(0.8, 4.5 * fade), S.with_alpha(colour, 0.9 * fade))
    for k in range(drops):
        a = 2 * math.pi * k / drops + seed
        d = r * (0.75 + 0.25 * ((k * 7) % 3) / 2)
        dr = max(0.6, 3.2 * fade)
        ctx.new_path()
        ctx.arc(cx + d * math.cos(a), cy + d * math.sin(a), dr, 0, 2 * math.pi)
        S.set_colour(ctx, S.with_alpha(S.lighter(colour, 0.4), fade))
        ctx.fill()
    for k in range(4):
        a = 2 * math.pi * k / 4 + 0.4 + seed
        d = r * 0.6
        sparkle(ctx, cx + d * math.cos(a), cy + d * math.sin(a), 5 * fade + 1, (1, 1, 1, fade))


def sanxiao(frames=8):
    """The crush burst of every piece (0.03 s a frame)."""
    return [canvas.draw(72, 72, lambda ctx, w, h, t=i / (frames - 1):
                        _burst(ctx, w / 2, h / 2, t, 32, S.rgb("#fff3b0"))) for i in range(frames)]


def line_crush(frames=8):
    """A bubble bursting into a splash of light: the end of every bubble
    flight and the centre of a line blast."""
    out = []
    for i in range(frames):
        t = i / (frames - 1)

        def fn(ctx, w, h, t=t):
            cx, cy = w / 2, h / 2
            if t < 0.2:
                bubble(ctx, cx, cy, 22 * (1 + t), alpha=1 - t * 3)
            _burst(ctx, cx, cy, t, 30, AQUA, drops=10, seed=0.3)
        out.append(canvas.draw(72, 72, fn))
    return out


def line_arrow(bg=False):
    """Half of a line blast: a beam from the centre of a 480-wide picture to
    an arrowhead at its right end; the game stretches it outward from the
    crushed square and mirrors it for the other side."""
    def fn(ctx, w, h):
        cy = h / 2
        x0 = w / 2
        if bg:
            ctx.rectangle(x0, 0, w / 2, h)
            ctx.set_source(S.linear(0, 0, 0, h, [(0, (0.6, 0.95, 1, 0)), (0.5, (0.6, 0.95, 1, 0.55)),
                                                  (1, (0.6, 0.95, 1, 0))]))
            ctx.fill()
            return
        ctx.new_path()
        ctx.move_to(x0, cy - 3)
        ctx.line_to(w - 26, cy - 6)
        ctx.line_to(w - 26, cy - 13)
        ctx.line_to(w - 2, cy)
        ctx.line_to(w - 26, cy + 13)
        ctx.line_to(w - 26, cy + 6)
        ctx.line_to(x0, cy + 3)
        ctx.close_path()
        ctx.set_source(S.linear(x0, 0, w, 0, [(0, (1, 1, 1, 0)), (0.5, (1, 1, 0.9, 0.9)), (1, (1, 0.96, 0.7, 1))]))
        ctx.fill_preserve()
        ctx.set_source(S.linear(x0, 0, w, 0, [(0, S.with_alpha(S.INK, 0)), (1, S.with_alpha(S.INK, 0.8))]))
        ctx.set_line_width(1.4)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke()
    return canvas.draw(480, 40, fn)


def crush_boom():
    """The area blast, three squares across at full size."""
    def fn(ctx, w, h):
        cx, cy = w / 2, h / 2
        g = cairo.RadialGradient(cx, cy, 0, cx, cy, 76)
        g.add_color_stop_rgba(0, 1, 1, 0.9, 0.95)
        g.add_color_stop_rgba(0.45, 1, 0.85, 0.4, 0.7)
        g.add_color_stop_rgba(0.8, 1, 0.6, 0.3, 0.35)
        g.add_color_stop_rgba(1, 1, 0.5, 0.3, 0)
        ctx.set_source(g)
        ctx.arc(cx, cy, 76, 0, 2 * math.pi)
        ctx.fill()
        for k in range(12):
            a = 2 * math.pi * k / 12
            ctx.new_path()
            ctx.move_to(cx + 30 * math.cos(a - 0.08), cy + 30 * math.sin(a - 0.08))
            ctx.line_to(cx + 74 * math.cos(a), cy + 74 * math.sin(a))
            ctx.line_to(cx + 30 * math.cos(a + 0.08), cy + 30 * math.sin(a + 0.08))
            ctx.close_path()
            S.set_colour(ctx, (1, 1, 0.85, 0.55))
            ctx.fill()
        ctx.new_path()
        ctx.arc(cx, cy, 62, 0, 2 * math.pi)
        S.outline(ctx, 3, (1, 1, 1, 0.8))
    return canvas.draw(156, 156, fn)


def qipao_blue():
    return _centred(56, lambda ctx, cx, cy: bubble(ctx, cx, cy, 25))


def map_bubble_frames(frames=7):
    """The map's floating bubble (frame 0) and its pop."""
    out = []
    for i in range(frames):
        t = i / (frames - 1)

        def fn(ctx, w, h, t=t, i=i):
            cx, cy = w / 2, h / 2
            if i == 0:
                bubble(ctx, cx, cy, 36, line=2)
                return
            if t < 0.5:
                # the skin wobbles and tears
                ctx.save()
                ctx.translate(cx, cy)
                ctx.scale(1 + 0.12 * t, 1 - 0.1 * t)
                bubble(ctx, 0, 0, 36 * (1 + 0.15 * t), alpha=1 - t * 1.6, line=2)
                ctx.restore()
            _burst(ctx, cx, cy, t, 38, AQUA, drops=12, seed=0.2)
        out.append(canvas.draw(84, 84, fn))
    return out


def hole_glow(frames=2):
    """The light of a gap or portal mouth, lying along a square's lower
    edge; the game mirrors it for the upper edge."""
    out = []
    for i in range(frames):
        def fn(ctx, w, h, i=i):
            cx = w / 2
            g = cairo.RadialGradient(cx, 0, 2, cx, 0, w / 2)
            g.add_color_stop_rgba(0, 0.85, 1, 1, 0.95)
            g.add_color_stop_rgba(0.5, 0.4, 0.85, 1, 0.55)
            g.add_color_stop_rgba(1, 0.3, 0.6, 1, 0)
            ctx.save()
            ctx.scale(1, 0.45)
            ctx.set_source(g)
            ctx.arc(cx, 0, w / 2, 0, math.pi)
            ctx.fill()
            ctx.restore()
            ctx.new_path()
            ctx.move_to(4, 1.5)
            ctx.line_to(w - 4, 1.5)
            S.outline(ctx, 2.2, (1, 1, 1, 0.9))
            for k, x in enumerate((12, 26, 40)):
                y = 6 + ((k + i) % 2) * 5
                sparkle(ctx, x + (i * 3 - 1.5), y, 3.2 if (k + i) % 2 else 2.2)
        out.append(canvas.draw(56, 24, fn))
    return out


def register(reg):
    reg.frame("effects", "star_select.png", select_frame())
    reg.animation("effects", "cell_arrow", cell_arrows())
    reg.animation("effects", "cell_crush_tll", tll_frames())
    reg.animation("effects", "sanxiao", sanxiao())
    reg.animation("effects", "line_crush", line_crush())
    reg.frame("effects", "line_crush_arrow.png", line_arrow())
    reg.frame("effects", "line_crush_arrow_bg.png", line_arrow(bg=True))
    reg.frame("effects", "cell_crush_boom.png", crush_boom())
    reg.frame("effects", "qipao_blue.png", qipao_blue())
    reg.animation("effects", "lv_map_qipao", map_bubble_frames())
    reg.animation("board", "hole", hole_glow())
