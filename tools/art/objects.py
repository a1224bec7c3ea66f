"""Board objects that are not pieces: taps and water, the Zac home and its
zacs, the boss, the bomber, the scoring cans, reward marks."""
import math

import cairo

import canvas
import creatures as C
import effects as E
import style as S

BRASS = S.rgb("#f2b640")
PIPE = S.rgb("#8fb3cf")
WATER = S.rgb("#5cc8ff")


def tap(open_):
    """A brass tap on a pipe from the top of its square; open, its wheel is
    green and a drop hangs at the spout; closed, the wheel is red."""
    def fn(ctx, w, h):
        # pipe from above
        ctx.new_path()
        S.rounded_rect(ctx, 19, -4, 14, 20, 3)
        S.fill_shaded(ctx, 26, 6, 12, PIPE)
        S.outline(ctx, S.LINE)
        # body and spout
        ctx.new_path()
        S.rounded_rect(ctx, 13, 14, 26, 16, 6)
        S.fill_shaded(ctx, 26, 22, 16, BRASS)
        S.outline(ctx, S.LINE)
        ctx.new_path()
        S.rounded_rect(ctx, 21, 27, 10, 14, 3)
        S.fill_shaded(ctx, 26, 33, 10, BRASS)
        S.outline(ctx, S.LINE)
        S.highlight(ctx, 19, 18, 4, 2, 0.8)
        # wheel on the front
        wheel = S.rgb("#4fcf5f") if open_ else S.rgb("#f04848")
        ctx.new_path()
        ctx.arc(26, 22, 7.5, 0, 2 * math.pi)
        S.fill_shaded(ctx, 26, 22, 8, wheel)
        S.outline(ctx, 1.6)
        ctx.new_path()
        for k in range(3):
            a = k * math.pi / 3 + (math.pi / 6 if open_ else 0)
            ctx.move_to(26 - 6 * math.cos(a), 22 - 6 * math.sin(a))
            ctx.line_to(26 + 6 * math.cos(a), 22 + 6 * math.sin(a))
        S.outline(ctx, 1.4, S.CREAM)
        ctx.new_path()
        ctx.arc(26, 22, 2, 0, 2 * math.pi)
        S.set_colour(ctx, S.INK)
        ctx.fill()
        if open_:
            ctx.new_path()
            ctx.move_to(26, 42)
            ctx.curve_to(23, 46, 23, 50, 26, 50.5)
            ctx.curve_to(29, 50, 29, 46, 26, 42)
            S.set_colour(ctx, WATER)
            ctx.fill_preserve()
            S.outline(ctx, 1.2)
    return canvas.draw(52, 52, fn)


def tap_water():
    """One square of falling water; tiles seamlessly above and below."""
    def fn(ctx, w, h):
        ctx.rectangle(15, 0, 22, h)
        ctx.set_source(S.linear(15, 0, 37, 0, [(0, S.with_alpha(WATER, 0.35)), (0.3, S.with_alpha(WATER, 0.7)),
                                               (0.7, S.with_alpha(S.lighter(WATER, 0.3), 0.7)),
                                               (1, S.with_alpha(WATER, 0.35))]))
        ctx.fill()
        ctx.new_path()
        for x in (20, 30):
            ctx.move_to(x, 0)
            ctx.line_to(x, h)
        S.outline(ctx, 1.6, (1, 1, 1, 0.55))
        for (x, y) in ((23, 10), (33, 30), (18, 44)):
            ctx.new_path()
            ctx.arc(x, y, 1.6, 0, 2 * math.pi)
            S.set_colour(ctx, (1, 1, 1, 0.8))
            ctx.fill()
    return canvas.draw(52, 52, fn)


ZAC = S.rgb("#ff9a3c")


