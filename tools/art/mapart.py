"""The world map: jellyfish level nodes, grade glows and stars, the sea
floor with its sunken ship and crab, side decorations, fish schools, the
light bands of the background, the player's avatar frame."""
import math

import cairo

import canvas
import font
import creatures as C
import effects as E
import style as S
import ui as U

JELLY = S.rgb("#ff9ad5")
JELLY_BOSS = S.rgb("#b98bff")


def jellyfish(boss):
    """A level node: a round jellyfish bell with room for the level number
    in the middle, tentacles below. The boss node is larger and crowned."""
    w, h = (104, 112) if boss else (72, 80)

    def fn(ctx, cw, ch):
        cx = w / 2
        r = w / 2 - 5
        top = 6 + (12 if boss else 0)
        cy = top + r
        base = JELLY_BOSS if boss else JELLY
        # tentacles
        for k in range(5):
            x = cx - r * 0.7 + k * r * 0.35
            ctx.new_path()
            ctx.move_to(x, cy + 4)
            ctx.curve_to(x - 5, cy + 14, x + 5, cy + 20, x - 2, h - 3)
            S.outline(ctx, 4.5, S.INK)
            ctx.new_path()
            ctx.move_to(x, cy + 4)
            ctx.curve_to(x - 5, cy + 14, x + 5, cy + 20, x - 2, h - 3)
            S.outline(ctx, 2.2, S.lighter(base, 0.3))
        # bell
        ctx.new_path()
        ctx.move_to(cx - r, cy + 6)
        ctx.arc(cx, cy, r, math.pi, 2 * math.pi)
        ctx.line_to(cx + r, cy + 6)
        for k in range(4):
            x0 = cx + r - k * r / 2
            ctx.curve_to(x0 - r * 0.1, cy + 13, x0 - r * 0.4, cy + 13, x0 - r / 2, cy + 6)
        ctx.close_path()
        g = cairo.RadialGradient(cx - r * 0.35, cy - r * 0.45, 2, cx, cy, r * 1.2)
        g.add_color_stop_rgba(0, *S.lighter(base, 0.65))
        g.add_color_stop_rgba(0.5, *S.with_alpha(base, 0.95))
        g.add_color_stop_rgba(1, *S.darker(base, 0.3))
        ctx.set_source(g)
        ctx.fill_preserve()
        S.outline(ctx, S.LINE * 1.3)
        # inner plate for the number
        ctx.new_path()
        ctx.save()
        ctx.translate(cx, cy + 1)
        ctx.scale(r * 0.62, r * 0.5)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        S.set_colour(ctx, S.with_alpha(S.WHITE, 0.35))
        ctx.fill()
        S.highlight(ctx, cx - r * 0.45, cy - r * 0.55, r * 0.28, r * 0.15, 0.85)
        S.glint(ctx, cx + r * 0.55, cy - r * 0.35, 1.6)
        if boss:
            ctx.new_path()
            ctx.move_to(cx - 20, top + 6)
            for k, (dx, dy) in enumerate(((-22, -14), (-11, -4), (0, -18), (11, -4), (22, -14), (20, 6))):
                ctx.line_to(cx + dx, top + 6 + dy)
            ctx.close_path()
            S.fill_shaded(ctx, cx, top - 2, 16, S.GOLD)
            S.outline(ctx, 1.8)
    return canvas.draw(w, h, fn)


GRADE_COLOURS = {1: S.rgb("#ffb27a"), 2: S.rgb("#dfe9f5"), 3: S.rgb("#ffd23f"), 4: S.rgb("#b8ff7a")}


def grade_glow(g):
    def fn(ctx, w, h):
        c = GRADE_COLOURS[g]
        gr = cairo.RadialGradient(w / 2, h / 2, 10, w / 2, h / 2, w / 2)
        gr.add_color_stop_rgba(0, *S.with_alpha(c, 0.85))
        gr.add_color_stop_rgba(0.6, *S.with_alpha(c, 0.4))
        gr.add_color_stop_rgba(1, *S.with_alpha(c, 0))
        ctx.set_source(gr)
        ctx.arc(w / 2, h / 2, w / 2, 0, 2 * math.pi)
        ctx.fill()
        for k in range(g * 2):
            a = 2 * math.pi * k / (g * 2)
            E.sparkle(ctx, w / 2 + 38 * math.cos(a), h / 2 + 38 * math.sin(a), 4)
    return canvas.draw(96, 96, fn)


