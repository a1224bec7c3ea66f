"""The level's head-up display and its two popups (the task list and the
pause menu): the glass panels above and below the board, the arched score
bar, the moves porthole, the prop bubbles with their badges, the task slots,
the stone over the fourth grade, the captions, and the popup panels.

They are frames of "sheets/hud", named "hud/..." (the layouts name them so),
drawn in the board's own look: navy glass with a pale rim, gold for what the
player earns.
"""
import math

import canvas
import creatures as C
import effects as E
import font
import style as S
import ui as U

W3 = U.W3
NAVY = S.rgb("#10305e")
GLASS = S.with_alpha(NAVY, 0.62)

# The bar's arc, as the display lays its tip and marks out: its middle
# (x 240) stands ARC_TOP points above the bar's bottom and it sinks a tenth
# of a point per point away from there.
BAR_W, BAR_H = 480, 64
ARC_TOP = 50
BAR_HALF = 8


def _arc_y(x):
    """The arc's centre line at x, in picture space (y down)."""
    return BAR_H - (ARC_TOP - abs(x - BAR_W / 2) / 10)


def glass_panel(w, h, r=18, top_open=False, bottom_open=False):
    """A dark glass panel with a pale rim, like the board's frame; an open
    side runs off the screen's edge."""
    def fn(ctx, cw, ch):
        y0 = -r if top_open else 3
        y1 = h + r if bottom_open else h - 3
        S.rounded_rect(ctx, 3, y0 + 3, w - 6, y1 - y0, r)
        S.set_colour(ctx, S.SHADOW)
        ctx.fill()
        S.rounded_rect(ctx, 3, y0, w - 6, y1 - y0, r)
        ctx.set_source(S.linear(0, 0, 0, h, [(0, S.with_alpha(S.rgb("#1b4a86"), 0.72)),
                                              (1, S.with_alpha(NAVY, 0.78))]))
        ctx.fill_preserve()
        S.outline(ctx, W3 + 2, S.INK)
        S.rounded_rect(ctx, 3, y0, w - 6, y1 - y0, r)
        S.outline(ctx, 2.2, S.RIM)
        # a gloss along the top, and a few bubbles rising in the glass
        ctx.save()
        S.rounded_rect(ctx, 10, max(8, y0 + 8), w - 20, h * 0.22, r * 0.6)
        ctx.set_source(S.linear(0, 0, 0, h * 0.3, [(0, (1, 1, 1, 0.16)), (1, (1, 1, 1, 0.0))]))
        ctx.fill()
        ctx.restore()
        for (x, y, rr) in ((18, h - 22, 4), (28, h - 34, 2.5), (w - 20, h - 26, 3.5), (w - 32, h - 16, 2)):
            E.bubble(ctx, x, y, rr, line=1)
    return canvas.draw(w, h, fn)


def bar(fill):
    def band(ctx):
        ctx.new_path()
        left, right = 8, BAR_W - 8
        ctx.move_to(left, _arc_y(left) - BAR_HALF)
        ctx.line_to(BAR_W / 2, _arc_y(BAR_W / 2) - BAR_HALF)
        ctx.line_to(right, _arc_y(right) - BAR_HALF)
        ctx.arc(right, _arc_y(right), BAR_HALF, -math.pi / 2, math.pi / 2)
        ctx.line_to(BAR_W / 2, _arc_y(BAR_W / 2) + BAR_HALF)
        ctx.line_to(left, _arc_y(left) + BAR_HALF)
        ctx.arc(left, _arc_y(left), BAR_HALF, math.pi / 2, 3 * math.pi / 2)
        ctx.close_path()

    def fn(ctx, w, h):
        band(ctx)
        if fill:
            top = _arc_y(BAR_W / 2) - BAR_HALF
            ctx.set_source(S.linear(0, top, 0, _arc_y(0) + BAR_HALF,
                                    [(0, S.rgb("#fff3a0")), (0.45, S.GOLD), (1, S.GOLD_DARK)]))
            ctx.fill()
            # a gloss line along the top of the band
            ctx.new_path()
            ctx.move_to(14, _arc_y(14) - BAR_HALF * 0.45)
            ctx.line_to(BAR_W / 2, _arc_y(BAR_W / 2) - BAR_HALF * 0.45)
            ctx.line_to(BAR_W - 14, _arc_y(BAR_W - 14) - BAR_HALF * 0.45)
            S.outline(ctx, 2.4, (1, 1, 1, 0.6))
            return
        S.set_colour(ctx, S.with_alpha(S.rgb("#071c3c"), 0.9))
        ctx.fill_preserve()
        S.outline(ctx, W3 + 1.5, S.INK)
        band(ctx)
        S.outline(ctx, 1.6, S.with_alpha(S.RIM, 0.8))
    return canvas.draw(BAR_W, BAR_H, fn)


