"""Every picture of a board piece: the six colours with their kinds, looks and
animations, the colourless kinds (key, ice, stone, zombie, shark) and the
colour bomb.

Frame names follow the game's scheme: "star_<colour>.png" for a plain piece,
"star_<colour>_<kind>.png" for gift, bomb, bubble and balloon pieces,
"star_<colour>_amazed.png", and animation frames "<stem>_<suffix>_<n>.png"
numbered from 0 for the suffixes happy_row, happy_col, angry, selected (and
eat for zombie and shark).
"""
import math

import canvas
import creatures as C
import style as S

SIZE = 52
FRAMES = 6          # frames of every looping piece animation (0.1 s each)


def piece(fn):
    return canvas.draw(SIZE, SIZE, fn)


def _base(kind, colour):
    if kind == "zombie":
        return C.ZOMBIE_COLOUR
    if kind == "shark":
        return C.SHARK_COLOUR
    return S.PIECE[colour]


def _squash(ctx, sx, sy, pivot_y=46.0):
    ctx.translate(C.CX, pivot_y)
    ctx.scale(sx, sy)
    ctx.translate(-C.CX, -pivot_y)


def creature_picture(kind, colour, expr="normal", sx=1.0, sy=1.0, dx=0.0, dy=0.0,
                     look=(0.55, 0.55), open_amount=1.0, under=None, over=None, scale=1.0,
                     decorate=None):
    def fn(ctx, w, h):
        if under:
            under(ctx)
        ctx.save()
        ctx.translate(dx, dy)
        if scale != 1.0:
            ctx.translate(C.CX, C.CY)
            ctx.scale(scale, scale)
            ctx.translate(-C.CX, -C.CY)
        _squash(ctx, sx, sy)
        C.draw(ctx, kind, _base(kind, colour), expr, look, open_amount, decorate=decorate)
        if over:
            over(ctx)
        ctx.restore()
    return piece(fn)


# --- overlays for the special looks ------------------------------------------

def _stripes(kind, horizontal, phase):
    """Two candy bands across the body, clipped to the silhouette, with a
    shine that travels along them as the animation runs."""
    def over(ctx):
        ctx.save()
        C.path(ctx, kind)
        ctx.clip()
        for centre in (19.5, 32.5):
            ctx.new_path()
            if horizontal:
                ctx.rectangle(0, centre - 3.2, SIZE, 6.4)
            else:
                ctx.rectangle(centre - 3.2, 0, 6.4, SIZE)
            S.set_colour(ctx, S.with_alpha(S.CREAM, 0.82))
            ctx.fill_preserve()
            S.set_colour(ctx, S.with_alpha(S.INK, 0.55))
            ctx.set_line_width(1.0)
            ctx.stroke()
        # travelling shine
        p = -10 + 72 * phase
        if horizontal:
            g = S.linear(p - 8, 0, p + 8, 0, [(0, (1, 1, 1, 0)), (0.5, (1, 1, 1, 0.85)), (1, (1, 1, 1, 0))])
        else:
            g = S.linear(0, p - 8, 0, p + 8, [(0, (1, 1, 1, 0)), (0.5, (1, 1, 1, 0.85)), (1, (1, 1, 1, 0))])
        for centre in (19.5, 32.5):
            ctx.new_path()
            if horizontal:
                ctx.rectangle(0, centre - 3.2, SIZE, 6.4)
            else:
                ctx.rectangle(centre - 3.2, 0, 6.4, SIZE)
            ctx.set_source(g)
            ctx.fill()
        ctx.restore()
        C.path(ctx, kind)
        S.outline(ctx, S.LINE)
    return over


def _aura(strength):
    def under(ctx):
        g = S.linear(0, 0, 0, 1, [])
        import cairo
        g = cairo.RadialGradient(C.CX, C.CY, 8, C.CX, C.CY, 26)
        g.add_color_stop_rgba(0, 1.0, 0.95, 0.6, 0.9 * strength)
        g.add_color_stop_rgba(0.55, 1.0, 0.62, 0.2, 0.55 * strength)
        g.add_color_stop_rgba(1, 1.0, 0.45, 0.2, 0)
        ctx.set_source(g)
        ctx.paint()
    return under


