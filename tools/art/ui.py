"""Interface pictures: prop icons, coins, hearts, stars, buttons, panels,
banners, the finger, the random-bonus labels and the combo words."""
import math

import cairo

import canvas
import creatures as C
import effects as E
import font
import objects as O
import style as S

W3 = S.LINE * 1.4          # outline weight of UI pictures


# --- small shared shapes -----------------------------------------------------

def coin(ctx, cx, cy, r):
    ctx.new_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    S.fill_shaded(ctx, cx, cy, r, S.GOLD)
    S.outline(ctx, max(1.4, r * 0.12))
    ctx.new_path()
    ctx.arc(cx, cy, r * 0.68, 0, 2 * math.pi)
    S.outline(ctx, max(1.0, r * 0.1), S.GOLD_DARK)
    # a star stamped on the coin
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = r * (0.5 if k % 2 == 0 else 0.22)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    ctx.new_path()
    for p in pts:
        ctx.line_to(*p)
    ctx.close_path()
    S.set_colour(ctx, S.lighter(S.GOLD, 0.55))
    ctx.fill_preserve()
    S.outline(ctx, max(0.8, r * 0.07), S.GOLD_DARK)
    S.highlight(ctx, cx - r * 0.4, cy - r * 0.45, r * 0.35, r * 0.18, 0.85)


def heart(ctx, cx, cy, r, colour=None):
    colour = colour or S.rgb("#ff4f6d")
    ctx.new_path()
    ctx.move_to(cx, cy + r * 0.95)
    ctx.curve_to(cx - r * 1.6, cy - r * 0.1, cx - r * 0.9, cy - r * 1.35, cx, cy - r * 0.55)
    ctx.curve_to(cx + r * 0.9, cy - r * 1.35, cx + r * 1.6, cy - r * 0.1, cx, cy + r * 0.95)
    ctx.close_path()
    S.fill_shaded(ctx, cx, cy, r * 1.2, colour)
    S.outline(ctx, max(1.4, r * 0.12))
    S.highlight(ctx, cx - r * 0.55, cy - r * 0.45, r * 0.3, r * 0.18, 0.85)


def star(ctx, cx, cy, r, colour=None, inner=0.48, line=None):
    colour = colour or S.GOLD
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * inner
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    ctx.new_path()
    C._smooth_closed(ctx, [p for i, p in enumerate(pts) for _ in range(2 if i % 2 == 0 else 1)])
    S.fill_shaded(ctx, cx, cy, r, colour)
    S.outline(ctx, line or max(1.3, r * 0.1))
    S.highlight(ctx, cx - r * 0.25, cy - r * 0.3, r * 0.28, r * 0.15, 0.8)


def round_badge(ctx, cx, cy, r, colour):
    ctx.new_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    S.fill_shaded(ctx, cx, cy, r, colour)
    S.outline(ctx, W3)
    S.highlight(ctx, cx - r * 0.38, cy - r * 0.45, r * 0.4, r * 0.2, 0.7)


# --- prop icons ----------------------------------------------------------------

def icon_hammer(ctx, w, h):
    ctx.translate(w / 2, h / 2)
    ctx.rotate(math.radians(-35))
    ctx.new_path()
    S.rounded_rect(ctx, -3.5, -6, 7, 30, 3)
    S.fill_shaded(ctx, 0, 8, 14, S.rgb("#c98a4b"))
    S.outline(ctx, W3)
    ctx.new_path()
    S.rounded_rect(ctx, -17, -20, 34, 15, 4)
    S.fill_shaded(ctx, 0, -13, 18, S.rgb("#ff7a6b"))
    S.outline(ctx, W3)
    ctx.new_path()
    ctx.rectangle(-17, -20, 6, 15)
    ctx.rectangle(11, -20, 6, 15)
    S.set_colour(ctx, S.with_alpha(S.CREAM, 0.6))
    ctx.fill()
    S.rounded_rect(ctx, -17, -20, 34, 15, 4)
    S.outline(ctx, W3)
    S.highlight(ctx, -6, -16, 7, 2, 0.8, 0)


def icon_wand(ctx, w, h):
    """Refresh: a magic wand that reshuffles the board."""
    ctx.save()
    ctx.translate(w / 2 - 3, h / 2 + 3)
    ctx.rotate(math.radians(45))
    ctx.new_path()
    S.rounded_rect(ctx, -3.5, -6, 7, 30, 3)
    S.fill_shaded(ctx, 0, 8, 14, S.rgb("#6b5bd6"))
    S.outline(ctx, W3)
    ctx.new_path()
    ctx.rectangle(-3.5, 14, 7, 5)
    S.set_colour(ctx, S.CREAM)
    ctx.fill()
    ctx.restore()
    O_star = (w / 2 + 9, h / 2 - 10)
    star(ctx, O_star[0], O_star[1], 13, S.GOLD)
    E.sparkle(ctx, 10, 12, 5)
    E.sparkle(ctx, w - 8, h / 2 + 6, 4)


def icon_swap(ctx, w, h):
    for side in (-1, 1):
        ctx.save()
        ctx.translate(w / 2, h / 2)
        if side > 0:
            ctx.rotate(math.pi)
        ctx.new_path()
        ctx.arc(0, 0, 16, math.radians(200), math.radians(330))
        S.outline(ctx, 9, S.INK)
        ctx.new_path()
        ctx.arc(0, 0, 16, math.radians(200), math.radians(330))
        S.outline(ctx, 5.5, S.rgb("#3a9cff") if side < 0 else S.rgb("#ffcf2e"))
        a = math.radians(330)
        x, y = 16 * math.cos(a), 16 * math.sin(a)
        ctx.new_path()
        ctx.move_to(x + 8, y - 3)
        ctx.line_to(x - 3, y - 8)
        ctx.line_to(x + 1, y + 6)
        ctx.close_path()
        S.set_colour(ctx, S.rgb("#3a9cff") if side < 0 else S.rgb("#ffcf2e"))
        ctx.fill_preserve()
        S.outline(ctx, 1.8)
        ctx.restore()