def zac(ctx, cx, cy, s=1.0, face="normal"):
    """A zac: a small round orange sea sprite with two feelers."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(s, s)
    for side in (-1, 1):
        ctx.new_path()
        ctx.move_to(side * 4, -11)
        ctx.curve_to(side * 5, -17, side * 9, -19, side * 10, -16)
        S.outline(ctx, 1.8)
        ctx.new_path()
        ctx.arc(side * 10, -16, 2.2, 0, 2 * math.pi)
        S.set_colour(ctx, S.rgb("#ffd23f"))
        ctx.fill_preserve()
        S.outline(ctx, 1.2)
    ctx.new_path()
    ctx.save()
    ctx.scale(13, 12)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    S.fill_shaded(ctx, 0, 0, 13, ZAC)
    S.outline(ctx, S.LINE)
    # white belly spot and feet
    ctx.new_path()
    ctx.save()
    ctx.translate(0, 5)
    ctx.scale(7, 4.5)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    S.set_colour(ctx, S.with_alpha(S.CREAM, 0.8))
    ctx.fill()
    S.highlight(ctx, -5, -6, 4, 2.2, 0.75)
    for side in (-1, 1):
        ctx.new_path()
        ctx.arc(side * 3.6, -2, 2.6, 0, 2 * math.pi)
        S.set_colour(ctx, S.WHITE)
        ctx.fill_preserve()
        S.outline(ctx, 1.0)
        ctx.new_path()
        ctx.arc(side * 3.6 + 0.6, -1.6, 1.4, 0, 2 * math.pi)
        S.set_colour(ctx, S.INK)
        ctx.fill()
    ctx.new_path()
    ctx.arc(0, 2, 2.2, math.radians(20), math.radians(160))
    S.outline(ctx, 1.3)
    ctx.restore()


ZAC_BADGE = S.rgb("#fff2c4")
NICHE = S.rgb("#3a1830")
REEF = S.rgb("#ff8f73")
# The house pictures are drawn so that their home squares sit exactly on
# the board: the game places a house picture at its own square's centre
# plus this offset (form 0: the middle of the 2 x 2 block; form 1: a little
# down and left of the plus's centre square).
ZAC_HOME_OFFSET = {0: (26, 26), 1: (-3, -2)}
# Width and height: room above the body for the chimney's bubble, and as
# much below, so that the picture's centre stays where the game puts it.
ZAC_HOME_SIZE = {0: (112, 176), 1: (164, 224)}
ZAC_HOME_FRAMES = 8


def zac_cell():
    """A zac on its warm sand badge: the badge keeps it readable on top of a
    piece and fills its niche in the house."""
    def fn(ctx, w, h):
        cx, cy = w / 2, h / 2
        S.drop_shadow(ctx, cx + 1.5, cy + 3, 23, 22, 0.35)
        ctx.new_path()
        ctx.arc(cx, cy, 21.5, 0, 2 * math.pi)
        g = cairo.RadialGradient(cx - 6, cy - 8, 2, cx, cy, 22)
        g.add_color_stop_rgba(0, *S.WHITE)
        g.add_color_stop_rgba(0.6, *ZAC_BADGE)
        g.add_color_stop_rgba(1, *S.darker(ZAC_BADGE, 0.12))
        ctx.set_source(g)
        ctx.fill_preserve()
        S.outline(ctx, 2.4, S.darker(ZAC, 0.15))
        ctx.new_path()
        ctx.arc(cx, cy, 18.5, math.radians(200), math.radians(260))
        S.outline(ctx, 2.0, (1, 1, 1, 0.9))
        zac(ctx, cx, cy + 4, 1.18)
    return canvas.draw(50, 50, fn)


def _home_squares(form, size):
    """The centres of the home squares in picture space (y down)."""
    ox, oy = ZAC_HOME_OFFSET[form]
    cx, cy = size[0] / 2 - ox, size[1] / 2 + oy  # the house's own square
    if form == 0:
        return [(cx + dx, cy - dy) for dx, dy in ((0, 0), (0, 52), (52, 52), (52, 0))]
    return [(cx + dx, cy - dy) for dx, dy in ((52, 0), (0, 52), (-52, 0), (0, -52), (0, 0))]


def _niche(ctx, x, y, t):
    """An empty zac niche: a round dark hollow in the reef with a sandy lip;
    a faint glow breathes inside it."""
    ctx.new_path()
    ctx.arc(x, y, 23, 0, 2 * math.pi)
    S.fill_shaded(ctx, x, y, 23, S.SAND)
    S.outline(ctx, 1.8)
    ctx.new_path()
    ctx.arc(x, y, 18.5, 0, 2 * math.pi)
    g = cairo.RadialGradient(x + 3, y + 5, 1, x, y, 19)
    glow = 0.35 + 0.2 * math.sin(t * 2 * math.pi)
    g.add_color_stop_rgba(0, *S.with_alpha(S.rgb("#ff9fd0"), glow))
    g.add_color_stop_rgba(0.55, *S.lighter(NICHE, 0.15))
    g.add_color_stop_rgba(1, *NICHE)
    ctx.set_source(g)
    ctx.fill_preserve()
    S.outline(ctx, 1.4, S.with_alpha(S.INK, 0.8))
    ctx.new_path()
    ctx.arc(x, y, 20.5, math.radians(20), math.radians(160))
    S.outline(ctx, 2.0, S.with_alpha(S.darker(S.SAND, 0.3), 0.8))


def _starfish(ctx, x, y, r, rot):
    ctx.new_path()
    for k in range(10):
        a = rot + k * math.pi / 5 - math.pi / 2
        rr = r if k % 2 == 0 else r * 0.45
        (ctx.move_to if k == 0 else ctx.line_to)(x + rr * math.cos(a), y + rr * math.sin(a))
    ctx.close_path()
    S.fill_shaded(ctx, x, y, r, S.GOLD)
    S.outline(ctx, 1.3)


def _reef_body(ctx, form, size, squares):
    """The coral block the niches are carved into: a rounded square over
    the 2 x 2 block, or a rounded plus over the five squares."""
    ctx.new_path()
    if form == 0:
        x0 = min(x for x, _ in squares) - 26
        y0 = min(y for _, y in squares) - 26
        S.rounded_rect(ctx, x0 + 3, y0 + 3, 98, 98, 30)
    else:
        (cx, cy) = squares[4]
        arm, half = 76, 27
        S.rounded_rect(ctx, cx - arm, cy - half, 2 * arm, 2 * half, half)
        S.rounded_rect(ctx, cx - half, cy - arm, 2 * half, 2 * arm, half)
        # fillets in the four inner corners
        for sx in (-1, 1):
            for sy in (-1, 1):
                ctx.new_sub_path()
                ctx.arc(cx + sx * (half + 4), cy + sy * (half + 4), 12, 0, 2 * math.pi)
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)


def zac_home(form, frames=ZAC_HOME_FRAMES):
    """The zacs' coral house, one round niche per home square: form 0 a
    rounded block over 2 x 2 squares, form 1 a rounded plus over five. The
    loop sways its seaweed, breathes light in the niches and sends a bubble
    up from the top."""
    size = ZAC_HOME_SIZE[form]
    squares = _home_squares(form, size)
    out = []
    for i in range(frames):
        t = i / frames

        def fn(ctx, w, h, t=t):
            cx = sum(x for x, _ in squares) / len(squares)
            cy = sum(y for _, y in squares) / len(squares)
            S.drop_shadow(ctx, cx + 3, cy + 5, w * 0.48, w * 0.48, 0.3)
            # chimney on the top edge, behind the body
            if form == 0:
                top_x, top_y = cx + 22, squares[1][1] - 28
            else:
                top_x, top_y = squares[1][0] + 12, squares[1][1] - 22
            ctx.new_path()
            S.rounded_rect(ctx, top_x - 7, top_y - 8, 14, 16, 3)
            S.fill_shaded(ctx, top_x, top_y, 9, S.darker(REEF, 0.2))
            S.outline(ctx, 1.8)
            ctx.new_path()
            S.rounded_rect(ctx, top_x - 9, top_y - 10, 18, 5, 2)
            S.fill_shaded(ctx, top_x, top_y - 8, 9, S.darker(REEF, 0.3))
            S.outline(ctx, 1.6)
            # the body: a wide ink stroke under the fill leaves one outline
            # round the union of its parts
            _reef_body(ctx, form, size, squares)
            S.outline(ctx, S.LINE * 2.8)
            _reef_body(ctx, form, size, squares)
            S.fill_shaded(ctx, cx, cy, w * 0.55, REEF)
            ctx.new_path()
            # pale ridges of the coral and the gloss, the sun from the upper left
            ctx.save()
            _reef_body(ctx, form, size, squares)
            ctx.clip()
            for k in range(5):
                ctx.new_path()
                ctx.arc(cx - w * 0.5, cy - w * 0.5, w * (0.45 + 0.2 * k), 0, math.pi / 2)
                S.outline(ctx, 2.0, S.with_alpha(S.lighter(REEF, 0.5), 0.55))
            gloss = squares[0] if form == 0 else squares[1]
            S.highlight(ctx, gloss[0] - 14, gloss[1] - 22, 16, 5, 0.6)
            ctx.restore()
            for k, (x, y) in enumerate(squares):
                _niche(ctx, x, y, t + k * 0.21)
            # starfish between the niches
            if form == 0:
                _starfish(ctx, cx, cy, 9, t * 0.6)
            else:
                for sx, sy in ((-1, -1), (1, 1)):
                    _starfish(ctx, squares[4][0] + sx * 36, squares[4][1] + sy * 36, 8, t * 0.6 + sx)
            # a bubble rising from the chimney
            for k in range(2):
                u = (t + k * 0.5) % 1.0
                E.bubble(ctx, top_x + 3 * math.sin(u * 6.3), top_y - 14 - u * 18, 2.5 + 2.5 * u,
                         alpha=1 - u * 0.7, line=1)
        out.append(canvas.draw(size[0], size[1], fn))
    return out


BOSS = S.rgb("#5a6fd6")


def boss(mood, phase=0.0):
    """The boss: a big crowned anglerfish with a glowing lure. Moods: laugh
    (with phase for the animation), hurt, and angry (with phase: it flushes
    red, trembles and fumes)."""
    angry = mood == "angry"
    # The flush rises to its full red and sinks back over the animation.
    flush = math.sin(phase * math.pi) if angry else 0.0

    def fn(ctx, w, h):
        cx, cy = w / 2, h / 2 + 6
        bounce = 3 * math.sin(phase * 2 * math.pi) if mood == "laugh" else 0
        cy -= bounce
        if angry:
            cx += 2.0 * math.sin(phase * 6 * math.pi)
        body = S.mix(BOSS, ANGRY_RED, 0.65 * flush) if angry else BOSS
        S.drop_shadow(ctx, cx + 3, h - 8, 44, 6, 0.3)
        # tail
        ctx.new_path()
        ctx.move_to(cx + 38, cy)
        ctx.line_to(cx + 58, cy - 18)
        ctx.curve_to(cx + 54, cy - 4, cx + 54, cy + 4, cx + 58, cy + 18)
        ctx.close_path()
        S.fill_shaded(ctx, cx + 50, cy, 16, S.darker(body, 0.1))
        S.outline(ctx, S.LINE * 1.4)
        # body
        ctx.new_path()
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(44, 38)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        S.fill_shaded(ctx, cx, cy, 44, body)
        S.outline(ctx, S.LINE * 1.5)
        # spots
        S.set_colour(ctx, S.with_alpha(S.lighter(body, 0.45), 0.7))
        for (x, y, r) in ((18, -20, 4), (28, -8, 3), (24, 8, 2.5)):
            ctx.new_path()
            ctx.arc(cx + x, cy + y, r, 0, 2 * math.pi)
            ctx.fill()
        S.highlight(ctx, cx - 18, cy - 22, 12, 6, 0.6)
        # lure on its stalk
        ctx.new_path()
        ctx.move_to(cx - 6, cy - 36)
        ctx.curve_to(cx - 10, cy - 56, cx - 34, cy - 58, cx - 40, cy - 44)
        S.outline(ctx, 2.6)
        g = cairo.RadialGradient(cx - 40, cy - 40, 1, cx - 40, cy - 40, 12)
        g.add_color_stop_rgba(0, 1, 1, 0.75, 1)
        g.add_color_stop_rgba(0.5, 1, 0.9, 0.3, 0.6)
        g.add_color_stop_rgba(1, 1, 0.9, 0.3, 0)
        ctx.set_source(g)
        ctx.arc(cx - 40, cy - 40, 12, 0, 2 * math.pi)
        ctx.fill()
        ctx.new_path()
        ctx.arc(cx - 40, cy - 40, 4.5, 0, 2 * math.pi)
        S.set_colour(ctx, S.rgb("#fff3a0"))
        ctx.fill_preserve()
        S.outline(ctx, 1.5)
        # crown
        ctx.new_path()
        ctx.move_to(cx - 4, cy - 34)
        for k, (dx, dy) in enumerate(((0, -16), (6, -8), (12, -19), (18, -8), (24, -15), (26, -30 + 30))):
            ctx.line_to(cx - 4 + dx, cy - 34 + dy if k < 5 else cy - 31)
        ctx.close_path()
        S.fill_shaded(ctx, cx + 8, cy - 42, 12, S.GOLD)
        S.outline(ctx, 1.8)
        if angry:
            _boss_steam(ctx, cx, cy, phase)
        # eyes
        if mood == "hurt":
            for ex in (cx - 20, cx + 2):
                ctx.new_path()
                ctx.move_to(ex - 5, cy - 16)
                ctx.line_to(ex + 5, cy - 8)
                ctx.move_to(ex + 5, cy - 16)
                ctx.line_to(ex - 5, cy - 8)
                S.outline(ctx, 3)
            # a tear
            ctx.new_path()
            ctx.move_to(cx + 8, cy - 4)
            ctx.curve_to(cx + 5, cy + 2, cx + 6, cy + 6, cx + 9, cy + 6)
            ctx.curve_to(cx + 12, cy + 6, cx + 12, cy + 2, cx + 8, cy - 4)
            S.set_colour(ctx, S.rgb("#bff0ff"))
            ctx.fill_preserve()
            S.outline(ctx, 1.3)
        elif angry:
            _boss_angry_face(ctx, cx, cy)
            return
        else:
            for ex in (cx - 20, cx + 2):
                _boss_eye(ctx, ex, cy - 12, 8.5, S.WHITE, S.INK, (ex + 2, cy - 10, 3.6))
                S.glint(ctx, ex + 0.8, cy - 11.5, 1.3)
            # angry brows
            ctx.new_path()
            ctx.move_to(cx - 29, cy - 24)
            ctx.line_to(cx - 14, cy - 19)
            ctx.move_to(cx + 11, cy - 24)
            ctx.line_to(cx - 4, cy - 19)
            S.outline(ctx, 3)
        # big toothy mouth
        open_ = 0.35 + 0.65 * abs(math.sin(phase * 2 * math.pi)) if mood == "laugh" else 0.3
        ctx.new_path()
        ctx.move_to(cx - 34, cy + 6)
        ctx.curve_to(cx - 20, cy + 10 + 20 * open_, cx + 12, cy + 10 + 20 * open_, cx + 26, cy + 4)
        ctx.curve_to(cx + 10, cy + 9, cx - 18, cy + 10, cx - 34, cy + 6)
        ctx.close_path()
        S.set_colour(ctx, S.rgb("#3a0f28"))
        ctx.fill_preserve()
        S.outline(ctx, 1.8)
        ctx.new_path()
        for k in range(6):
            x = cx - 28 + k * 9.5
            ctx.move_to(x - 3, cy + 8)
            ctx.line_to(x, cy + 8 + 6 * (0.6 + open_ * 0.6))
            ctx.line_to(x + 3, cy + 8)
            ctx.close_path()
        S.set_colour(ctx, S.WHITE)
        ctx.fill_preserve()
        S.outline(ctx, 1.0)
    return canvas.draw(132, 132, fn)


ANGRY_RED = S.rgb("#e0403a")


def _boss_steam(ctx, cx, cy, phase):
    """Two puffs of steam rising from the boss's head as it fumes."""
    for side, dx in ((-1, -30), (1, 22)):
        rise = (phase * 18 + (6 if side > 0 else 0)) % 18
        for k, r in enumerate((5.5, 4.2, 3.0)):
            x = cx + dx + side * (3 + k * 3)
            y = cy - 40 - rise - k * 7
            ctx.new_path()
            ctx.arc(x, y, r, 0, 2 * math.pi)
            S.set_colour(ctx, S.with_alpha(S.WHITE, 0.85 - 0.2 * k))
            ctx.fill_preserve()
            S.outline(ctx, 1.0, S.with_alpha(S.INK, 0.5))


