"""The victory and defeat popups: their panels and title ribbons, the words,
the reward plate with its coin and heart glows, the light behind the chest,
the leave buttons with their labels, and the defeat screen's sea window
with the little yellow submarine that bobs in it.

They are picture files under "end/" (the layouts name them by file), drawn
in the popups' look: the pale panel of ui.py, gold for what the player
earns, navy glass for the areas that hold numbers.
"""
import math

import cairo

import canvas
import effects as E
import font
import style as S
import ui as U

W3 = U.W3
NAVY = S.rgb("#10305e")
GLASS = S.with_alpha(NAVY, 0.62)
RIBBON_WIN = S.rgb("#ffa12a")
RIBBON_LOSE = S.rgb("#6f86b5")


def ribbon(w, h, colour):
    """A wide title ribbon with folded ends, carrying the popup's word."""
    def fn(ctx, cw, ch):
        for side in (-1, 1):
            ctx.new_path()
            x = w / 2 + side * (w / 2 - 4)
            ctx.move_to(x, 18)
            ctx.line_to(x - side * 46, 18)
            ctx.line_to(x - side * 46, h - 4)
            ctx.line_to(x, h - 4)
            ctx.line_to(x - side * 16, (18 + h - 4) / 2)
            ctx.close_path()
            S.set_colour(ctx, S.darker(colour, 0.3))
            ctx.fill_preserve()
            S.outline(ctx, W3)
        S.glossy_panel(ctx, 30, 4, w - 60, h - 16, 16, colour, W3)
    return canvas.draw(w, h, fn)


def word(text, w, h, colour=S.WHITE):
    def fn(ctx, cw, ch):
        hh = font.fit_height(text, w - 8, h - 6)
        font.draw(ctx, text, w / 2, (h - hh) / 2, hh, colour, align="centre")
    return canvas.draw(w, h, fn)


def glass_plate(w, h, r=16):
    """A navy glass plate with a pale rim, for the numbers."""
    def fn(ctx, cw, ch):
        S.rounded_rect(ctx, 3, 3, w - 6, h - 6, r)
        S.set_colour(ctx, GLASS)
        ctx.fill_preserve()
        S.outline(ctx, W3, S.with_alpha(S.RIM, 0.9))
        S.rounded_rect(ctx, 9, 8, w - 18, h * 0.32, r * 0.6)
        S.set_colour(ctx, S.with_alpha(S.WHITE, 0.12))
        ctx.fill()
    return canvas.draw(w, h, fn)


def _glow(ctx, cx, cy, r, colour):
    g = cairo.RadialGradient(cx, cy, r * 0.2, cx, cy, r)
    g.add_color_stop_rgba(0, *S.with_alpha(colour, 0.85))
    g.add_color_stop_rgba(0.55, *S.with_alpha(colour, 0.35))
    g.add_color_stop_rgba(1, *S.with_alpha(colour, 0))
    ctx.set_source(g)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.fill()


def coin_glow(size=84):
    def fn(ctx, w, h):
        _glow(ctx, w / 2, h / 2, w / 2, S.rgb("#fff0a0"))
        U.coin(ctx, w / 2, h / 2, w * 0.27)
        E.sparkle(ctx, w * 0.74, h * 0.26, 6)
    return canvas.draw(size, size, fn)


def lives_glow(size=84):
    def fn(ctx, w, h):
        _glow(ctx, w / 2, h / 2, w / 2, S.rgb("#ffc0d8"))
        U.heart(ctx, w / 2, h / 2 + 1, w * 0.25)
        E.sparkle(ctx, w * 0.26, h * 0.28, 5)
    return canvas.draw(size, size, fn)