def icon_moves(ctx, w, h):
    round_badge(ctx, w / 2, h / 2, 22, S.rgb("#4fcf5f"))
    hh = 20
    font.draw(ctx, "+5", w / 2, h / 2 - hh / 2, hh, S.WHITE, align="centre")


def icon_magnet(ctx, w, h):
    """Convert: a magnet that pulls pieces into one colour."""
    cx, cy = w / 2, h / 2 + 2
    ctx.new_path()
    ctx.arc(cx, cy, 13, math.pi, 2 * math.pi)
    S.outline(ctx, 13, S.INK)
    ctx.new_path()
    ctx.arc(cx, cy, 13, math.pi, 2 * math.pi)
    S.outline(ctx, 9, S.rgb("#f04848"))
    for side in (-1, 1):
        ctx.new_path()
        ctx.rectangle(cx + side * 13 - 6.5, cy, 13, 12)
        S.set_colour(ctx, S.rgb("#f04848"))
        ctx.fill()
        ctx.new_path()
        ctx.rectangle(cx + side * 13 - 6.5, cy + 8, 13, 8)
        S.set_colour(ctx, S.rgb("#e8eef8"))
        ctx.fill()
        ctx.new_path()
        ctx.rectangle(cx + side * 13 - 6.5, cy, 13, 16)
        S.outline(ctx, 2)
    ctx.new_path()
    ctx.arc(cx, cy, 19.5, math.pi, 2 * math.pi)
    ctx.move_to(cx + 6.5, cy)
    ctx.arc_negative(cx, cy, 6.5, 0, math.pi)
    S.outline(ctx, 2)
    S.highlight(ctx, cx - 12, cy - 12, 4, 2.5, 0.8)
    for (x, y) in ((cx - 20, cy + 22), (cx + 20, cy + 22)):
        E.sparkle(ctx, x, y, 4, S.rgb("#fff3a0"))


def icon_random(ctx, w, h):
    round_badge(ctx, w / 2, h / 2, 22, S.rgb("#9a62f5"))
    font.draw(ctx, "?", w / 2, h / 2 - 11, 22, S.rgb("#ffcf2e"), align="centre")
    E.sparkle(ctx, w - 10, 10, 5)


def icon_picture(fn, size=56):
    return canvas.draw(size, size, fn)


# --- buttons and panels --------------------------------------------------------

def button(colour, state, w=160, h=64, label=None):
    base = S.BUTTON["grey"] if state == "disabled" else S.BUTTON[colour]
    if state == "pressed":
        base = S.darker(base, 0.15)

    def fn(ctx, cw, ch):
        dy = 3 if state == "pressed" else 0
        # base shadow lip
        S.rounded_rect(ctx, 3, 6, w - 6, h - 8, (h - 8) / 2)
        S.set_colour(ctx, S.darker(base, 0.45))
        ctx.fill_preserve()
        S.outline(ctx, W3)
        S.glossy_panel(ctx, 3, 2 + dy, w - 6, h - 10, (h - 10) / 2, base, W3)
        if label:
            hh = min(26, font.fit_height(label, w - 36, 26))
            font.draw(ctx, label, w / 2, 2 + dy + (h - 10 - hh) / 2, hh,
                      S.WHITE if state != "disabled" else S.rgb("#e8eef8"), align="centre")
    return canvas.draw(w, h, fn)


def panel(w, h, colour=None):
    colour = colour or S.rgb("#bfefff")

    def fn(ctx, cw, ch):
        S.rounded_rect(ctx, 4, 6, w - 8, h - 8, 22)
        S.set_colour(ctx, S.SHADOW)
        ctx.fill()
        S.rounded_rect(ctx, 3, 3, w - 6, h - 8, 22)
        ctx.set_source(S.linear(0, 0, 0, h, [(0, S.lighter(colour, 0.5)), (1, colour)]))
        ctx.fill_preserve()
        S.outline(ctx, W3 * 1.2)
        S.rounded_rect(ctx, 12, 12, w - 24, h - 26, 14)
        S.set_colour(ctx, S.with_alpha(S.WHITE, 0.55))
        ctx.fill_preserve()
        S.outline(ctx, 1.5, S.with_alpha(S.INK, 0.25))
        # corner bubbles
        for (x, y, r) in ((20, 20, 4), (30, 14, 2.5), (w - 22, h - 26, 3.5)):
            E.bubble(ctx, x, y, r, line=1)
    return canvas.draw(w, h, fn)


def title_plate(w=260, h=58, colour=None):
    colour = colour or S.rgb("#3a9cff")

    def fn(ctx, cw, ch):
        # a ribbon banner with folded ends
        for side in (-1, 1):
            ctx.new_path()
            x = w / 2 + side * (w / 2 - 4)
            ctx.move_to(x, 14)
            ctx.line_to(x - side * 34, 14)
            ctx.line_to(x - side * 34, h - 4)
            ctx.line_to(x, h - 4)
            ctx.line_to(x - side * 12, (14 + h - 4) / 2)
            ctx.close_path()
            S.set_colour(ctx, S.darker(colour, 0.3))
            ctx.fill_preserve()
            S.outline(ctx, W3)
        S.glossy_panel(ctx, 24, 4, w - 48, h - 14, 12, colour, W3)
    return canvas.draw(w, h, fn)