def _boss_eye(ctx, x, y, height, white, rim, pupil):
    """One of the boss's eyes: an upright oval 7.5 wide and `height` tall
    centred at (x, y), rimmed, with the pupil (x, y, radius) in ink."""
    ctx.new_path()
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(7.5, height)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    S.set_colour(ctx, white)
    ctx.fill_preserve()
    S.outline(ctx, 1.6, rim)
    px, py, pr = pupil
    ctx.new_path()
    ctx.arc(px, py, pr, 0, 2 * math.pi)
    S.set_colour(ctx, S.INK)
    ctx.fill()


def _boss_angry_face(ctx, cx, cy):
    """Narrowed red-rimmed eyes under steep brows, and gritted teeth."""
    for ex, tilt in ((cx - 20, 1), (cx + 2, -1)):
        _boss_eye(ctx, ex, cy - 11, 5.5, S.rgb("#fff0e8"), S.rgb("#a0182a"), (ex + 1, cy - 10, 3.0))
        # the brow cuts into the top of the eye
        ctx.new_path()
        ctx.move_to(ex - 10 * tilt, cy - 22)
        ctx.line_to(ex + 8 * tilt, cy - 13)
        S.outline(ctx, 4)
    # gritted teeth in a flat, wide mouth
    ctx.new_path()
    S.rounded_rect(ctx, cx - 32, cy + 5, 56, 13, 5)
    S.set_colour(ctx, S.WHITE)
    ctx.fill_preserve()
    S.outline(ctx, 1.8)
    ctx.new_path()
    ctx.move_to(cx - 32, cy + 11.5)
    ctx.line_to(cx + 24, cy + 11.5)
    for k in range(1, 7):
        x = cx - 32 + k * 8
        ctx.move_to(x, cy + 5)
        ctx.line_to(x, cy + 18)
    S.outline(ctx, 1.2)