def _ribbon(kind):
    def over(ctx):
        ribbon = S.rgb("#fff2a8")
        edge = S.GOLD_DARK
        ctx.save()
        C.path(ctx, kind)
        ctx.clip()
        for rect in ((C.CX - 3.2, 0, 6.4, SIZE), (0, 27.5, SIZE, 6.4)):
            ctx.new_path()
            ctx.rectangle(*rect)
            S.set_colour(ctx, ribbon)
            ctx.fill_preserve()
            S.set_colour(ctx, S.with_alpha(edge, 0.9))
            ctx.set_line_width(1.1)
            ctx.stroke()
        ctx.restore()
        C.path(ctx, kind)
        S.outline(ctx, S.LINE)
        # the bow on top
        bx, by = C.CX, 7.5
        for side in (-1, 1):
            ctx.new_path()
            ctx.move_to(bx, by + 1)
            ctx.curve_to(bx + side * 4, by - 7, bx + side * 11, by - 3, bx + side * 8.5, by + 3.5)
            ctx.curve_to(bx + side * 6.5, by + 5.5, bx + side * 3, by + 3, bx, by + 1)
            S.set_colour(ctx, S.rgb("#ffe066"))
            ctx.fill_preserve()
            S.outline(ctx, 1.5)
        ctx.new_path()
        ctx.arc(bx, by + 1.2, 2.6, 0, 2 * math.pi)
        S.set_colour(ctx, S.GOLD)
        ctx.fill_preserve()
        S.outline(ctx, 1.4)
    return over


def _bubble_over(ctx):
    ctx.new_path()
    ctx.arc(C.CX, C.CY, 24.5, 0, 2 * math.pi)
    import cairo
    g = cairo.RadialGradient(C.CX - 6, C.CY - 8, 4, C.CX, C.CY, 25)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.0)
    g.add_color_stop_rgba(0.75, 0.75, 0.95, 1, 0.12)
    g.add_color_stop_rgba(0.93, 0.8, 0.97, 1, 0.45)
    g.add_color_stop_rgba(1, 1, 1, 1, 0.7)
    ctx.set_source(g)
    ctx.fill_preserve()
    S.outline(ctx, 1.3, S.with_alpha(S.INK, 0.55))
    ctx.new_path()
    ctx.arc(C.CX, C.CY, 20.5, math.radians(195), math.radians(255))
    S.outline(ctx, 2.4, (1, 1, 1, 0.9))
    S.glint(ctx, C.CX + 14.5, C.CY + 12, 1.8)


def gift(kind, colour):
    return creature_picture(kind, colour, decorate=_ribbon(kind), dy=1.5, scale=0.9)


def bubble(kind, colour):
    def fn(ctx, w, h):
        ctx.save()
        ctx.translate(C.CX, C.CY)
        ctx.scale(0.74, 0.74)
        ctx.translate(-C.CX, -C.CY)
        C.draw(ctx, kind, S.PIECE[colour], "normal", shadow=False)
        ctx.restore()
        _bubble_over(ctx)
    return piece(fn)


def bomb(kind, colour):
    """A round sea mine carrying the creature's badge; the lit fuse says it
    will go off."""
    base = S.PIECE[colour]

    def fn(ctx, w, h):
        S.drop_shadow(ctx, C.CX + 1.5, 48, 16, 3.2)
        cx, cy, r = 25.0, 28.5, 19.5
        # studs of the mine
        for i in range(8):
            a = i * math.pi / 4 + math.pi / 8
            ctx.new_path()
            ctx.arc(cx + (r + 1.5) * math.cos(a), cy + (r + 1.5) * math.sin(a), 2.6, 0, 2 * math.pi)
            S.set_colour(ctx, S.rgb("#3b4a6b"))
            ctx.fill_preserve()
            S.outline(ctx, 1.3)
        ctx.new_path()
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        S.fill_shaded(ctx, cx, cy, r, S.rgb("#3b4a6b"))
        S.outline(ctx, S.LINE)
        # coloured band with the badge
        ctx.new_path()
        ctx.arc(cx, cy, 12.5, 0, 2 * math.pi)
        S.fill_shaded(ctx, cx, cy, 12.5, base)
        S.outline(ctx, 1.5)
        S.highlight(ctx, cx - 9, cy - 10, 6, 3, 0.6)
        # fuse and spark
        ctx.new_path()
        ctx.move_to(cx + 11, cy - 15)
        ctx.curve_to(cx + 14, cy - 21, cx + 19, cy - 21, cx + 20, cy - 25)
        S.outline(ctx, 2.2, S.rgb("#c99a5b"))
        _spark(ctx, cx + 20.5, cy - 25.5, 4.0)
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(0.42, 0.42)
        ctx.translate(-C.CX, -C.CY)
        C.path(ctx, kind)
        S.set_colour(ctx, S.lighter(base, 0.55))
        ctx.fill_preserve()
        S.outline(ctx, 3.0)
        ctx.restore()
    return piece(fn)