def round_button(icon_fn, colour=None, size=66, pressed=False):
    colour = colour or S.rgb("#3a9cff")

    def fn(ctx, w, h):
        r = size / 2 - 4
        cx, cy = w / 2, h / 2 + (2 if pressed else 0)
        ctx.new_path()
        ctx.arc(cx, cy + 2, r, 0, 2 * math.pi)
        S.set_colour(ctx, S.darker(colour, 0.45))
        ctx.fill()
        round_badge(ctx, cx, cy, r, S.darker(colour, 0.12) if pressed else colour)
        if icon_fn:
            ctx.save()
            ctx.translate(cx - 20, cy - 20)
            icon_fn(ctx, 40, 40)
            ctx.restore()
    return canvas.draw(size, size, fn)


def glyph_icon(kind):
    """Small white line icons for round buttons (40 x 40)."""
    def fn(ctx, w, h):
        cx, cy = w / 2, h / 2

        def ink(path_fn, width=7):
            ctx.new_path()
            path_fn()
            S.outline(ctx, width + 3.5, S.INK)
            ctx.new_path()
            path_fn()
            S.outline(ctx, width, S.WHITE)

        if kind == "close":
            ink(lambda: (ctx.move_to(cx - 9, cy - 9), ctx.line_to(cx + 9, cy + 9),
                         ctx.move_to(cx + 9, cy - 9), ctx.line_to(cx - 9, cy + 9)), 5)
        elif kind == "exit":
            ink(lambda: (ctx.arc(cx, cy + 1, 11, math.radians(-55), math.radians(235))), 4)
            ink(lambda: (ctx.move_to(cx, cy - 14), ctx.line_to(cx, cy - 2)), 4)
        elif kind in ("sound_on", "sound_off", "music_on", "music_off"):
            def speaker():
                ctx.move_to(cx - 13, cy - 5)
                ctx.line_to(cx - 7, cy - 5)
                ctx.line_to(cx + 1, cy - 12)
                ctx.line_to(cx + 1, cy + 12)
                ctx.line_to(cx - 7, cy + 5)
                ctx.line_to(cx - 13, cy + 5)
                ctx.close_path()
            if kind.startswith("music"):
                def note():
                    ctx.move_to(cx - 4, cy + 9)
                    ctx.line_to(cx - 4, cy - 11)
                    ctx.line_to(cx + 9, cy - 14)
                    ctx.line_to(cx + 9, cy + 5)
                ink(note, 3.5)
                for (x, y) in ((cx - 8, cy + 10), (cx + 5, cy + 6)):
                    ctx.new_path()
                    ctx.arc(x, y, 4.5, 0, 2 * math.pi)
                    S.set_colour(ctx, S.WHITE)
                    ctx.fill_preserve()
                    S.outline(ctx, 1.8)
            else:
                ctx.new_path()
                speaker()
                S.set_colour(ctx, S.WHITE)
                ctx.fill_preserve()
                S.outline(ctx, 2)
                if kind == "sound_on":
                    ink(lambda: ctx.arc(cx + 2, cy, 8, -0.8, 0.8), 3)
                    ink(lambda: ctx.arc(cx + 2, cy, 14, -0.8, 0.8), 3)
            if kind.endswith("off"):
                ctx.new_path()
                ctx.move_to(cx - 14, cy + 14)
                ctx.line_to(cx + 14, cy - 14)
                S.outline(ctx, 7, S.INK)
                ctx.new_path()
                ctx.move_to(cx - 14, cy + 14)
                ctx.line_to(cx + 14, cy - 14)
                S.outline(ctx, 4, S.rgb("#ff5a5a"))
        elif kind == "help":
            font.draw(ctx, "?", cx, cy - 13, 26, S.WHITE, align="centre")
        elif kind == "language":
            # A globe: its rim, the equator and a meridian.
            ink(lambda: ctx.arc(cx, cy, 13, 0, 2 * math.pi), 3)
            ink(lambda: (ctx.move_to(cx - 13, cy), ctx.line_to(cx + 13, cy)), 2.5)
            def meridian():
                ctx.save()
                ctx.translate(cx, cy)
                ctx.scale(0.45, 1)
                ctx.arc(0, 0, 13, 0, 2 * math.pi)
                ctx.restore()
            ink(meridian, 2.5)
        elif kind == "about":
            font.draw(ctx, "I", cx, cy - 9, 22, S.WHITE, align="centre")
            ctx.new_path()
            ctx.arc(cx, cy - 14, 3, 0, 2 * math.pi)
            S.set_colour(ctx, S.WHITE)
            ctx.fill_preserve()
            S.outline(ctx, 1.6)
        elif kind == "more":
            for dx in (-10, 0, 10):
                ctx.new_path()
                ctx.arc(cx + dx, cy, 4, 0, 2 * math.pi)
                S.set_colour(ctx, S.WHITE)
                ctx.fill_preserve()
                S.outline(ctx, 1.8)
        elif kind == "pause":
            for dx in (-6, 6):
                ink(lambda dx=dx: (ctx.move_to(cx + dx, cy - 10), ctx.line_to(cx + dx, cy + 10)), 5)
        elif kind == "play":
            ctx.new_path()
            ctx.move_to(cx - 8, cy - 12)
            ctx.line_to(cx + 12, cy)
            ctx.line_to(cx - 8, cy + 12)
            ctx.close_path()
            S.set_colour(ctx, S.WHITE)
            ctx.fill_preserve()
            S.outline(ctx, 2.2)
        elif kind == "replay":
            ink(lambda: ctx.arc(cx, cy, 11, math.radians(-60), math.radians(220)), 4)
            ctx.new_path()
            a = math.radians(-60)
            x, y = cx + 11 * math.cos(a), cy + 11 * math.sin(a)
            ctx.move_to(x + 6, y - 2)
            ctx.line_to(x - 3, y - 7)
            ctx.line_to(x - 1, y + 5)
            ctx.close_path()
            S.set_colour(ctx, S.WHITE)
            ctx.fill_preserve()
            S.outline(ctx, 1.8)
        elif kind == "home":
            ctx.new_path()
            ctx.move_to(cx, cy - 13)
            ctx.line_to(cx + 13, cy)
            ctx.line_to(cx + 9, cy)
            ctx.line_to(cx + 9, cy + 12)
            ctx.line_to(cx - 9, cy + 12)
            ctx.line_to(cx - 9, cy)
            ctx.line_to(cx - 13, cy)
            ctx.close_path()
            S.set_colour(ctx, S.WHITE)
            ctx.fill_preserve()
            S.outline(ctx, 2.2)
        elif kind == "next":
            for dx in (-6, 5):
                ctx.new_path()
                ctx.move_to(cx + dx - 6, cy - 11)
                ctx.line_to(cx + dx + 6, cy)
                ctx.line_to(cx + dx - 6, cy + 11)
                ctx.close_path()
                S.set_colour(ctx, S.WHITE)
                ctx.fill_preserve()
                S.outline(ctx, 2.0)
        elif kind == "settings":
            # A cog: eight teeth round a ring with a hole.
            ctx.new_path()
            for k in range(16):
                a = math.pi * 2 * k / 16
                r = 15 if k % 2 == 0 else 11
                for da in (-0.17, 0.17):
                    x, y = cx + r * math.cos(a + da), cy + r * math.sin(a + da)
                    if k == 0 and da < 0:
                        ctx.move_to(x, y)
                    else:
                        ctx.line_to(x, y)
            ctx.close_path()
            ctx.new_sub_path()
            ctx.arc_negative(cx, cy, 5, 2 * math.pi, 0)
            S.set_colour(ctx, S.WHITE)
            ctx.fill_preserve()
            S.outline(ctx, 2.2)
        elif kind == "shop":
            ctx.new_path()
            S.rounded_rect(ctx, cx - 12, cy - 4, 24, 16, 3)
            S.set_colour(ctx, S.WHITE)
            ctx.fill_preserve()
            S.outline(ctx, 2)
            ink(lambda: ctx.arc(cx, cy - 4, 7, math.pi, 2 * math.pi), 3)
    return fn