def boss_hp_plate():
    """The dark pill the boss's hit points stand on, so that they read over
    any piece behind them."""
    def fn(ctx, w, h):
        ctx.new_path()
        S.rounded_rect(ctx, 1.5, 1.5, w - 3, h - 3, (h - 3) / 2)
        S.set_colour(ctx, S.with_alpha(S.INK, 0.78))
        ctx.fill_preserve()
        S.outline(ctx, 1.5, S.with_alpha(S.WHITE, 0.85))
    return canvas.draw(60, 20, fn)


def bomber():
    """The bomb dropper over the board: a little striped submarine with a
    bomb hatch underneath; it faces left and the game mirrors it."""
    def fn(ctx, w, h):
        cx, cy = w / 2, h - 22
        S.drop_shadow(ctx, cx, h - 3, 20, 3)
        # tower and periscope
        ctx.new_path()
        S.rounded_rect(ctx, cx - 2, cy - 27, 14, 14, 4)
        S.fill_shaded(ctx, cx + 5, cy - 20, 10, S.rgb("#ffa12a"))
        S.outline(ctx, S.LINE)
        ctx.new_path()
        ctx.move_to(cx + 8, cy - 27)
        ctx.line_to(cx + 8, cy - 35)
        ctx.line_to(cx + 2, cy - 35)
        S.outline(ctx, 2.6)
        # hull
        ctx.new_path()
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(24, 13)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        S.fill_shaded(ctx, cx, cy, 24, S.rgb("#ffa12a"))
        S.outline(ctx, S.LINE)
        ctx.save()
        ctx.new_path()
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(24, 13)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        ctx.clip()
        for x in (cx + 6, cx + 13):
            ctx.rectangle(x, cy - 14, 3.5, 28)
        S.set_colour(ctx, S.with_alpha(S.INK, 0.75))
        ctx.fill()
        ctx.restore()
        # propeller at the back (right)
        ctx.new_path()
        ctx.move_to(cx + 24, cy)
        ctx.line_to(cx + 30, cy - 7)
        ctx.line_to(cx + 30, cy + 7)
        ctx.close_path()
        S.set_colour(ctx, S.rgb("#c7d3e6"))
        ctx.fill_preserve()
        S.outline(ctx, 1.5)
        # porthole with an eye looking down
        ctx.new_path()
        ctx.arc(cx - 10, cy - 1, 6.5, 0, 2 * math.pi)
        S.set_colour(ctx, S.rgb("#bff0ff"))
        ctx.fill_preserve()
        S.outline(ctx, 1.8)
        ctx.new_path()
        ctx.arc(cx - 11, cy + 1, 2.6, 0, 2 * math.pi)
        S.set_colour(ctx, S.INK)
        ctx.fill()
        S.glint(ctx, cx - 12, cy, 0.9)
        S.highlight(ctx, cx - 12, cy - 8, 7, 2.5, 0.6, 0)
        # hanging bomb
        ctx.new_path()
        ctx.arc(cx + 1, cy + 15, 5, 0, 2 * math.pi)
        S.fill_shaded(ctx, cx + 1, cy + 15, 5, S.rgb("#3b4a6b"))
        S.outline(ctx, 1.4)
    return canvas.draw(64, 64, fn)


