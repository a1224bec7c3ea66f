"""Character-map number fonts: one strip of equal cells per font, glyphs in
character order from the font's first character, in the house lettering.

Fonts that start at '0' hold 0-9 and ':' (so a clock can be shown); the
floating-score fonts use ':' as the plus sign and ';' as the exclamation
mark that end their texts (":%d", ":%d;"); the lives font starts at '.' and
holds ". / 0-9", and the countdown font beside it draws a colon in the
slot of '/'.
"""
import canvas
import font
import style as S

DIGITS = "0123456789:"
# How much wider than its natural shape a glyph may be drawn.
MAX_WIDEN = 1.35

# path -> (cell w, cell h, glyphs in character order, colour)
FONTS = {
    "number/number_gold.png": (28, 34, DIGITS, S.GOLD),
    "number/number_surplus.png": (20, 28, DIGITS, S.WHITE),
    "res/UI_GP_defenshuzi.png": (21, 23, DIGITS, S.WHITE),
    "ui/UI_WIN_paimingshuzi.png": (12, 14, DIGITS, S.WHITE),
    "ui/UI_WIN_fenshushuzi.png": (27, 26, DIGITS, S.GOLD),
    "ui/lv_map_number_gold.png": (16, 21, DIGITS, S.GOLD),
    "number/lv_jelly_num.png": (22, 31, DIGITS, S.WHITE),
    "ui/UI_GamePlay_zi_shuzi.png": (20, 21, DIGITS, S.GOLD),
    "number/add_score_m.png": (26, 24, "0123456789+!", S.rgb("#ffe066")),
    "number/add_score_h.png": (30, 28, "0123456789+!", S.rgb("#ff9ad5")),
    "number/UI_XG_shuzi1.png": (12, 16, "./0123456789", S.WHITE),
    # The lives countdown: the label's "04/58" separator slot holds a colon,
    # so the minutes and seconds read as a clock.
    "number/UI_XG_shijian.png": (12, 16, ".:0123456789", S.WHITE),
}


def strip(cell_w, cell_h, glyphs, colour):
    def fn(ctx, w, h):
        for i, ch in enumerate(glyphs):
            # leave room for the outline; keep digits of one font one height
            outline = max(1.0, cell_h * 0.07)
            hh = cell_h - 2 * outline - 2
            hh = min(hh, font.fit_height("0", cell_w - 2 * outline - 1, hh))
            x = i * cell_w + cell_w / 2
            # The labels set glyphs a whole cell apart, so a digit narrower
            # than its cell reads as spaced out ("2 1 4"): widen it towards
            # the cell, within a limit that keeps the letterform.
            room = cell_w - 2 * outline - 1
            natural = font.measure(ch, hh)
            widen = max(1.0, min(MAX_WIDEN, room / natural)) if natural > 0 else 1.0
            ctx.save()
            ctx.translate(x, 0)
            ctx.scale(widen, 1)
            font.draw(ctx, ch, 0, (cell_h - hh) / 2 - 0.5, hh, colour, align="centre",
                      outline=outline / widen, shadow=cell_h >= 20, gloss=cell_h >= 24)
            ctx.restore()
    return canvas.draw(cell_w * len(glyphs), cell_h, fn)


def register(reg):
    for path, (w, h, glyphs, colour) in FONTS.items():
        reg.png(path, strip(w, h, glyphs, colour))