# --- bonus labels, words ---------------------------------------------------------

def word(text, w, h, colour, italic=0.18, splash=False):
    def fn(ctx, cw, ch):
        if splash:
            g = cairo.RadialGradient(w / 2, h / 2, 4, w / 2, h / 2, w / 2)
            g.add_color_stop_rgba(0, 1, 1, 0.85, 0.9)
            g.add_color_stop_rgba(0.5, 1, 0.95, 0.6, 0.45)
            g.add_color_stop_rgba(1, 1, 0.9, 0.5, 0)
            ctx.save()
            ctx.translate(w / 2, h / 2)
            ctx.scale(1, h / w * 1.4)
            ctx.translate(-w / 2, -h / 2)
            ctx.set_source(g)
            ctx.arc(w / 2, h / 2, w / 2, 0, 2 * math.pi)
            ctx.fill()
            ctx.restore()
            for (x, y, r) in ((w * 0.1, h * 0.25, 7), (w * 0.9, h * 0.3, 6), (w * 0.85, h * 0.85, 4.5),
                              (w * 0.15, h * 0.8, 5)):
                E.sparkle(ctx, x, y, r)
        hh = font.fit_height(text, w - 28, h - 18)
        font.draw(ctx, text, w / 2, (h - hh) / 2, hh, colour, align="centre", italic=italic)
    return canvas.draw(w, h, fn)


def bonus_label(kind, value):
    """The random bonus pictures: an icon and a short text, on one line."""
    texts = {"bu": "+%d MOVES", "miao": "+%d SEC", "fenshu": "+%d%% SCORE"}

    def fn(ctx, w, h):
        if kind == "huaban":
            _flower(ctx, 20, h / 2, 14)
            text = "PETALS"
        elif kind == "kai2texiao":
            text = "2 SPECIALS"
            ctx.save()
            ctx.translate(20, h / 2)
            E.sparkle(ctx, 0, 0, 13, S.rgb("#fff3a0"))
            ctx.restore()
        else:
            text = texts[kind] % value
            ctx.save()
            ctx.translate(2, h / 2 - 17)
            ctx.scale(34 / 56, 34 / 56)
            {"bu": icon_moves, "miao": _clock_icon, "fenshu": _score_icon}[kind](ctx, 56, 56)
            ctx.restore()
        hh = font.fit_height(text, w - 46, 22)
        font.draw(ctx, text, 42, (h - hh) / 2, hh, S.rgb("#ffcf2e"))
    return canvas.draw(190, 40, fn)