def _spark(ctx, x, y, r):
    ctx.new_path()
    for i in range(8):
        a = i * math.pi / 4
        rr = r if i % 2 == 0 else r * 0.45
        ctx.line_to(x + rr * math.cos(a), y + rr * math.sin(a))
    ctx.close_path()
    S.set_colour(ctx, S.rgb("#fff3a0"))
    ctx.fill_preserve()
    S.outline(ctx, 1.0, S.rgb("#ff8a1f"))


def balloon(kind, colour):
    base = S.PIECE[colour]

    def fn(ctx, w, h):
        # string first, then the balloon up right, the creature below left
        ctx.new_path()
        ctx.move_to(23, 30)
        ctx.curve_to(30, 26, 30, 22, 35, 19)
        S.outline(ctx, 1.2)
        bx, by = 37.0, 12.5
        ctx.new_path()
        ctx.save()
        ctx.translate(bx, by)
        ctx.scale(9.5, 11)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        S.fill_shaded(ctx, bx, by, 11, S.lighter(base, 0.15))
        S.outline(ctx, 1.6)
        ctx.new_path()
        ctx.move_to(bx - 2, by + 12.5)
        ctx.line_to(bx + 2, by + 12.5)
        ctx.line_to(bx, by + 10)
        ctx.close_path()
        S.set_colour(ctx, S.darker(base, 0.1))
        ctx.fill_preserve()
        S.outline(ctx, 1.2)
        S.highlight(ctx, bx - 4, by - 5, 3, 4.5, 0.85, 0.3)
        ctx.save()
        ctx.translate(-5, 7)
        ctx.translate(C.CX, C.CY)
        ctx.scale(0.7, 0.7)
        ctx.translate(-C.CX, -C.CY)
        C.draw(ctx, kind, base, "happy")
        ctx.restore()
    return piece(fn)


# --- animations --------------------------------------------------------------

def _phase(i):
    return i / FRAMES


def anim_selected(kind, colour):
    """Hop in place: squash, stretch, a blink at the top."""
    out = []
    for i in range(FRAMES):
        t = _phase(i)
        s = math.sin(2 * math.pi * t)
        out.append(creature_picture(kind, colour, "blink" if i == 3 else "happy",
                                    sx=1 - 0.06 * s, sy=1 + 0.07 * s,
                                    dy=-2.0 * max(0.0, s)))
    return out


def anim_row(kind, colour, horizontal=True):
    out = []
    for i in range(FRAMES):
        t = _phase(i)
        s = math.sin(2 * math.pi * t)
        sx, sy = (1 + 0.05 * s, 1 - 0.04 * s) if horizontal else (1 - 0.04 * s, 1 + 0.05 * s)
        out.append(creature_picture(kind, colour, "happy", sx=sx, sy=sy,
                                    decorate=_stripes(kind, horizontal, t)))
    return out


def anim_angry(kind, colour):
    out = []
    for i in range(FRAMES):
        t = _phase(i)
        s = math.sin(2 * math.pi * t)
        shake = (0.8, -0.8, 0.6, -0.6, 0.4, -0.4)[i]
        out.append(creature_picture(kind, colour, "angry", sx=1 + 0.03 * s, sy=1 + 0.03 * s,
                                    dx=shake, under=_aura(0.65 + 0.35 * s)))
    return out


def anim_eat(kind):
    out = []
    opens = (0.2, 0.7, 1.0, 0.5, 0.0, 0.6)
    for i in range(FRAMES):
        o = opens[i]
        out.append(creature_picture(kind, None, "eat" if o > 0.1 else "eat_closed",
                                    sx=1 + 0.04 * o, sy=1 - 0.03 * o, open_amount=o))
    return out


# --- colourless kinds --------------------------------------------------------

