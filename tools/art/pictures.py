"""Whole-screen and single pictures loaded as files: the intro and loading
backgrounds, the title, the mascots, the start button, the end screen and
the level background."""
import math

import cairo

import canvas
import creatures as C
import effects as E
import font
import mapart
import style as S
import ui as U

SCREEN_W, SCREEN_H = 480, 800


def sea(ctx, w, h, rays=True, floor=True, seed=1):
    """The house underwater backdrop: a lit surface fading to deep blue,
    light rays from the upper left, bubbles, and a sandy floor with weed."""
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(S.linear(0, 0, 0, h, [(0, S.SEA_TOP), (0.45, S.SEA_MID), (1, S.SEA_DEEP)]))
    ctx.fill()
    if rays:
        for k, (x, wd, a) in enumerate(((40, 90, 0.18), (170, 60, 0.14), (290, 110, 0.16), (420, 70, 0.12))):
            ctx.new_path()
            ctx.move_to(x - wd / 2, 0)
            ctx.line_to(x + wd / 2, 0)
            ctx.line_to(x + wd / 2 + 160, h * 0.85)
            ctx.line_to(x - wd / 2 + 120, h * 0.85)
            ctx.close_path()
            ctx.set_source(S.linear(0, 0, 0, h * 0.85, [(0, (1, 1, 1, a)), (1, (1, 1, 1, 0))]))
            ctx.fill()
    # distant reef silhouettes
    ctx.new_path()
    ctx.move_to(0, h * 0.8)
    for k in range(9):
        x = k * w / 8
        ctx.curve_to(x + w / 32, h * (0.72 + 0.04 * ((k * 5 + seed) % 3)), x + w / 16,
                     h * (0.74 + 0.03 * ((k * 3 + seed) % 4)), x + w / 8, h * 0.78)
    ctx.line_to(w, h)
    ctx.line_to(0, h)
    ctx.close_path()
    S.set_colour(ctx, S.with_alpha(S.rgb("#0e4f8f"), 0.45))
    ctx.fill()
    if floor:
        ctx.new_path()
        ctx.move_to(0, h * 0.9)
        ctx.curve_to(w * 0.3, h * 0.86, w * 0.6, h * 0.93, w, h * 0.88)
        ctx.line_to(w, h)
        ctx.line_to(0, h)
        ctx.close_path()
        ctx.set_source(S.linear(0, h * 0.86, 0, h, [(0, S.SAND), (1, S.SAND_DARK)]))
        ctx.fill_preserve()
        S.outline(ctx, S.LINE * 1.5)
        for k in range(7):
            x = 30 + k * 70 + (k * 37 + seed * 11) % 30
            ctx.new_path()
            ctx.move_to(x, h)
            ctx.curve_to(x - 12, h * 0.94, x + 14, h * 0.9, x + 2, h * 0.85 - (k % 3) * 12)
            S.outline(ctx, 8, S.INK)
            ctx.new_path()
            ctx.move_to(x, h)
            ctx.curve_to(x - 12, h * 0.94, x + 14, h * 0.9, x + 2, h * 0.85 - (k % 3) * 12)
            S.outline(ctx, 5, S.SEAWEED if k % 2 else S.rgb("#2fa866"))
    for k in range(26):
        x = (k * 131 + seed * 17) % w
        y = (k * 211 + seed * 29) % int(h * 0.85)
        r = 2 + (k * 7) % 6
        E.bubble(ctx, x, y, r, alpha=0.8, line=1)


def loading_bg():
    return canvas.draw(SCREEN_W, SCREEN_H, lambda ctx, w, h: sea(ctx, w, h, seed=3))


def level_bg():
    """Behind the head-up display and the board."""
    def fn(ctx, w, h):
        sea(ctx, w, h, seed=7)
    return canvas.draw(SCREEN_W, SCREEN_H, fn)


def title(w, h, big=True):
    """The game's name in the house lettering on two waves. The lower right
    stays clear for the octopus mascot that sits there on the intro."""
    def fn(ctx, cw, ch):
        font.draw(ctx, "TIDE", w * 0.14, h * 0.04, h * 0.42, S.rgb("#ffcf2e"), italic=0.1, thick=1.35)
        font.draw(ctx, "POOL", w * 0.04, h * 0.5, h * 0.36, S.rgb("#5fd8ff"), italic=0.1, thick=1.35)
        # a wave under the words
        ctx.new_path()
        y = h * 0.95
        ctx.move_to(w * 0.04, y)
        for k in range(6):
            x = w * 0.04 + k * w * 0.13
            ctx.curve_to(x + w * 0.03, y - 7, x + w * 0.07, y - 7, x + w * 0.13, y)
        S.outline(ctx, 7, S.INK)
        ctx.new_path()
        ctx.move_to(w * 0.04, y)
        for k in range(6):
            x = w * 0.04 + k * w * 0.13
            ctx.curve_to(x + w * 0.03, y - 7, x + w * 0.07, y - 7, x + w * 0.13, y)
        S.outline(ctx, 3.5, S.WHITE)
        E.sparkle(ctx, w * 0.7, h * 0.12, 9)
        E.sparkle(ctx, w * 0.05, h * 0.6, 6)
    return canvas.draw(w, h, fn)


def mascot(kind, colour, size):
    def fn(ctx, w, h):
        s = size / 52
        ctx.scale(s, s)
        C.draw(ctx, kind, S.PIECE[colour], "happy")
    return canvas.draw(size, size, fn)


def start_button():
    return U.button("green", "normal", 230, 84, "PLAY")


def game_end():
    def fn(ctx, w, h):
        sea(ctx, w, h, seed=11)
        hh = 44
        font.draw(ctx, "YOU DID IT!", w / 2, 150, hh, S.rgb("#ffcf2e"), align="centre")
        font.draw(ctx, "EVERY LEVEL IS CLEAR", w / 2, 220, 22, S.WHITE, align="centre")
        font.draw(ctx, "THANK YOU FOR PLAYING", w / 2, 256, 22, S.WHITE, align="centre")
        # the six creatures celebrating in a ring
        for k, colour in enumerate(S.COLOUR_ORDER):
            a = -math.pi / 2 + k * math.pi / 3
            x, y = w / 2 + 130 * math.cos(a), 470 + 110 * math.sin(a)
            ctx.save()
            ctx.translate(x - 39, y - 39)
            ctx.scale(1.5, 1.5)
            C.draw(ctx, C.KIND_OF_COLOUR[colour], S.PIECE[colour], "happy")
            ctx.restore()
        U.star(ctx, w / 2, 470, 48, S.GOLD)
        font.draw(ctx, "TAP TO GO BACK TO THE SEA", w / 2, 690, 18, S.CREAM, align="centre")
    return canvas.draw(SCREEN_W, SCREEN_H, fn)


def register(reg):
    reg.jpg("ui/loading_bg.jpg", loading_bg())
    reg.jpg("ui/game_bg.jpg", level_bg())
    reg.jpg("ui/game_end.jpg", game_end())
    reg.png("ui/enter_title.png", title(300, 150))
    reg.png("ui/game_title.png", title(220, 110))
    reg.png("ui/loading_green.png", mascot("puffer", "green", 96))
    reg.png("ui/loading_purple.png", mascot("octopus", "purple", 88))
    reg.png("ui/loading_bubble.png", canvas.draw(64, 64, lambda c, w, h: E.bubble(c, 32, 32, 29, line=2)))
    reg.png("information/orbitfox.png", start_button())
    # The tutorials load the finger as a file as well as a frame.
    reg.png("finger.png", U.finger())