def _flower(ctx, cx, cy, r):
    for k in range(5):
        a = k * 2 * math.pi / 5
        ctx.new_path()
        ctx.arc(cx + r * 0.55 * math.cos(a), cy + r * 0.55 * math.sin(a), r * 0.5, 0, 2 * math.pi)
        S.fill_shaded(ctx, cx, cy, r, S.rgb("#ff86c2"))
        S.outline(ctx, 1.5)
    ctx.new_path()
    ctx.arc(cx, cy, r * 0.35, 0, 2 * math.pi)
    S.fill_shaded(ctx, cx, cy, r * 0.35, S.GOLD)
    S.outline(ctx, 1.5)


def _clock_icon(ctx, w, h):
    round_badge(ctx, w / 2, h / 2, 22, S.rgb("#3a9cff"))
    ctx.new_path()
    ctx.arc(w / 2, h / 2, 15, 0, 2 * math.pi)
    S.set_colour(ctx, S.WHITE)
    ctx.fill_preserve()
    S.outline(ctx, 2)
    ctx.new_path()
    ctx.move_to(w / 2, h / 2 - 10)
    ctx.line_to(w / 2, h / 2)
    ctx.line_to(w / 2 + 7, h / 2 + 4)
    S.outline(ctx, 3)


def _score_icon(ctx, w, h):
    round_badge(ctx, w / 2, h / 2, 22, S.rgb("#ff86c2"))
    star(ctx, w / 2, h / 2 + 1, 15, S.GOLD)


def bonus_bg():
    def fn(ctx, w, h):
        S.rounded_rect(ctx, 2, 2, w - 4, h - 4, (h - 4) / 2)
        S.set_colour(ctx, S.with_alpha(S.rgb("#10305e"), 0.85))
        ctx.fill_preserve()
        S.outline(ctx, 2.5, S.RIM)
    return canvas.draw(212, 46, fn)


def finger():
    """A gloved hand pointing down; the fingertip is at the middle of the
    bottom edge, where the tutorials anchor it."""
    def fn(ctx, w, h):
        ctx.translate(w / 2, h)
        ctx.new_path()
        # finger
        S.rounded_rect(ctx, -6.5, -46, 13, 44, 6.5)
        S.fill_shaded(ctx, 0, -30, 20, S.WHITE)
        S.outline(ctx, W3)
        # fist
        ctx.new_path()
        S.rounded_rect(ctx, -14, -70, 30, 32, 11)
        S.fill_shaded(ctx, 0, -56, 24, S.WHITE)
        S.outline(ctx, W3)
        ctx.new_path()
        for y in (-62, -54):
            ctx.move_to(-6, y)
            ctx.line_to(12, y)
        S.outline(ctx, 1.6, S.with_alpha(S.INK, 0.6))
        # cuff
        ctx.new_path()
        S.rounded_rect(ctx, -16, -80, 34, 12, 5)
        S.fill_shaded(ctx, 0, -74, 18, S.rgb("#3a9cff"))
        S.outline(ctx, W3)
        S.highlight(ctx, -3, -40, 2, 6, 0.7, 0)
    return canvas.draw(44, 84, fn)


def chest(open_):
    def fn(ctx, w, h):
        wood = S.rgb("#c98a4b")
        S.drop_shadow(ctx, w / 2, h - 6, 50, 6)
        ctx.new_path()
        S.rounded_rect(ctx, 12, 44, w - 24, h - 54, 8)
        S.fill_shaded(ctx, w / 2, 70, 50, wood)
        S.outline(ctx, W3)
        if open_:
            g = cairo.RadialGradient(w / 2, 44, 4, w / 2, 40, 60)
            g.add_color_stop_rgba(0, 1, 1, 0.8, 1)
            g.add_color_stop_rgba(1, 1, 0.9, 0.4, 0)
            ctx.set_source(g)
            ctx.arc(w / 2, 40, 60, math.pi, 2 * math.pi)
            ctx.fill()
            for k in range(5):
                coin(ctx, 30 + k * 15, 42 - (k % 2) * 5, 8)
            ctx.new_path()
            S.rounded_rect(ctx, 14, 4, w - 28, 24, 8)
            S.fill_shaded(ctx, w / 2, 14, 40, wood)
            S.outline(ctx, W3)
        else:
            ctx.new_path()
            ctx.move_to(12, 48)
            ctx.curve_to(12, 14, w - 12, 14, w - 12, 48)
            ctx.close_path()
            S.fill_shaded(ctx, w / 2, 30, 50, wood)
            S.outline(ctx, W3)
        # gold bands and lock
        for x in (26, w - 34):
            ctx.new_path()
            ctx.rectangle(x, 44, 8, h - 54)
            S.set_colour(ctx, S.GOLD)
            ctx.fill_preserve()
            S.outline(ctx, 1.6)
        ctx.new_path()
        S.rounded_rect(ctx, w / 2 - 9, 40, 18, 18, 4)
        S.fill_shaded(ctx, w / 2, 48, 10, S.GOLD)
        S.outline(ctx, 1.8)
    return canvas.draw(124, 104, fn)


def heart_pack(n):
    def fn(ctx, w, h):
        if n == 1:
            heart(ctx, w / 2, h / 2, 22)
        elif n == 5:
            for (x, y, r) in ((24, 34, 14), (56, 34, 14), (40, 26, 15), (28, 54, 12), (52, 54, 12)):
                heart(ctx, x, y, r)
        else:
            ctx.new_path()
            S.rounded_rect(ctx, 8, 30, w - 16, h - 36, 8)
            S.fill_shaded(ctx, w / 2, 50, 40, S.rgb("#c98a4b"))
            S.outline(ctx, W3)
            for (x, y, r) in ((22, 26, 12), (40, 20, 14), (58, 26, 12)):
                heart(ctx, x, y, r)
            font.draw(ctx, "20", w / 2, 44, 24, S.WHITE, align="centre")
    return canvas.draw(80, 80, fn)