def star_bar():
    def fn(ctx, w, h):
        S.rounded_rect(ctx, 2, 2, w - 4, h - 4, (h - 4) / 2)
        S.set_colour(ctx, S.with_alpha(S.rgb("#10305e"), 0.7))
        ctx.fill_preserve()
        S.outline(ctx, 1.8, S.RIM)
    return canvas.draw(84, 22, fn)


def small_star(g):
    colour = {1: S.rgb("#ff9a5a"), 2: S.rgb("#dfe9f5"), 3: S.GOLD}[g]
    return canvas.draw(22, 22, lambda ctx, w, h: U.star(ctx, 11, 11.5, 9.5, colour))


def light_band():
    """A band of the sea's light: soft rays from the surface and a drift of
    motes, half transparent, laid on the sea's colour."""
    def fn(ctx, w, h):
        for k, (x, wd, a) in enumerate(((60, 70, 0.16), (200, 50, 0.12), (320, 90, 0.14), (430, 40, 0.1))):
            ctx.new_path()
            ctx.move_to(x - wd / 2 + 40, 0)
            ctx.line_to(x + wd / 2 + 40, 0)
            ctx.line_to(x + wd / 2 - 40, h)
            ctx.line_to(x - wd / 2 - 40, h)
            ctx.close_path()
            ctx.set_source(S.linear(0, 0, 0, h, [(0, (1, 1, 1, a)), (0.5, (1, 1, 1, a * 0.6)), (1, (1, 1, 1, 0))]))
            ctx.fill()
        for k in range(18):
            x = (k * 97) % w
            y = (k * 173) % h
            ctx.new_path()
            ctx.arc(x, y, 1.5 + (k % 3), 0, 2 * math.pi)
            S.set_colour(ctx, (1, 1, 1, 0.25))
            ctx.fill()
    return canvas.draw(480, 500, fn)


# The map's sea: its colour, its height and where its bands of light lie
# (centres, from the bottom); every other band is mirrored so that lit edges
# meet lit edges and faded meet faded.
SEA_COLOUR = (35, 246, 255, 255)
SEA_HEIGHT = 1800
LIGHT_BAND_YS = (500, 1000, 1500, 2000)


def sea():
    """The sea behind the whole map, its light bands laid on its colour: one
    opaque picture, drawn without blending."""
    from PIL import Image
    img = Image.new("RGBA", (480, SEA_HEIGHT), SEA_COLOUR)
    band = light_band()
    for k, y in enumerate(LIGHT_BAND_YS):
        b = band.transpose(Image.FLIP_TOP_BOTTOM) if k % 2 else band
        top = SEA_HEIGHT - y - b.height // 2
        layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
        layer.paste(b, (0, top))
        img = Image.alpha_composite(img, layer)
    return img


def ship():
    """The sunken ship at the bottom of the map; its deck is at 113 px from
    the picture's bottom edge, where the crab walks."""
    W, H = 480, 300
    wood = S.rgb("#b77b48")

    def fn(ctx, w, h):
        deck = H - 113
        # hull
        ctx.new_path()
        ctx.move_to(70, deck)
        ctx.line_to(420, deck - 20)
        ctx.curve_to(430, deck + 40, 400, H, 330, H)
        ctx.line_to(130, H)
        ctx.curve_to(90, H - 20, 70, deck + 40, 70, deck)
        ctx.close_path()
        S.fill_shaded(ctx, 250, deck + 50, 200, wood)
        S.outline(ctx, S.LINE * 1.5)
        ctx.save()
        ctx.new_path()
        ctx.move_to(70, deck)
        ctx.line_to(420, deck - 20)
        ctx.curve_to(430, deck + 40, 400, H, 330, H)
        ctx.line_to(130, H)
        ctx.curve_to(90, H - 20, 70, deck + 40, 70, deck)
        ctx.close_path()
        ctx.clip()
        for k in range(1, 6):
            y = deck + k * 22
            ctx.new_path()
            ctx.move_to(60, y)
            ctx.line_to(440, y - 20 + k * 3)
            S.outline(ctx, 1.6, S.with_alpha(S.darker(wood, 0.4), 0.7))
        for x in (150, 230, 310):
            ctx.new_path()
            ctx.arc(x, deck + 40, 10, 0, 2 * math.pi)
            S.set_colour(ctx, S.rgb("#5a3a22"))
            ctx.fill_preserve()
            S.outline(ctx, 2)
        ctx.restore()
        # deck rail
        ctx.new_path()
        ctx.move_to(70, deck)
        ctx.line_to(420, deck - 20)
        S.outline(ctx, 6, S.INK)
        ctx.new_path()
        ctx.move_to(70, deck)
        ctx.line_to(420, deck - 20)
        S.outline(ctx, 3, S.lighter(wood, 0.3))
        # broken mast with a torn sail
        ctx.new_path()
        S.rounded_rect(ctx, 180, 20, 12, deck - 30, 4)
        S.fill_shaded(ctx, 186, 100, 40, wood)
        S.outline(ctx, S.LINE * 1.3)
        ctx.new_path()
        ctx.move_to(192, 40)
        ctx.curve_to(240, 50, 250, 90, 236, 130)
        ctx.line_to(214, 118)
        ctx.line_to(200, 136)
        ctx.line_to(192, 124)
        ctx.close_path()
        S.fill_shaded(ctx, 215, 85, 50, S.rgb("#fff0d6"))
        S.outline(ctx, S.LINE * 1.2)
        # seaweed growing on the hull
        for x in (110, 360, 395):
            ctx.new_path()
            ctx.move_to(x, H)
            ctx.curve_to(x - 10, H - 40, x + 12, H - 60, x, H - 95)
            S.outline(ctx, 7, S.INK)
            ctx.new_path()
            ctx.move_to(x, H)
            ctx.curve_to(x - 10, H - 40, x + 12, H - 60, x, H - 95)
            S.outline(ctx, 4, S.SEAWEED)
    return canvas.draw(W, H, fn)