def porthole(size=88):
    """The moves counter: a gold-rimmed porthole of deep water."""
    def fn(ctx, w, h):
        cx, cy, r = w / 2, h / 2, w / 2 - 5
        ctx.new_path()
        ctx.arc(cx, cy + 2, r, 0, 2 * math.pi)
        S.set_colour(ctx, S.SHADOW)
        ctx.fill()
        ctx.new_path()
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        S.fill_shaded(ctx, cx, cy, r, S.GOLD)
        S.outline(ctx, W3)
        ctx.new_path()
        ctx.arc(cx, cy, r * 0.8, 0, 2 * math.pi)
        ctx.set_source(S.linear(0, cy - r, 0, cy + r, [(0, S.rgb("#2f7fd0")), (1, S.rgb("#0c2b5a"))]))
        ctx.fill_preserve()
        S.outline(ctx, W3, S.GOLD_DARK)
        for k in range(8):
            a = k * math.pi / 4
            ctx.new_path()
            ctx.arc(cx + math.cos(a) * r * 0.9, cy + math.sin(a) * r * 0.9, 2.2, 0, 2 * math.pi)
            S.set_colour(ctx, S.lighter(S.GOLD, 0.5))
            ctx.fill_preserve()
            S.outline(ctx, 1, S.GOLD_DARK)
        S.highlight(ctx, cx - r * 0.35, cy - r * 0.45, r * 0.38, r * 0.16, 0.45)
    return canvas.draw(size, size, fn)


def pill(w, h, colour=None):
    colour = colour or S.with_alpha(S.rgb("#071c3c"), 0.85)

    def fn(ctx, cw, ch):
        S.rounded_rect(ctx, 2, 2, w - 4, h - 4, (h - 4) / 2)
        S.set_colour(ctx, colour)
        ctx.fill_preserve()
        S.outline(ctx, W3 + 1, S.INK)
        S.rounded_rect(ctx, 2, 2, w - 4, h - 4, (h - 4) / 2)
        S.outline(ctx, 1.5, S.with_alpha(S.RIM, 0.85))
    return canvas.draw(w, h, fn)


def caption(text, w, h, colour=S.WHITE):
    def fn(ctx, cw, ch):
        hh = font.fit_height(text, w - 6, h - 4)
        font.draw(ctx, text, w / 2, (h - hh) / 2, hh, colour, align="centre")
    return canvas.draw(w, h, fn)


def stone(size=54):
    """The rock that hides the fourth grade until the bar is full."""
    def fn(ctx, w, h):
        cx, cy = w / 2, h / 2 + 2
        pts = [(cx + math.cos(a) * rr, cy + math.sin(a) * rr * 0.85)
               for a, rr in zip([k * math.pi / 4 for k in range(8)], (22, 19, 21, 18, 23, 20, 22, 19))]
        ctx.new_path()
        C._smooth_closed(ctx, [p for p in pts for _ in range(2)])
        S.fill_shaded(ctx, cx, cy, 24, S.STONE)
        S.outline(ctx, W3)
        for (x0, y0, x1, y1) in ((cx - 8, cy - 2, cx - 1, cy + 5), (cx + 5, cy - 9, cx + 10, cy - 3)):
            ctx.new_path()
            ctx.move_to(x0, y0)
            ctx.line_to(x1, y1)
            S.outline(ctx, 1.6, S.darker(S.STONE, 0.4))
        S.highlight(ctx, cx - 9, cy - 9, 7, 3.5, 0.6)
    return canvas.draw(size, size, fn)


def sparkle_star(size=26):
    return canvas.draw(size, size, lambda ctx, w, h: E.sparkle(ctx, w / 2, h / 2, w / 2 - 1, S.rgb("#fff3a0")))


def prop_bubble(on, size=80):
    def fn(ctx, w, h):
        cx, cy, r = w / 2, h / 2, w / 2 - 6
        if on:
            for rr, a in ((r + 5, 0.35), (r + 2.5, 0.6)):
                ctx.new_path()
                ctx.arc(cx, cy, rr, 0, 2 * math.pi)
                S.outline(ctx, 3.5, S.with_alpha(S.rgb("#fff3a0"), a))
        ctx.new_path()
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        ctx.set_source(S.linear(0, cy - r, 0, cy + r, [(0, S.with_alpha(S.rgb("#5fd8ff"), 0.55)),
                                                          (1, S.with_alpha(S.rgb("#1369b8"), 0.75))]))
        ctx.fill()
        E.bubble(ctx, cx, cy, r, line=2.2)
        ctx.new_path()
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        S.outline(ctx, 2.4 if not on else 3.2, S.GOLD if on else S.with_alpha(S.INK, 0.8))
    return canvas.draw(size, size, fn)


def badge(size=30, colour=None):
    colour = colour or S.rgb("#f45b5b")
    return canvas.draw(size, size, lambda ctx, w, h: U.round_badge(ctx, w / 2, h / 2, w / 2 - 2.5, colour))


def gift_mark(size=28):
    """The ribbon that marks a prop kind still holding this level's gifts."""
    def fn(ctx, w, h):
        cx, cy = w / 2, h / 2 + 3
        for side in (-1, 1):
            ctx.new_path()
            ctx.move_to(cx, cy)
            ctx.curve_to(cx + side * 14, cy - 14, cx + side * 14, cy + 2, cx, cy)
            S.fill_shaded(ctx, cx + side * 6, cy - 4, 8, S.rgb("#4fcf5f"))
            S.outline(ctx, 1.6)
        ctx.new_path()
        ctx.arc(cx, cy, 3.5, 0, 2 * math.pi)
        S.fill_shaded(ctx, cx, cy, 4, S.rgb("#3fae4f"))
        S.outline(ctx, 1.4)
    return canvas.draw(size, size, fn)