def key():
    def fn(ctx, w, h):
        S.drop_shadow(ctx, 27, 47.5, 15, 3)
        ctx.save()
        ctx.translate(26, 26)
        ctx.rotate(math.radians(-35))
        ctx.translate(-26, -26)
        # bow (ring) and bit
        ctx.new_path()
        ctx.arc(16, 26, 10, 0, 2 * math.pi)
        ctx.new_sub_path()
        ctx.arc(16, 26, 4.2, 0, 2 * math.pi)
        ctx.set_fill_rule(1)  # even-odd
        S.fill_shaded(ctx, 16, 26, 10, S.GOLD)
        S.outline(ctx, S.LINE)
        ctx.set_fill_rule(0)
        ctx.new_path()
        S.rounded_rect(ctx, 25, 22.8, 22, 6.4, 2.2)
        S.fill_shaded(ctx, 36, 26, 12, S.GOLD)
        S.outline(ctx, S.LINE)
        ctx.new_path()
        ctx.rectangle(37, 29, 4, 6)
        ctx.rectangle(43, 29, 3.5, 8)
        S.fill_shaded(ctx, 42, 32, 6, S.GOLD)
        S.outline(ctx, 1.6)
        S.highlight(ctx, 12, 20, 4, 2.2, 0.9)
        S.highlight(ctx, 33, 24.5, 7, 1.2, 0.8, 0)
        ctx.restore()
        _sparkle(ctx, 41, 10, 4)
    return piece(fn)


def _sparkle(ctx, x, y, r, colour=(1, 1, 1, 0.95)):
    ctx.new_path()
    ctx.move_to(x, y - r)
    ctx.curve_to(x + r * 0.15, y - r * 0.15, x + r * 0.15, y - r * 0.15, x + r, y)
    ctx.curve_to(x + r * 0.15, y + r * 0.15, x + r * 0.15, y + r * 0.15, x, y + r)
    ctx.curve_to(x - r * 0.15, y + r * 0.15, x - r * 0.15, y + r * 0.15, x - r, y)
    ctx.curve_to(x - r * 0.15, y - r * 0.15, x - r * 0.15, y - r * 0.15, x, y - r)
    ctx.close_path()
    S.set_colour(ctx, colour)
    ctx.fill()


def _ice_block(ctx, broken):
    x, y, w, h = 4.0, 4.0, 44.0, 44.0
    if broken:
        shards = [
            [(4, 4), (24, 4), (20, 20), (4, 17)],
            [(27, 4), (48, 4), (48, 19), (31, 22)],
            [(4, 21), (18, 24), (22, 46), (4, 48)],
            [(22, 25), (33, 25), (46, 48), (26, 48)],
            [(36, 25), (48, 23), (48, 40)],
        ]
        for k, pts in enumerate(shards):
            ctx.save()
            cx = sum(p[0] for p in pts) / len(pts)
            cy = sum(p[1] for p in pts) / len(pts)
            ctx.translate((cx - 26) * 0.18, (cy - 26) * 0.18 + 1.5)
            ctx.new_path()
            for p in pts:
                ctx.line_to(*p)
            ctx.close_path()
            S.set_colour(ctx, S.with_alpha(S.ICE, 0.85))
            ctx.fill_preserve()
            S.outline(ctx, 1.5, S.rgb("#3a7fb8"))
            ctx.restore()
        return
    S.rounded_rect(ctx, x, y, w, h, 7)
    ctx.set_source(S.linear(x, y, x + w, y + h, [(0, S.with_alpha(S.rgb("#e9fbff"), 0.95)),
                                                  (0.5, S.with_alpha(S.ICE, 0.85)),
                                                  (1, S.with_alpha(S.rgb("#7fd0f0"), 0.9))]))
    ctx.fill_preserve()
    S.outline(ctx, S.LINE, S.rgb("#3a7fb8"))
    # bevel and frost
    S.rounded_rect(ctx, x + 4, y + 4, w - 8, h - 8, 4)
    S.outline(ctx, 1.2, (1, 1, 1, 0.75))
    ctx.new_path()
    ctx.move_to(14, 36)
    ctx.line_to(21, 29)
    ctx.line_to(19, 24)
    ctx.move_to(21, 29)
    ctx.line_to(27, 31)
    S.outline(ctx, 1.0, S.with_alpha(S.rgb("#3a7fb8"), 0.6))
    S.highlight(ctx, 15, 13, 7, 3.2, 0.9)


def ice(broken=False):
    return piece(lambda ctx, w, h: _ice_block(ctx, broken))