def seabottom():
    """The sea floor's front edge hanging down from the top of the map's
    bottom band: rocks and coral at both sides, open in the middle so the
    ship's deck and the crab stay in view."""
    W, H = 480, 140

    def fn(ctx, w, h):
        for (x0, x1, top) in ((0, 150, 20), (330, 480, 10)):
            ctx.new_path()
            ctx.move_to(x0, h)
            ctx.curve_to(x0 + 10, top + 30, x0 + 40, top, (x0 + x1) / 2, top + 5)
            ctx.curve_to(x1 - 40, top + 10, x1 - 10, top + 40, x1, h)
            ctx.close_path()
            S.fill_shaded(ctx, (x0 + x1) / 2, h * 0.6, 90, S.SAND)
            S.outline(ctx, S.LINE * 1.4)
        for (x, y, r) in ((40, 60, 20), (110, 82, 16), (430, 50, 22), (370, 80, 14)):
            pts = [(x + r * math.cos(a), y + r * 0.8 * math.sin(a)) for a in
                   [k * math.pi / 4 + 0.3 for k in range(8)]]
            C._smooth_closed(ctx, pts)
            S.fill_shaded(ctx, x, y, r, S.STONE)
            S.outline(ctx, S.LINE * 1.2)
        # sand ridge across the front
        ctx.new_path()
        ctx.move_to(0, h)
        ctx.line_to(0, h - 18)
        ctx.curve_to(160, h - 30, 320, h - 8, 480, h - 24)
        ctx.line_to(480, h)
        ctx.close_path()
        S.fill_shaded(ctx, 240, h - 10, 240, S.SAND)
        S.outline(ctx, S.LINE * 1.4)
        for (x, y) in ((70, h - 14), (250, h - 10), (410, h - 16)):
            U.star(ctx, x, y, 7, S.CORAL)
    return canvas.draw(W, H, fn)


def crab_walk(frames=6):
    out = []
    for i in range(frames):
        t = i / frames

        def fn(ctx, w, h, t=t):
            ctx.translate(w / 2 - 26 * 0.8, h - 52 * 0.8 - 1 - 1.5 * abs(math.sin(t * 2 * math.pi)))
            ctx.scale(0.8, 0.8)
            ctx.translate(26, 46)
            ctx.rotate(0.06 * math.sin(t * 2 * math.pi))
            ctx.translate(-26, -46)
            C.draw(ctx, "crab", S.PIECE["red"], "happy" if i % 3 == 0 else "normal",
                   look=(0.8 * math.cos(t * 2 * math.pi), 0.3))
        out.append(canvas.draw(48, 44, fn))
    return out


