"""The level entry popup's and the shop's own pictures: the shop's title
word, the plates that hold one offer each, and the entry popup's hint above
the dice's bonus. Picture files under "popups/", in the pale-panel look of
ui.py: light glass plates with the panel's rim, ink for words on the panel,
white for words on ribbons.
"""
import canvas
import font
import style as S
import ui as U

W3 = U.W3
PLATE = S.with_alpha(S.rgb("#3a9cff"), 0.16)


def word(text, w, h, colour=S.WHITE):
    def fn(ctx, cw, ch):
        hh = font.fit_height(text, w - 8, h - 6)
        font.draw(ctx, text, w / 2, (h - hh) / 2, hh, colour, align="centre")
    return canvas.draw(w, h, fn)


def offer_plate(w, h, r=18):
    """A light glass plate that holds one offer: its picture, what it
    gives and its buy button."""
    def fn(ctx, cw, ch):
        S.rounded_rect(ctx, 3, 5, w - 6, h - 7, r)
        S.set_colour(ctx, S.with_alpha(S.SHADOW, 0.35))
        ctx.fill()
        S.rounded_rect(ctx, 3, 3, w - 6, h - 7, r)
        S.set_colour(ctx, PLATE)
        ctx.fill_preserve()
        S.outline(ctx, 2, S.with_alpha(S.rgb("#3a9cff"), 0.55))
        S.rounded_rect(ctx, 10, 7, w - 20, (h - 14) * 0.35, r * 0.6)
        S.set_colour(ctx, S.with_alpha(S.WHITE, 0.35))
        ctx.fill()
    return canvas.draw(w, h, fn)


def register(reg):
    pop = lambda name, img: reg.png("popups/%s.png" % name, img)  # noqa: E731
    pop("word_shop", word("SHOP", 120, 36))
    # Stands over the dice alone, between the rows of props.
    pop("word_dice_hint", word("ROLL FOR A BONUS", 130, 18, S.rgb("#2a5a9a")))
    pop("offer_plate", offer_plate(380, 78))
    pop("offer_plate_tall", offer_plate(380, 118))