def red_dot():
    def fn(ctx, w, h):
        ctx.arc(w / 2, h / 2, w / 2 - 2, 0, 2 * math.pi)
        S.fill_shaded(ctx, w / 2, h / 2, w / 2, S.rgb("#ff3b3b"))
        S.outline(ctx, 1.6, S.WHITE)
    return canvas.draw(18, 18, fn)


def plus(colour):
    def fn(ctx, w, h):
        font.draw(ctx, "+", w / 2, 2, h - 4, colour, align="centre")
    return canvas.draw(26, 26, fn)


def soft_disc(size, alpha=1.0):
    def fn(ctx, w, h):
        g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, w / 2)
        g.add_color_stop_rgba(0, 1, 1, 1, alpha)
        g.add_color_stop_rgba(0.8, 1, 1, 1, alpha)
        g.add_color_stop_rgba(1, 1, 1, 1, 0)
        ctx.set_source(g)
        ctx.arc(w / 2, h / 2, w / 2, 0, 2 * math.pi)
        ctx.fill()
    return canvas.draw(size, size, fn)


def shine():
    def fn(ctx, w, h):
        ctx.new_path()
        ctx.move_to(w * 0.35, 0)
        ctx.line_to(w, 0)
        ctx.line_to(w * 0.65, h)
        ctx.line_to(0, h)
        ctx.close_path()
        ctx.set_source(S.linear(0, 0, w, 0, [(0, (1, 1, 1, 0)), (0.5, (1, 1, 1, 0.75)), (1, (1, 1, 1, 0))]))
        ctx.fill()
    return canvas.draw(48, 96, fn)


def shell_slot():
    """The shell behind a task or the timed level's clock."""
    def fn(ctx, w, h):
        cx, cy = w / 2, h / 2 + 4
        ctx.save()
        ctx.translate(cx - 26 * 1.5, cy - 36 * 1.5 + 2)
        ctx.scale(1.5, 1.5)
        C.path(ctx, "scallop")
        ctx.restore()
        S.fill_shaded(ctx, cx, cy, 36, S.rgb("#ffe7c2"))
        S.outline(ctx, W3)
    return canvas.draw(84, 84, fn)


def portrait(kind):
    def fn(ctx, w, h):
        round_badge(ctx, w / 2, h / 2, w / 2 - 4, S.rgb("#bfefff"))
        ctx.save()
        ctx.arc(w / 2, h / 2, w / 2 - 6, 0, 2 * math.pi)
        ctx.clip()
        if kind == "boss":
            img = O.boss("laugh", 0.25)
            s = canvas.to_surface(img)
            ctx.translate(w / 2 - img.width * 0.42, h / 2 - img.height * 0.42)
            ctx.scale(0.84 * w / 110, 0.84 * w / 110)
            ctx.set_source_surface(s, 0, 0)
            ctx.paint()
        elif kind == "gull":
            cx, cy = w / 2, h / 2 + 8
            ctx.new_path()
            ctx.arc(cx, cy, 28, 0, 2 * math.pi)
            S.fill_shaded(ctx, cx, cy, 28, S.WHITE)
            S.outline(ctx, W3)
            ctx.new_path()
            ctx.move_to(cx + 14, cy - 2)
            ctx.line_to(cx + 44, cy + 4)
            ctx.line_to(cx + 14, cy + 12)
            ctx.close_path()
            S.fill_shaded(ctx, cx + 24, cy + 5, 14, S.rgb("#ffb02e"))
            S.outline(ctx, W3)
            ctx.new_path()
            ctx.arc(cx + 4, cy - 8, 4.5, 0, 2 * math.pi)
            S.set_colour(ctx, S.INK)
            ctx.fill()
            ctx.new_path()
            ctx.move_to(cx - 6, cy - 18)
            ctx.line_to(cx + 12, cy - 14)
            S.outline(ctx, 3.5)
        else:
            s = canvas.to_surface(O.tap(True))
            ctx.translate(w / 2 - 26 * 1.7, h / 2 - 26 * 1.7 + 6)
            ctx.scale(1.7, 1.7)
            ctx.set_source_surface(s, 0, 0)
            ctx.paint()
        ctx.restore()
        ctx.new_path()
        ctx.arc(w / 2, h / 2, w / 2 - 4, 0, 2 * math.pi)
        S.outline(ctx, W3)
    return fn


def daily_button(pressed):
    """The daily challenge's door on the map: a sea-green badge holding a
    calendar leaf with a gold star, and a ribbon reading DAILY."""
    size = 92

    def fn(ctx, w, h):
        cx, cy = w / 2, 40 + (2 if pressed else 0)
        r = 36
        ctx.new_path()
        ctx.arc(cx, cy + 2, r, 0, 2 * math.pi)
        S.set_colour(ctx, S.darker(S.rgb("#1fb59a"), 0.45))
        ctx.fill()
        round_badge(ctx, cx, cy, r, S.darker(S.rgb("#1fb59a"), 0.12) if pressed else S.rgb("#1fb59a"))
        # The calendar leaf: white page, coral header, two rings.
        S.rounded_rect(ctx, cx - 19, cy - 17, 38, 36, 6)
        S.set_colour(ctx, S.WHITE)
        ctx.fill_preserve()
        S.outline(ctx, 2.4)
        S.rounded_rect(ctx, cx - 19, cy - 17, 38, 11, 5)
        S.set_colour(ctx, S.rgb("#ff6b6b"))
        ctx.fill_preserve()
        S.outline(ctx, 2.4)
        for dx in (-9, 9):
            ctx.new_path()
            ctx.arc(cx + dx, cy - 17, 3, 0, 2 * math.pi)
            S.set_colour(ctx, S.rgb("#dfe8f5"))
            ctx.fill_preserve()
            S.outline(ctx, 1.8)
        star(ctx, cx, cy + 7, 10)
        # The ribbon under the badge.
        S.rounded_rect(ctx, 6, h - 26, w - 12, 22, 9)
        S.set_colour(ctx, S.rgb("#ffb02e"))
        ctx.fill_preserve()
        S.outline(ctx, 2.6)
        font.draw(ctx, "DAILY", w / 2, h - 22, 14, S.WHITE, align="centre")
    return canvas.draw(size, 96, fn)