def decoration(i):
    """Side decorations 0 to 6: kelp, coral fans, rock arches, a shell bed."""
    sizes = [(120, 220), (110, 180), (120, 160), (120, 230), (110, 170), (120, 150), (110, 200)]
    w, h = sizes[i]

    def kelp(ctx, x, colour, height, sway):
        ctx.new_path()
        ctx.move_to(x, h)
        ctx.curve_to(x + sway, h - height * 0.35, x - sway, h - height * 0.7, x + sway * 0.5, h - height)
        S.outline(ctx, 10, S.INK)
        ctx.new_path()
        ctx.move_to(x, h)
        ctx.curve_to(x + sway, h - height * 0.35, x - sway, h - height * 0.7, x + sway * 0.5, h - height)
        S.outline(ctx, 6.5, colour)
        for k in range(1, 4):
            yy = h - height * k / 4
            for side in (-1, 1):
                ctx.new_path()
                ctx.save()
                ctx.translate(x + side * 7 + sway * 0.2, yy)
                ctx.rotate(side * 0.6)
                ctx.scale(8, 3.5)
                ctx.arc(0, 0, 1, 0, 2 * math.pi)
                ctx.restore()
                S.set_colour(ctx, S.lighter(colour, 0.15))
                ctx.fill_preserve()
                S.outline(ctx, 1.4)

    def coral(ctx, x, colour, height):
        def branch(x0, y0, a, length, depth):
            x1 = x0 + length * math.cos(a)
            y1 = y0 + length * math.sin(a)
            ctx.new_path()
            ctx.move_to(x0, y0)
            ctx.line_to(x1, y1)
            S.outline(ctx, 3 + depth * 3 + 3.5, S.INK)
            ctx.new_path()
            ctx.move_to(x0, y0)
            ctx.line_to(x1, y1)
            S.outline(ctx, 3 + depth * 3, colour)
            if depth > 0:
                branch(x1, y1, a - 0.45, length * 0.72, depth - 1)
                branch(x1, y1, a + 0.45, length * 0.72, depth - 1)
        branch(x, h - 2, -math.pi / 2, height * 0.38, 3)

    def rock(ctx, x, y, r):
        pts = [(x + r * math.cos(a), y + r * 0.75 * math.sin(a)) for a in
               [k * math.pi / 4 + 0.2 for k in range(8)]]
        C._smooth_closed(ctx, pts)
        S.fill_shaded(ctx, x, y, r, S.STONE)
        S.outline(ctx, S.LINE * 1.3)

    def fn(ctx, cw, ch):
        if i == 0:
            kelp(ctx, 30, S.SEAWEED, 200, 14)
            kelp(ctx, 60, S.rgb("#2fa866"), 150, -12)
            rock(ctx, 70, h - 16, 28)
        elif i == 1:
            coral(ctx, 60, S.CORAL, 170)
            rock(ctx, 30, h - 12, 20)
        elif i == 2:
            rock(ctx, 50, h - 30, 42)
            kelp(ctx, 90, S.SEAWEED, 120, 10)
        elif i == 3:
            kelp(ctx, 80, S.SEAWEED, 220, -14)
            coral(ctx, 45, S.rgb("#ff86c2"), 140)
        elif i == 4:
            coral(ctx, 55, S.rgb("#ffa12a"), 160)
        elif i == 5:
            rock(ctx, 60, h - 34, 48)
            for (x, y) in ((30, h - 10), (84, h - 8)):
                U.star(ctx, x, y, 10, S.rgb("#ffcf2e"))
        else:
            kelp(ctx, 40, S.rgb("#2fa866"), 190, 16)
            kelp(ctx, 75, S.SEAWEED, 150, -10)
    return canvas.draw(w, h, fn)


def fish_school(kind, frames=4):
    colours = [S.rgb("#ffa12a"), S.rgb("#ffcf2e"), S.rgb("#5fd8ff"), S.rgb("#ff86c2")]
    colour = colours[kind % 4]
    out = []
    for i in range(frames):
        t = i / frames

        def fn(ctx, w, h, t=t):
            for k, (x, y, s) in enumerate(((24, 20, 0.42), (58, 34, 0.5), (30, 46, 0.36))):
                ctx.save()
                ctx.translate(x, y + 1.5 * math.sin((t + k * 0.3) * 2 * math.pi))
                ctx.scale(s, s * (1 + 0.04 * math.sin((t + k * 0.2) * 4 * math.pi)))
                ctx.translate(-26, -26)
                C.draw(ctx, "fish", colour, "normal", shadow=False)
                ctx.restore()
        out.append(canvas.draw(90, 64, fn))
    return out