def frozen_overlay(broken=False):
    """A slab of ice under the piece of its square: a bevelled frame of
    frost that shows round the piece, crystals in the corners and the cold
    blue of ice in between, so that the square reads as frozen, never as
    empty."""
    def fn(ctx, w, h):
        if broken:
            for (dx, dy, pts) in ((-1.5, -1.5, [(1, 1), (26, 1), (22, 24), (1, 20)]),
                                  (1.5, -1.5, [(28, 1), (51, 1), (51, 22), (25, 26)]),
                                  (-1.5, 1.5, [(1, 23), (23, 27), (27, 51), (1, 51)]),
                                  (1.5, 1.5, [(26, 28), (51, 25), (51, 51), (30, 51)])):
                ctx.save()
                ctx.translate(dx, dy)
                ctx.new_path()
                for p in pts:
                    ctx.line_to(*p)
                ctx.close_path()
                S.set_colour(ctx, (0.85, 0.97, 1, 0.55))
                ctx.fill_preserve()
                S.outline(ctx, 1.2, (1, 1, 1, 0.9))
                ctx.restore()
            return
        S.rounded_rect(ctx, 1, 1, 50, 50, 6)
        ctx.set_source(S.linear(0, 0, 52, 52, [(0, (0.93, 0.99, 1, 0.92)), (0.5, (0.55, 0.85, 1, 0.78)),
                                                (1, (0.8, 0.95, 1, 0.9))]))
        ctx.fill_preserve()
        S.outline(ctx, 2.0, S.with_alpha(S.INK, 0.55))
        # the bevel: a bright frosted frame inside the rim
        S.rounded_rect(ctx, 4, 4, 44, 44, 5)
        S.outline(ctx, 2.4, (1, 1, 1, 0.95))
        # cracks running in from the edges
        for pts in (((4, 20), (9, 23), (8, 29)), ((48, 30), (42, 27), (44, 21)),
                    ((22, 48), (25, 43), (31, 45)), ((30, 4), (27, 9), (21, 8))):
            ctx.new_path()
            for p in pts:
                ctx.line_to(*p)
            S.outline(ctx, 1.3, (1, 1, 1, 0.9))
        # frost crystals in the four corners
        for (x, y) in ((8, 8), (44, 44), (44, 8), (8, 44)):
            ctx.new_path()
            for i in range(3):
                a = i * math.pi / 3
                ctx.move_to(x - 5 * math.cos(a), y - 5 * math.sin(a))
                ctx.line_to(x + 5 * math.cos(a), y + 5 * math.sin(a))
            S.outline(ctx, 1.6, (1, 1, 1, 0.95))
        S.highlight(ctx, 14, 12, 9, 3, 0.7)
    return piece(fn)


def stone(cracked=False):
    def fn(ctx, w, h):
        S.drop_shadow(ctx, 27, 47.5, 18, 3.5)
        pts = [(8, 36), (5, 24), (11, 11), (24, 5), (38, 8), (47, 20), (46, 36), (36, 45), (18, 46)]
        C._smooth_closed(ctx, pts)
        S.fill_shaded(ctx, 26, 26, 24, S.STONE)
        S.outline(ctx, S.LINE)
        # moss cap and pebble spots
        ctx.save()
        C._smooth_closed(ctx, pts)
        ctx.clip()
        ctx.new_path()
        ctx.move_to(4, 18)
        ctx.curve_to(14, 9, 22, 16, 30, 9)
        ctx.curve_to(36, 6, 42, 12, 50, 10)
        ctx.line_to(50, 0)
        ctx.line_to(0, 0)
        ctx.close_path()
        S.set_colour(ctx, S.with_alpha(S.SEAWEED, 0.9))
        ctx.fill_preserve()
        S.outline(ctx, 1.3)
        S.set_colour(ctx, S.with_alpha(S.darker(S.STONE, 0.3), 0.6))
        for (x, y, r) in ((17, 33, 2.2), (34, 36, 1.7), (38, 25, 1.4)):
            ctx.new_path()
            ctx.arc(x, y, r, 0, 2 * math.pi)
            ctx.fill()
        ctx.restore()
        if cracked:
            ctx.new_path()
            ctx.move_to(25, 12)
            ctx.line_to(22, 22)
            ctx.line_to(28, 28)
            ctx.line_to(24, 38)
            ctx.move_to(28, 28)
            ctx.line_to(37, 31)
            ctx.move_to(22, 22)
            ctx.line_to(13, 24)
            S.outline(ctx, 1.8)
        S.highlight(ctx, 17, 16, 6, 3, 0.6)
    return piece(fn)