def _daily_plate(ctx, w, h):
    """The dark plate under the daily challenge's stars and status."""
    S.rounded_rect(ctx, 2, 2, w - 4, h - 4, 12)
    S.set_colour(ctx, S.rgb("#1b2a4a", 0.72))
    ctx.fill_preserve()
    S.outline(ctx, 2, S.rgb("#ffffff", 0.55))


def register(reg):
    ui = lambda name, img: reg.frame("ui", name, img)  # noqa: E731
    ui("ICON_chuizi.png", icon_picture(icon_hammer))
    ui("ICON_mofabang.png", icon_picture(icon_wand))
    ui("ICON_huhuan.png", icon_picture(icon_swap))
    ui("ICON_jiabu.png", icon_picture(icon_moves))
    ui("ICON_xiyin.png", icon_picture(icon_magnet))
    ui("UI_suiji.png", icon_picture(icon_random))
    ui("gold.png", canvas.draw(34, 34, lambda c, w, h: coin(c, 17, 17, 15)))
    ui("UI_GP_jinbiicon.png", canvas.draw(36, 36, lambda c, w, h: coin(c, 18, 18, 16)))
    ui("Level_coin.png", canvas.draw(40, 40, lambda c, w, h: coin(c, 20, 20, 18)))
    ui("UI_WIN_xin.png", canvas.draw(42, 40, lambda c, w, h: heart(c, 21, 21, 16)))
    ui("UI_GamePlay_pingjiaxingxing.png", canvas.draw(46, 46, lambda c, w, h: star(c, 23, 24, 21)))
    ui("UI_hongdian.png", red_dot())
    ui("plus_gold.png", plus(S.GOLD))
    ui("plus_surplus.png", plus(S.rgb("#4fcf5f")))
    ui("finger.png", finger())
    ui("linelight.png", shine())
    ui("guide_propmask.png", soft_disc(84))
    ui("UI_GamePlay_beike.png", shell_slot())
    ui("UI_GamePlay_qipao.png", canvas.draw(72, 72, lambda c, w, h: E.bubble(c, 36, 36, 33, line=2)))
    ui("UI_WIN_zifenshu.png", word("TARGET", 110, 34, S.WHITE, italic=0))
    ui("UI_free.png", word("FREE", 64, 32, S.rgb("#7dff8a"), italic=0))
    ui("UI_ENTER_kaishianniui.png", button("green", "normal", 210, 72, "PLAY"))
    ui("UI_TJL_boshi.png", canvas.draw(110, 110, portrait("boss")))
    ui("UI_TJL_niaotou.png", canvas.draw(110, 110, portrait("gull")))
    ui("UI_TJL_shuiguan.png", canvas.draw(110, 110, portrait("tap")))
    ui("UI_MB_boshi.png", canvas.draw(80, 80, portrait("boss")))
    for n in (1, 5, 20):
        ui("UI_PACK_tili%d.png" % n, heart_pack(n))
    ui("UI_Suiji_bg.png", bonus_bg())
    for v in (2, 3, 5):
        ui("UI_Suiji_%dbu.png" % v, bonus_label("bu", v))
    for v in (5, 8, 10):
        ui("UI_Suiji_%dmiao.png" % v, bonus_label("miao", v))
    for v in (5, 9, 10, 12, 15):
        ui("UI_Suiji_%dfenshu.png" % v, bonus_label("fenshu", v))
    ui("UI_Suiji_huaban.png", bonus_label("huaban", 0))
    ui("UI_Suiji_kai2texiao.png", bonus_label("kai2texiao", 0))
    combos = {"combo_z.png": ("GOOD!", S.rgb("#7dff8a")), "combo_bang.png": ("GREAT!", S.rgb("#5fd8ff")),
              "combo_nb.png": ("SUPER!", S.rgb("#ffcf2e")), "combo_fcz.png": ("EXCELLENT!", S.rgb("#ff86c2")),
              "combo_fcwm.png": ("AMAZING!", S.rgb("#ffa12a"))}
    for name, (text, colour) in combos.items():
        ui(name, word(text, 320, 96, colour, splash=True))
    ui("enter_btn_bg.png", round_button(None, S.rgb("#3a9cff")))
    for name, kind in (("enter_exit_btn.png", "exit"), ("enter_sound_on.png", "sound_on"),
                       ("enter_sound_off.png", "sound_off"), ("enter_help.png", "help"),
                       ("enter_about.png", "about"), ("enter_more.png", "more"),
                       ("enter_language.png", "language")):
        ui(name, canvas.draw(40, 40, glyph_icon(kind)))
    ui("baoxiang.png", chest(False))
    ui("baoxiang_kai.png", chest(True))
    # Widgets for the layouts: buttons in three states, panels, tabs, bars.
    for colour in ("green", "blue", "orange", "red"):
        for state in ("normal", "pressed", "disabled"):
            ui("ui_btn_%s_%s.png" % (colour, state), button(colour, state))
    for kind in ("close", "pause", "play", "replay", "home", "next", "shop", "music_on", "music_off",
                 "sound_on", "sound_off", "help", "about", "settings"):
        for pressed in (False, True):
            ui("ui_round_%s%s.png" % (kind, "_pressed" if pressed else ""),
               round_button(glyph_icon(kind), S.rgb("#f45b5b") if kind == "close" else S.rgb("#3a9cff"),
                            58, pressed))
    ui("ui_panel.png", panel(420, 480))
    ui("ui_panel_small.png", panel(360, 260))
    ui("ui_title_plate.png", title_plate())
    ui("ui_tab_on.png", button("orange", "normal", 120, 52))
    ui("ui_tab_off.png", button("blue", "pressed", 120, 52))
    ui("ui_daily.png", daily_button(False))
    ui("ui_daily_pressed.png", daily_button(True))
    ui("ui_daily_plate.png", canvas.draw(104, 64, _daily_plate))
    ui("ui_daily_star_on.png", canvas.draw(24, 24, lambda c, w, h: star(c, 12, 13, 10)))
    ui("ui_daily_star_off.png", canvas.draw(24, 24, lambda c, w, h: star(c, 12, 13, 10, S.rgb("#5d7aa8"))))
    ui("ui_star_full.png", canvas.draw(64, 64, lambda c, w, h: star(c, 32, 34, 29)))
    ui("ui_star_empty.png", canvas.draw(64, 64, lambda c, w, h: star(c, 32, 34, 29, S.rgb("#5d7aa8"))))
    ui("ui_check_on.png", canvas.draw(44, 44, _check(True)))
    ui("ui_check_off.png", canvas.draw(44, 44, _check(False)))
    ui("ui_bar_bg.png", canvas.draw(300, 28, _bar(False)))
    ui("ui_bar_fill.png", canvas.draw(300, 28, _bar(True)))
    ui("ui_slot.png", canvas.draw(72, 72, _slot))
    ui("ui_counter_plate.png", canvas.draw(150, 46, _counter_plate))
    # The star gate's popup: its title, its hint and its open button.
    ui("UI_JSGQ_biaoti.png", word("STAR GATE", 220, 40, S.WHITE, italic=0))
    ui("UI_JSGQ_shuoming.png", word("EARN STARS TO OPEN", 300, 34, S.rgb("#2a6fc9"), italic=0))
    for state in ("normal", "pressed"):
        ui("UI_JSGQ_jiesuo%s.png" % ("_pressed" if state == "pressed" else ""),
           button("green", state, 200, 64, "OPEN"))
    ui("ui_price_tag.png", canvas.draw(96, 36, _price_tag))