CAN_COLOURS = {"purple": S.rgb("#9a62f5"), "green": S.rgb("#4fcf5f"), "yellow": S.rgb("#ffcf2e")}
CAN_W, CAN_H = 96, 120


def can(colour, front):
    """A scoring pail at the bottom of the screen. The back picture holds its
    dark inside and back rim, the front picture (drawn over the falling
    pieces) its body and front rim. The body's top rim is 20 px from the top."""
    base = CAN_COLOURS[colour]

    def fn(ctx, w, h):
        top = 20
        rx = 42
        if not front:
            ctx.new_path()
            ctx.save()
            ctx.translate(w / 2, top)
            ctx.scale(rx, 9)
            ctx.arc(0, 0, 1, 0, 2 * math.pi)
            ctx.restore()
            S.set_colour(ctx, S.darker(base, 0.6))
            ctx.fill_preserve()
            S.outline(ctx, S.LINE * 1.3)
            ctx.new_path()
            ctx.save()
            ctx.translate(w / 2, top)
            ctx.scale(rx, 9)
            ctx.arc(0, 0, 1, math.pi, 2 * math.pi)
            ctx.restore()
            S.outline(ctx, 4, S.lighter(base, 0.3))
            return
        ctx.new_path()
        ctx.move_to(w / 2 - rx, top)
        ctx.line_to(w / 2 - rx + 6, h - 6)
        ctx.curve_to(w / 2 - 20, h + 2, w / 2 + 20, h + 2, w / 2 + rx - 6, h - 6)
        ctx.line_to(w / 2 + rx, top)
        ctx.save()
        ctx.translate(w / 2, top)
        ctx.scale(rx, 9)
        ctx.arc(0, 0, 1, 0, math.pi)
        ctx.restore()
        ctx.close_path()
        ctx.set_source(S.linear(w / 2 - rx, 0, w / 2 + rx, 0, [(0, S.lighter(base, 0.3)), (0.4, base),
                                                               (1, S.darker(base, 0.3))]))
        ctx.fill_preserve()
        S.outline(ctx, S.LINE * 1.3)
        ctx.new_path()
        ctx.save()
        ctx.translate(w / 2, top)
        ctx.scale(rx, 9)
        ctx.arc(0, 0, 1, 0, math.pi)
        ctx.restore()
        S.outline(ctx, 4, S.lighter(base, 0.45))
        # bands and a star
        ctx.new_path()
        ctx.move_to(w / 2 - rx + 3, top + 22)
        ctx.curve_to(w / 2 - 20, top + 32, w / 2 + 20, top + 32, w / 2 + rx - 3, top + 22)
        S.outline(ctx, 3, S.with_alpha(S.CREAM, 0.8))
        ctx.save()
        ctx.translate(w / 2, top + 55)
        ctx.new_path()
        for k in range(10):
            a = -math.pi / 2 + k * math.pi / 5
            r = 15 if k % 2 == 0 else 6.5
            ctx.line_to(r * math.cos(a), r * math.sin(a))
        ctx.close_path()
        S.fill_shaded(ctx, 0, 0, 15, S.GOLD)
        S.outline(ctx, 1.8)
        ctx.restore()
        S.highlight(ctx, w / 2 - rx + 14, top + 40, 4, 14, 0.55, 0.1)
    return canvas.draw(CAN_W, CAN_H, fn)