def rays(size=260, count=14):
    """Soft golden rays turning around the chest of the fourth grade."""
    def fn(ctx, w, h):
        cx, cy = w / 2, h / 2
        r = w / 2
        for k in range(count):
            a0 = 2 * math.pi * k / count
            a1 = a0 + math.pi / count * 0.9
            ctx.new_path()
            ctx.move_to(cx, cy)
            ctx.arc(cx, cy, r, a0, a1)
            ctx.close_path()
            g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
            g.add_color_stop_rgba(0, 1, 0.95, 0.6, 0.85)
            g.add_color_stop_rgba(1, 1, 0.85, 0.3, 0)
            ctx.set_source(g)
            ctx.fill()
        _glow(ctx, cx, cy, r * 0.55, S.rgb("#fff6c0"))
    return canvas.draw(size, size, fn)


def sea_window(w, h):
    """A rounded window onto the sea floor: deep water, sand, weed."""
    def fn(ctx, cw, ch):
        S.rounded_rect(ctx, 3, 3, w - 6, h - 6, 26)
        ctx.save()
        ctx.clip_preserve()
        ctx.set_source(S.linear(0, 0, 0, h, [(0, S.SEA_MID), (1, S.SEA_DEEP)]))
        ctx.fill()
        # light shafts
        for x in (w * 0.2, w * 0.55, w * 0.8):
            ctx.new_path()
            ctx.move_to(x, 0)
            ctx.line_to(x + 26, 0)
            ctx.line_to(x - 10, h)
            ctx.line_to(x - 40, h)
            ctx.close_path()
            S.set_colour(ctx, S.with_alpha(S.WHITE, 0.08))
            ctx.fill()
        # sand with a dune
        ctx.new_path()
        ctx.move_to(0, h - 34)
        ctx.curve_to(w * 0.3, h - 52, w * 0.6, h - 22, w, h - 40)
        ctx.line_to(w, h)
        ctx.line_to(0, h)
        ctx.close_path()
        ctx.set_source(S.linear(0, h - 52, 0, h, [(0, S.SAND), (1, S.SAND_DARK)]))
        ctx.fill_preserve()
        S.outline(ctx, 2)
        # weed
        for (x, tall) in ((w * 0.12, 60), (w * 0.17, 42), (w * 0.88, 56)):
            ctx.new_path()
            ctx.move_to(x, h - 36)
            ctx.curve_to(x - 10, h - 36 - tall * 0.4, x + 10, h - 36 - tall * 0.7, x, h - 36 - tall)
            S.outline(ctx, 7, S.darker(S.SEAWEED, 0.2))
            ctx.new_path()
            ctx.move_to(x, h - 36)
            ctx.curve_to(x - 10, h - 36 - tall * 0.4, x + 10, h - 36 - tall * 0.7, x, h - 36 - tall)
            S.outline(ctx, 4, S.SEAWEED)
        for (x, y, r) in ((w * 0.3, h * 0.3, 5), (w * 0.36, h * 0.2, 3), (w * 0.7, h * 0.25, 4)):
            E.bubble(ctx, x, y, r, line=1)
        ctx.restore()
        S.rounded_rect(ctx, 3, 3, w - 6, h - 6, 26)
        S.outline(ctx, W3 * 1.2)
        S.rounded_rect(ctx, 8, 8, w - 16, h - 16, 21)
        S.outline(ctx, 2, S.with_alpha(S.RIM, 0.7))
    return canvas.draw(w, h, fn)