def firework():
    def fn(ctx, w, h):
        for k in range(12):
            a = 2 * math.pi * k / 12
            ctx.new_path()
            ctx.move_to(w / 2 + 8 * math.cos(a), h / 2 + 8 * math.sin(a))
            ctx.line_to(w / 2 + 26 * math.cos(a), h / 2 + 26 * math.sin(a))
            S.outline(ctx, 3, S.with_alpha(S.PIECE[S.COLOUR_ORDER[k % 6]], 0.95))
        E.sparkle(ctx, w / 2, h / 2, 12, S.rgb("#fff3a0"))
    return canvas.draw(60, 60, fn)


def avatar_frame():
    """The player's avatar button on the map (file, not a frame)."""
    def fn(ctx, w, h):
        S.glossy_panel(ctx, 4, 4, w - 8, h - 24, 18, S.rgb("#ffcf2e"), U.W3)
        ctx.new_path()
        ctx.move_to(w / 2 - 10, h - 22)
        ctx.line_to(w / 2, h - 6)
        ctx.line_to(w / 2 + 10, h - 22)
        S.set_colour(ctx, S.rgb("#ffcf2e"))
        ctx.fill_preserve()
        S.outline(ctx, U.W3)
    return canvas.draw(88, 100, fn)


def avatar_bg():
    return canvas.draw(72, 72, lambda ctx, w, h: E.bubble(ctx, w / 2, h / 2, 33, line=2))


def avatar_ring():
    def fn(ctx, w, h):
        ctx.arc(w / 2, h / 2, w / 2 - 5, 0, 2 * math.pi)
        S.outline(ctx, 8, S.INK)
        ctx.arc(w / 2, h / 2, w / 2 - 5, 0, 2 * math.pi)
        S.outline(ctx, 5, S.GOLD)
    return canvas.draw(108, 108, fn)


def finale():
    """The journey's end at the top of the sea: a great open scallop on a
    coral rock holding the pearl of the deep, a ribbon across the rock."""
    def fn(ctx, w, h):
        cx = w / 2
        S.drop_shadow(ctx, cx, h - 30, 84, 9)
        # coral branches behind the shell
        for x0, lean, colour in ((34, -1, S.CORAL), (w - 34, 1, S.rgb("#ff9ad5")), (62, -0.5, S.rgb("#ffb27a")),
                                 (w - 62, 0.5, S.CORAL)):
            for width, c in ((9, S.INK), (5.5, colour)):
                ctx.new_path()
                ctx.move_to(x0, h - 40)
                ctx.curve_to(x0 + 6 * lean, h - 80, x0 + 18 * lean, h - 96, x0 + 14 * lean, h - 118)
                ctx.move_to(x0 + 4 * lean, h - 72)
                ctx.curve_to(x0 + 20 * lean, h - 80, x0 + 26 * lean, h - 88, x0 + 30 * lean, h - 100)
                S.outline(ctx, width, c)
        # the rock
        ctx.new_path()
        ctx.move_to(20, h - 28)
        ctx.curve_to(28, h - 62, 70, h - 70, cx, h - 66)
        ctx.curve_to(w - 70, h - 70, w - 28, h - 62, w - 20, h - 28)
        ctx.close_path()
        S.fill_shaded(ctx, cx, h - 56, 80, S.STONE)
        S.outline(ctx, S.LINE * 1.3)
        # the shell's upper half, fanned open
        top, hinge = 14, h - 76
        r = 70
        ctx.new_path()
        ctx.move_to(cx, hinge)
        for k in range(8):
            a0 = math.pi * (1.08 + 0.105 * k)
            a1 = a0 + 0.105
            am = (a0 + a1) / 2
            ctx.line_to(cx + r * math.cos(a0), hinge - 10 + (r - 6) * math.sin(a0))
            ctx.curve_to(cx + (r + 10) * math.cos(am), hinge - 10 + (r + 4) * math.sin(am),
                         cx + (r + 10) * math.cos(am), hinge - 10 + (r + 4) * math.sin(am),
                         cx + r * math.cos(a1), hinge - 10 + (r - 6) * math.sin(a1))
        ctx.close_path()
        S.fill_shaded(ctx, cx, top + 30, 70, S.rgb("#ffd9ec"))
        S.outline(ctx, S.LINE * 1.3)
        for k in range(1, 8):
            a = math.pi * (1.08 + 0.105 * k)
            ctx.new_path()
            ctx.move_to(cx, hinge)
            ctx.line_to(cx + (r - 8) * math.cos(a), hinge - 10 + (r - 14) * math.sin(a))
            S.outline(ctx, 1.6, S.with_alpha(S.INK, 0.45))
        # the lower half, a bowl
        ctx.new_path()
        ctx.move_to(cx - 62, hinge - 8)
        ctx.curve_to(cx - 52, hinge + 20, cx + 52, hinge + 20, cx + 62, hinge - 8)
        ctx.curve_to(cx + 30, hinge - 2, cx - 30, hinge - 2, cx - 62, hinge - 8)
        ctx.close_path()
        S.fill_shaded(ctx, cx, hinge, 50, S.rgb("#ffb8dc"))
        S.outline(ctx, S.LINE * 1.3)
        # the pearl, glowing
        g = cairo.RadialGradient(cx, hinge - 22, 4, cx, hinge - 22, 46)
        g.add_color_stop_rgba(0, 1, 1, 0.9, 0.85)
        g.add_color_stop_rgba(1, 1, 1, 0.9, 0)
        ctx.set_source(g)
        ctx.arc(cx, hinge - 22, 46, 0, 2 * math.pi)
        ctx.fill()
        ctx.new_path()
        ctx.arc(cx, hinge - 20, 21, 0, 2 * math.pi)
        S.fill_shaded(ctx, cx, hinge - 20, 21, S.CREAM)
        S.outline(ctx, S.LINE * 1.2)
        S.highlight(ctx, cx - 8, hinge - 29, 7, 4, 0.9)
        S.glint(ctx, cx + 9, hinge - 26, 1.8)
        for x, y, rr in ((cx - 52, 36, 6), (cx + 50, 30, 7), (cx + 66, 76, 4.5), (cx - 70, 80, 4)):
            E.sparkle(ctx, x, y, rr, S.rgb("#fff3a0"))
        # the ribbon across the rock
        ctx.new_path()
        ctx.move_to(18, h - 40)
        ctx.line_to(w - 18, h - 40)
        ctx.line_to(w - 30, h - 26)
        ctx.line_to(w - 18, h - 10)
        ctx.line_to(18, h - 10)
        ctx.line_to(30, h - 26)
        ctx.close_path()
        S.fill_shaded(ctx, cx, h - 28, 90, S.GOLD)
        S.outline(ctx, S.LINE * 1.2)
        hh = font.fit_height("JOURNEY'S END", w - 80, 20)
        font.draw(ctx, "JOURNEY'S END", cx, h - 25 - hh / 2, hh, S.CREAM, align="centre", italic=0.1)
    return canvas.draw(220, 200, fn)


