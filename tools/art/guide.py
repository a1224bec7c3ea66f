"""The tutorial overlay's own pictures: the speech panel the step's text is
written on, the mermaid who speaks it, the hint that a touch anywhere goes
on, and the teaching popup's title and confirm button.

Picture files under "guide/". The speech panel is navy glass like the
head-up display's panels, because the overlay writes its texts in white;
the mermaid is a round portrait of the size of the boss's and the gull's,
so that either can stand in her place.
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
HAIR = S.rgb("#ff7a6b")
SKIN = S.rgb("#ffd9b8")
TOP = S.rgb("#4fd1c5")

# The speech panel: a rounded body with a tail on its right that points at
# the speaker standing beside it.
PANEL_W, PANEL_H, TAIL = 324, 148, 34


def speech_panel():
    body_w = PANEL_W - TAIL

    def shape(ctx, dx, dy):
        # one contour, so the tail's joint carries no seam
        x0, y0, x1, y1, r = 3 + dx, 3 + dy, body_w - 3 + dx, PANEL_H - 5 + dy, 20
        ctx.new_path()
        ctx.move_to(x0 + r, y0)
        ctx.arc(x1 - r, y0 + r, r, -math.pi / 2, 0)
        ctx.line_to(x1, PANEL_H * 0.28 + dy)
        ctx.line_to(PANEL_W - 3 + dx, PANEL_H * 0.42 + dy)
        ctx.line_to(x1, PANEL_H * 0.56 + dy)
        ctx.arc(x1 - r, y1 - r, r, 0, math.pi / 2)
        ctx.arc(x0 + r, y1 - r, r, math.pi / 2, math.pi)
        ctx.arc(x0 + r, y0 + r, r, math.pi, 3 * math.pi / 2)
        ctx.close_path()

    def fn(ctx, w, h):
        shape(ctx, 0, 3)
        S.set_colour(ctx, S.SHADOW)
        ctx.fill()
        shape(ctx, 0, 0)
        ctx.set_source(S.linear(0, 0, 0, h, [(0, S.with_alpha(S.rgb("#1b4a86"), 0.88)),
                                              (1, S.with_alpha(NAVY, 0.92))]))
        ctx.fill_preserve()
        S.outline(ctx, W3 + 2, S.INK)
        shape(ctx, 0, 0)
        S.outline(ctx, 2.2, S.RIM)
        S.rounded_rect(ctx, 12, 9, body_w - 24, PANEL_H * 0.2, 12)
        ctx.set_source(S.linear(0, 9, 0, 9 + PANEL_H * 0.2, [(0, (1, 1, 1, 0.18)), (1, (1, 1, 1, 0))]))
        ctx.fill()
        for (x, y, r) in ((18, h - 22, 4), (28, h - 32, 2.5), (body_w - 22, 22, 3)):
            E.bubble(ctx, x, y, r, line=1)
    return canvas.draw(PANEL_W, PANEL_H, fn)


def _hair_wave(ctx, cx, cy, r):
    """Flowing hair around and behind the face, falling to the shoulders."""
    ctx.new_path()
    ctx.move_to(cx - r * 1.25, cy + r * 1.5)
    ctx.curve_to(cx - r * 1.6, cy + r * 0.4, cx - r * 1.5, cy - r * 1.45, cx, cy - r * 1.3)
    ctx.curve_to(cx + r * 1.5, cy - r * 1.45, cx + r * 1.6, cy + r * 0.4, cx + r * 1.25, cy + r * 1.5)
    ctx.curve_to(cx + r * 0.9, cy + r * 1.2, cx + r * 1.1, cy + r * 0.9, cx + r * 0.8, cy + r * 0.7)
    ctx.line_to(cx - r * 0.8, cy + r * 0.7)
    ctx.curve_to(cx - r * 1.1, cy + r * 0.9, cx - r * 0.9, cy + r * 1.2, cx - r * 1.25, cy + r * 1.5)
    ctx.close_path()


def mermaid_portrait(ctx, w, h):
    cx, cy, r = w / 2, h / 2 + 2, 22
    U.round_badge(ctx, w / 2, h / 2, w / 2 - 4, S.rgb("#bfefff"))
    ctx.save()
    ctx.arc(w / 2, h / 2, w / 2 - 6, 0, 2 * math.pi)
    ctx.clip()
    # sea behind her, a few bubbles
    for (x, y, rr) in ((22, 30, 5), (30, 18, 3), (88, 36, 4)):
        E.bubble(ctx, x, y, rr, line=1)
    _hair_wave(ctx, cx, cy, r)
    S.fill_shaded(ctx, cx, cy - r * 0.3, r * 1.6, HAIR)
    S.outline(ctx, W3)
    # shoulders in a shell top
    ctx.new_path()
    ctx.move_to(cx - r * 1.6, h)
    ctx.curve_to(cx - r * 1.5, cy + r * 1.35, cx + r * 1.5, cy + r * 1.35, cx + r * 1.6, h)
    ctx.close_path()
    S.fill_shaded(ctx, cx, cy + r * 1.8, r * 1.4, SKIN)
    S.outline(ctx, W3)
    for side in (-1, 1):
        ctx.save()
        ctx.translate(cx + side * r * 0.62 - 13, cy + r * 1.55)
        ctx.scale(0.5, 0.42)
        C.path(ctx, "scallop")
        ctx.restore()
        S.fill_shaded(ctx, cx + side * r * 0.6, cy + r * 1.75, 12, TOP)
        S.outline(ctx, 1.6)
    # neck and face
    ctx.new_path()
    S.rounded_rect(ctx, cx - 7, cy + r * 0.6, 14, 14, 4)
    S.fill_shaded(ctx, cx, cy + r * 0.8, 10, SKIN)
    ctx.new_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    S.fill_shaded(ctx, cx, cy, r, SKIN)
    S.outline(ctx, W3)
    # fringe over the forehead
    ctx.new_path()
    ctx.move_to(cx - r * 1.02, cy - r * 0.05)
    ctx.curve_to(cx - r * 0.9, cy - r * 1.2, cx + r * 0.6, cy - r * 1.35, cx + r * 1.02, cy - r * 0.2)
    ctx.curve_to(cx + r * 0.5, cy - r * 0.75, cx - r * 0.1, cy - r * 0.55, cx - r * 0.45, cy - r * 0.85)
    ctx.curve_to(cx - r * 0.6, cy - r * 0.45, cx - r * 0.85, cy - r * 0.3, cx - r * 1.02, cy - r * 0.05)
    ctx.close_path()
    S.fill_shaded(ctx, cx, cy - r * 0.8, r, HAIR)
    S.outline(ctx, W3)
    # eyes, cheeks, smile
    for side in (-1, 1):
        ex, ey = cx + side * r * 0.38, cy + r * 0.05
        ctx.new_path()
        ctx.save()
        ctx.translate(ex, ey)
        ctx.scale(3.6, 4.8)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        S.set_colour(ctx, S.INK)
        ctx.fill()
        S.glint(ctx, ex - 1.2, ey - 1.8, 1.3)
        S.highlight(ctx, cx + side * r * 0.62, cy + r * 0.42, 5, 3, 0.0)
        ctx.new_path()
        ctx.save()
        ctx.translate(cx + side * r * 0.62, cy + r * 0.42)
        ctx.scale(5, 3)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        S.set_colour(ctx, S.with_alpha(S.rgb("#ff86c2"), 0.55))
        ctx.fill()
    ctx.new_path()
    ctx.arc(cx, cy + r * 0.38, r * 0.28, 0.15 * math.pi, 0.85 * math.pi)
    S.outline(ctx, 2.2)
    # a starfish in her hair
    U.star(ctx, cx + r * 0.85, cy - r * 0.95, 9, S.GOLD)
    S.highlight(ctx, cx - r * 0.45, cy - r * 0.45, 6, 3, 0.6)
    ctx.restore()
    ctx.new_path()
    ctx.arc(w / 2, h / 2, w / 2 - 4, 0, 2 * math.pi)
    S.outline(ctx, W3)


def word(text, w, h, colour=S.WHITE):
    def fn(ctx, cw, ch):
        hh = font.fit_height(text, w - 8, h - 6)
        font.draw(ctx, text, w / 2, (h - hh) / 2, hh, colour, align="centre")
    return canvas.draw(w, h, fn)


def register(reg):
    guide = lambda name, img: reg.png("guide/%s.png" % name, img)  # noqa: E731
    guide("speech_panel", speech_panel())
    guide("mermaid", canvas.draw(110, 110, mermaid_portrait))
    guide("word_tap_anywhere", word("TAP TO GO ON", 130, 24, S.rgb("#ffcf2e")))
    guide("word_new_prop", word("NEW PROP!", 200, 40))
    for state in ("normal", "pressed"):
        guide("ok_" + state, U.button("green", state, 200, 68, "GOT IT!"))