def submarine(w=170, h=112):
    """A little yellow submarine, a bit sorry for the player: a round hull,
    a conning tower with a periscope, two portholes and a propeller at the
    back (left), where the bubbles come from."""
    hull = S.PIECE["yellow"]

    def fn(ctx, cw, ch):
        cx, cy = w / 2 + 8, h / 2 + 12
        rx, ry = 62, 34
        # tower and periscope
        ctx.new_path()
        S.rounded_rect(ctx, cx - 6, cy - ry - 24, 40, 32, 10)
        S.fill_shaded(ctx, cx + 14, cy - ry - 8, 26, hull)
        S.outline(ctx, W3)
        ctx.new_path()
        ctx.move_to(cx + 22, cy - ry - 24)
        ctx.line_to(cx + 22, cy - ry - 40)
        ctx.line_to(cx + 8, cy - ry - 40)
        S.outline(ctx, 6)
        ctx.new_path()
        ctx.move_to(cx + 22, cy - ry - 24)
        ctx.line_to(cx + 22, cy - ry - 40)
        ctx.line_to(cx + 8, cy - ry - 40)
        S.outline(ctx, 3, S.rgb("#c7d3e6"))
        # propeller
        ctx.new_path()
        ctx.move_to(cx - rx + 4, cy)
        ctx.line_to(cx - rx - 16, cy - 16)
        ctx.line_to(cx - rx - 16, cy + 16)
        ctx.close_path()
        S.set_colour(ctx, S.rgb("#c7d3e6"))
        ctx.fill_preserve()
        S.outline(ctx, W3 * 0.8)
        # hull
        ctx.new_path()
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(rx, ry)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        S.fill_shaded(ctx, cx, cy, rx, hull)
        S.outline(ctx, W3)
        # a stripe and rivets
        ctx.save()
        ctx.new_path()
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(rx, ry)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        ctx.clip()
        ctx.rectangle(cx - rx, cy + 12, 2 * rx, 8)
        S.set_colour(ctx, S.with_alpha(S.rgb("#ff7a2a"), 0.9))
        ctx.fill()
        ctx.restore()
        for k in range(5):
            S.glint(ctx, cx - 34 + k * 17, cy + 26, 1.6)
        # portholes; the front one has a sad eye looking down
        for (px, eye) in ((cx + 6, False), (cx + 36, True)):
            ctx.new_path()
            ctx.arc(px, cy - 4, 11, 0, 2 * math.pi)
            S.set_colour(ctx, S.rgb("#c7d3e6"))
            ctx.fill_preserve()
            S.outline(ctx, W3 * 0.8)
            ctx.new_path()
            ctx.arc(px, cy - 4, 7.5, 0, 2 * math.pi)
            S.set_colour(ctx, S.ICE)
            ctx.fill()
            if eye:
                ctx.new_path()
                ctx.arc(px + 1, cy - 1, 3.2, 0, 2 * math.pi)
                S.set_colour(ctx, S.INK)
                ctx.fill()
                ctx.new_path()
                ctx.move_to(px - 7, cy - 14)
                ctx.line_to(px + 6, cy - 11)
                S.outline(ctx, 2.2)
            S.glint(ctx, px - 3, cy - 8, 1.6)
        S.highlight(ctx, cx - 22, cy - 18, 24, 8, 0.55, -0.2)
    return canvas.draw(w, h, fn)


def register(reg):
    end = lambda name, img: reg.png("end/%s.png" % name, img)  # noqa: E731
    end("win_panel", U.panel(440, 560))
    end("lose_panel", U.panel(420, 500))
    end("win_ribbon", ribbon(380, 84, RIBBON_WIN))
    end("lose_ribbon", ribbon(380, 84, RIBBON_LOSE))
    end("word_clear", word("LEVEL CLEAR!", 260, 44))
    end("word_failed", word("LEVEL FAILED", 260, 44))
    end("word_level", word("LEVEL", 86, 26, S.INK))
    end("word_score", word("SCORE", 86, 26))
    end("word_rewards", word("REWARDS", 130, 24, S.INK))
    end("word_try", word("SO CLOSE! TRY AGAIN?", 300, 28, S.INK))
    end("word_missing", word("STILL TO DO", 100, 22, S.INK))
    end("missing_plate", glass_plate(360, 60))
    end("score_plate", glass_plate(240, 52))
    end("reward_plate", glass_plate(380, 112))
    end("coin_glow", coin_glow())
    end("lives_glow", lives_glow())
    end("rays", rays())
    end("sea_window", sea_window(340, 210))
    end("submarine", submarine())
    for state in ("normal", "pressed"):
        end("next_" + state, U.button("green", state, 200, 68, "NEXT LEVEL"))
        end("retry_" + state, U.button("orange", state, 220, 68, "TRY AGAIN"))