def finale_glow():
    """Rays behind the journey's end once every level is won."""
    def fn(ctx, w, h):
        cx, cy = w / 2, h / 2
        for k in range(16):
            a = 2 * math.pi * k / 16
            ctx.new_path()
            ctx.move_to(cx, cy)
            ctx.arc(cx, cy, w / 2, a - 0.09, a + 0.09)
            ctx.close_path()
            ctx.set_source(S.linear(0, 0, 0, 1, [(0, (1, 0.95, 0.6, 0.5)), (1, (1, 0.95, 0.6, 0.5))]))
            g = cairo.RadialGradient(cx, cy, 10, cx, cy, w / 2)
            g.add_color_stop_rgba(0, 1, 0.97, 0.7, 0.7)
            g.add_color_stop_rgba(1, 1, 0.97, 0.7, 0)
            ctx.set_source(g)
            ctx.fill()
    return canvas.draw(300, 300, fn)


def register(reg):
    m = lambda name, img: reg.frame("map", name, img)  # noqa: E731
    m("lv_map_jellyfish_0.png", jellyfish(False))
    m("lv_map_jellyfish_1.png", jellyfish(True))
    for g in (1, 2, 3, 4):
        m("lv_map_star_%d.png" % g, grade_glow(g))
    m("lv_map_pjstar_bg.png", star_bar())
    for g in (1, 2, 3):
        m("lv_map_pjstar_%d.png" % g, small_star(g))
    m("lv_map_finale.png", finale())
    m("lv_map_finale_glow.png", finale_glow())
    m("lv_map_ship.png", ship())
    m("lv_map_seabottom.png", seabottom())
    reg.animation("map", "lv_map_pangxie", crab_walk())
    for i in range(7):
        m("lv_map_decoration_%d.png" % i, decoration(i))
    for k in range(4):
        reg.animation("map", "lv_map_fish_%d" % k, fish_school(k))
    reg.png("ui/map_sea.png", sea())
    reg.png("game/yanhua.png", firework())
    reg.png("newui/ui_common_kg.png", avatar_frame())
    reg.png("newui/ui_image_bg.png", avatar_bg())
    reg.png("newui/UI_BY_GP_touxiangkuang.png", avatar_ring())