def task_shell(size=64):
    """A task's place in the banner: the task shell, small enough that four
    stand side by side between the pause button and the moves."""
    from PIL import Image
    return U.shell_slot().resize((size, size), Image.LANCZOS)


def slot(w=72, h=88):
    """A task's place in the task popup: a frosted tile."""
    def fn(ctx, cw, ch):
        S.rounded_rect(ctx, 3, 3, w - 6, h - 6, 12)
        S.set_colour(ctx, S.with_alpha(S.rgb("#d9f6ff"), 0.85))
        ctx.fill_preserve()
        S.outline(ctx, W3)
        S.rounded_rect(ctx, 7, 7, w - 14, (h - 14) * 0.4, 8)
        S.set_colour(ctx, (1, 1, 1, 0.5))
        ctx.fill()
    return canvas.draw(w, h, fn)


def strip(w=400, h=112):
    def fn(ctx, cw, ch):
        S.rounded_rect(ctx, 2, 2, w - 4, h - 4, 18)
        S.set_colour(ctx, S.with_alpha(S.rgb("#3a9cff"), 0.28))
        ctx.fill_preserve()
        S.outline(ctx, 2, S.with_alpha(S.INK, 0.45))
    return canvas.draw(w, h, fn)


def time_mode(w=300, h=120):
    """The timed level's notice in the task popup: a stopwatch and a line."""
    def fn(ctx, cw, ch):
        cx, cy, r = 52, h / 2 + 4, 36
        ctx.new_path()
        S.rounded_rect(ctx, cx - 7, cy - r - 12, 14, 10, 3)
        S.fill_shaded(ctx, cx, cy - r - 7, 8, S.GOLD)
        S.outline(ctx, W3)
        ctx.new_path()
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        S.fill_shaded(ctx, cx, cy, r, S.rgb("#ff7a6b"))
        S.outline(ctx, W3)
        ctx.new_path()
        ctx.arc(cx, cy, r * 0.74, 0, 2 * math.pi)
        S.set_colour(ctx, S.CREAM)
        ctx.fill_preserve()
        S.outline(ctx, W3)
        ctx.new_path()
        ctx.move_to(cx, cy)
        ctx.line_to(cx, cy - r * 0.55)
        ctx.move_to(cx, cy)
        ctx.line_to(cx + r * 0.4, cy + r * 0.1)
        S.outline(ctx, 3.5)
        for text, y in (("BEAT THE", 28), ("CLOCK!", 64)):
            hh = font.fit_height(text, w - 110, 30)
            font.draw(ctx, text, 104, y, hh, S.rgb("#ffcf2e"))
    return canvas.draw(w, h, fn)


def off_mark(size=58):
    """Struck through: music or effects switched off."""
    def fn(ctx, w, h):
        ctx.new_path()
        ctx.move_to(12, h - 12)
        ctx.line_to(w - 12, 12)
        S.outline(ctx, 10, S.INK)
        ctx.new_path()
        ctx.move_to(12, h - 12)
        ctx.line_to(w - 12, 12)
        S.outline(ctx, 6, S.rgb("#f45b5b"))
    return canvas.draw(size, size, fn)


def register(reg):
    # One sheet, so that the display draws its panels and plates in a few
    # draws; the frames keep the names the pictures had as files.
    hud = lambda name, img: reg.frame("hud", "hud/%s.png" % name, img)  # noqa: E731
    hud("top_panel", glass_panel(480, 200, top_open=True))
    hud("bottom_panel", glass_panel(480, 128, bottom_open=True))
    hud("bar_bg", bar(False))
    hud("bar_fill", bar(True))
    hud("porthole", porthole())
    hud("level_plate", pill(132, 40))
    hud("coin_plate", pill(128, 40))
    hud("stone", stone())
    hud("sparkle", sparkle_star())
    hud("prop_bubble", prop_bubble(False))
    hud("prop_bubble_on", prop_bubble(True))
    hud("badge", badge())
    hud("gift_mark", gift_mark())
    hud("task_slot", slot())
    hud("task_shell", task_shell())
    hud("task_strip", strip(400, 124))
    hud("task_panel", U.panel(430, 270))
    hud("pause_panel", U.panel(400, 430))
    hud("time_mode", time_mode())
    hud("off_mark", off_mark())
    for name, text, w, h in (("moves", "MOVES", 60, 16), ("time", "TIME", 60, 16), ("level", "LEVEL", 64, 20),
                             ("targets", "TARGETS", 220, 46), ("paused", "PAUSED", 200, 40),
                             ("music", "MUSIC", 72, 20), ("sound", "SOUND", 72, 20),
                             ("replay", "REPLAY", 72, 20), ("home", "MAP", 72, 20)):
        hud("word_" + name, caption(text, w, h))