def _check(on):
    def fn(ctx, w, h):
        S.glossy_panel(ctx, 3, 3, w - 6, h - 6, 9, S.rgb("#e8fbff"), W3)
        if on:
            ctx.new_path()
            ctx.move_to(11, 22)
            ctx.line_to(19, 31)
            ctx.line_to(34, 12)
            S.outline(ctx, 8, S.INK)
            ctx.new_path()
            ctx.move_to(11, 22)
            ctx.line_to(19, 31)
            ctx.line_to(34, 12)
            S.outline(ctx, 4.5, S.rgb("#4fcf5f"))
    return fn


def _bar(fill):
    def fn(ctx, w, h):
        if fill:
            S.rounded_rect(ctx, 4, 4, w - 8, h - 8, (h - 8) / 2)
            ctx.set_source(S.linear(0, 4, 0, h - 4, [(0, S.rgb("#fff3a0")), (0.5, S.GOLD), (1, S.GOLD_DARK)]))
            ctx.fill()
            S.rounded_rect(ctx, 8, 6, w - 16, (h - 8) * 0.35, 3)
            S.set_colour(ctx, (1, 1, 1, 0.55))
            ctx.fill()
            return
        S.rounded_rect(ctx, 1.5, 1.5, w - 3, h - 3, (h - 3) / 2)
        S.set_colour(ctx, S.with_alpha(S.rgb("#10305e"), 0.85))
        ctx.fill_preserve()
        S.outline(ctx, W3)
    return fn


def _slot(ctx, w, h):
    S.rounded_rect(ctx, 3, 3, w - 6, h - 6, 14)
    S.set_colour(ctx, S.with_alpha(S.rgb("#10305e"), 0.55))
    ctx.fill_preserve()
    S.outline(ctx, 2, S.RIM)


def _counter_plate(ctx, w, h):
    """The plate behind a counter of the map's menu (lives, coins): a deep
    rounded bar with a light rim, room for an icon overlapping one end."""
    S.rounded_rect(ctx, 2, 4, w - 4, h - 8, (h - 8) / 2)
    ctx.set_source(S.linear(0, 4, 0, h - 4, [(0, S.with_alpha(S.rgb("#1c4f8f"), 0.92)),
                                             (1, S.with_alpha(S.rgb("#0d2c5a"), 0.92))]))
    ctx.fill_preserve()
    S.outline(ctx, W3, S.RIM)
    S.rounded_rect(ctx, 10, 8, w - 20, (h - 16) * 0.4, 5)
    S.set_colour(ctx, (1, 1, 1, 0.16))
    ctx.fill()


def _price_tag(ctx, w, h):
    S.glossy_panel(ctx, 2, 2, w - 4, h - 4, (h - 4) / 2, S.rgb("#fff6e0"), W3)
    coin(ctx, 18, h / 2, 11)