def colour_bomb():
    """A rainbow sea urchin pearl: six colour wedges that read as a spin."""
    def fn(ctx, w, h):
        cx, cy = 26.0, 26.0
        # spines
        for i in range(18):
            a = i * 2 * math.pi / 18
            ctx.new_path()
            ctx.move_to(cx + 17 * math.cos(a - 0.12), cy + 17 * math.sin(a - 0.12))
            ctx.line_to(cx + 24.5 * math.cos(a), cy + 24.5 * math.sin(a))
            ctx.line_to(cx + 17 * math.cos(a + 0.12), cy + 17 * math.sin(a + 0.12))
            ctx.close_path()
            S.set_colour(ctx, S.PIECE[S.COLOUR_ORDER[(i // 3) % 6]])
            ctx.fill_preserve()
            S.outline(ctx, 1.2)
        for i, name in enumerate(S.COLOUR_ORDER):
            a0 = -math.pi / 2 + i * math.pi / 3
            ctx.new_path()
            ctx.move_to(cx, cy)
            ctx.arc(cx, cy, 18, a0, a0 + math.pi / 3)
            ctx.close_path()
            S.set_colour(ctx, S.PIECE[name])
            ctx.fill()
        ctx.new_path()
        ctx.arc(cx, cy, 18, 0, 2 * math.pi)
        import cairo
        g = cairo.RadialGradient(cx - 6, cy - 7, 1, cx, cy, 19)
        g.add_color_stop_rgba(0, 1, 1, 1, 0.75)
        g.add_color_stop_rgba(0.5, 1, 1, 1, 0.1)
        g.add_color_stop_rgba(1, 0.05, 0.1, 0.3, 0.35)
        ctx.set_source(g)
        ctx.fill_preserve()
        S.outline(ctx, S.LINE)
        # pearl core
        ctx.new_path()
        ctx.arc(cx, cy, 6.5, 0, 2 * math.pi)
        S.fill_shaded(ctx, cx, cy, 6.5, S.rgb("#fff8e8"))
        S.outline(ctx, 1.4)
        S.highlight(ctx, cx - 7, cy - 8, 5, 2.6, 0.8)
        _sparkle(ctx, cx + 11, cy - 11, 3.5)
    return piece(fn)


def register(reg):
    for colour in S.COLOUR_ORDER:
        kind = C.KIND_OF_COLOUR[colour]
        stem = "star_" + colour
        reg.frame("pieces", stem + ".png", creature_picture(kind, colour))
        reg.frame("pieces", stem + "_amazed.png", creature_picture(kind, colour, "amazed", sx=1.04, sy=1.04))
        reg.frame("pieces", stem + "_gift.png", gift(kind, colour))
        reg.frame("pieces", stem + "_bomb.png", bomb(kind, colour))
        reg.frame("pieces", stem + "_bubble.png", bubble(kind, colour))
        reg.frame("pieces", stem + "_balloon.png", balloon(kind, colour))
        reg.animation("pieces", stem + "_selected", anim_selected(kind, colour))
        reg.animation("pieces", stem + "_happy_row", anim_row(kind, colour, True))
        reg.animation("pieces", stem + "_happy_col", anim_row(kind, colour, False))
        reg.animation("pieces", stem + "_angry", anim_angry(kind, colour))
    for kind in ("zombie", "shark"):
        stem = "star_" + kind
        reg.frame("pieces", stem + ".png", creature_picture(kind, None))
        reg.frame("pieces", stem + "_amazed.png", creature_picture(kind, None, "amazed"))
        reg.animation("pieces", stem + "_selected", anim_selected(kind, None))
        reg.animation("pieces", stem + "_eat", anim_eat(kind))
    reg.frame("pieces", "star_key.png", key())
    reg.frame("pieces", "star_ice.png", ice())
    reg.frame("pieces", "star_ice_broken.png", ice(True))
    reg.frame("pieces", "star_ice2.png", frozen_overlay())
    reg.frame("pieces", "star_ice2_broken.png", frozen_overlay(True))
    reg.frame("pieces", "star_stone.png", stone())
    reg.frame("pieces", "star_stone_crush.png", stone(True))
    reg.frame("pieces", "star_all.png", colour_bomb())