def plusorx():
    def fn(ctx, w, h):
        ctx.new_path()
        ctx.move_to(w / 2, 3)
        ctx.line_to(w / 2, h - 3)
        ctx.move_to(3, h / 2)
        ctx.line_to(w - 3, h / 2)
        S.outline(ctx, 6.5, S.INK)
        ctx.new_path()
        ctx.move_to(w / 2, 3)
        ctx.line_to(w / 2, h - 3)
        ctx.move_to(3, h / 2)
        ctx.line_to(w - 3, h / 2)
        S.outline(ctx, 3.5, S.rgb("#7dff8a"))
    return canvas.draw(18, 18, fn)


def task_special():
    """The task icon for "crush special pieces": a striped starfish."""
    import pieces
    return pieces.creature_picture("starfish", "yellow", "happy",
                                   decorate=pieces._stripes("starfish", True, 0.5))


def register(reg):
    reg.frame("board", "tap.png", tap(False))
    reg.frame("board", "tap_on.png", tap(True))
    reg.frame("board", "tap_water.png", tap_water())
    reg.frame("board", "zac_cell.png", zac_cell())
    reg.animation("board", "zac_home_0", zac_home(0))
    reg.animation("board", "zac_home_1", zac_home(1))
    reg.animation("board", "boss_laugh", [boss("laugh", i / 4) for i in range(4)])
    reg.frame("board", "boss_hurt.png", boss("hurt"))
    reg.frame("board", "boss_hp_bg.png", boss_hp_plate())
    reg.animation("board", "boss_angry", [boss("angry", i / 4) for i in range(4)])
    reg.frame("board", "bomber.png", bomber())
    for colour in CAN_COLOURS:
        reg.frame("board", "can_%s_0.png" % colour, can(colour, True))
        reg.frame("board", "can_%s_1.png" % colour, can(colour, False))
    reg.frame("board", "plusorx.png", plusorx())
    reg.frame("ui", "task_special.png", task_special())
